/*
 * Keeps three things in step: the current entry of the value map, the inner button's toggle state
 * and text, and the index held by the modulator. A click of any origin (mouse, click() or the
 * repeat timer) arrives in buttonClicked(), which advances the map and passes the new index to
 * setComponentValue(). That method shows the entry through showEntry() and sends the index on.
 * Property changes are sorted by kind into reloading the strip, repainting, or deciding the
 * toggling again in applyMode().
 */
#include "Components/Widgets/ZarvoImageButton.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"

ZarvoImageButton::ZarvoImageButton (ZarvoModulator& ownerModulator)
    : ZarvoValueMapButton (ownerModulator)
{
    addAndMakeVisibleWithListeners (button);
    setBufferedToImage (true);
    button.addListener (this);

    // The pairs refer to the identifiers instead of copying them. The list is a named local, so
    // its backing array lives until the loop below has ended.
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiImageButtonMode, 0 },
        { Ids::uiImageButtonResource, "" },
        { Ids::resourceImageWidth, 32 },
        { Ids::resourceImageHeight, 32 },
        { Ids::resourceImagePaintMode, 36 },
        { Ids::resourceImageOrientation, 1 },
        { Ids::uiImageButtonTextColour, "0xff000000" },
        { Ids::uiImageButtonContent, "False\nTrue" },
        { Ids::uiImageButtonTextPosition, "bottom" },
        { Ids::uiImageButtonTextWidth, 0 },
        { Ids::uiImageButtonTextHeight, 32 },
        { Ids::uiButtonTextFont, getFontManager().getStringFromFont (juce::Font (12.0f)) },
        { Ids::uiButtonTextJustification, "centred" },
        { Ids::uiButtonRepeat, false },
        { Ids::uiButtonRepeatRate, 100 }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (96, 32);
}

ZarvoImageButton::~ZarvoImageButton()
{
    // The timer stops first, so no repeat can click the inner button during the teardown.
    stopTimer();
    getObjectTree().removeListener (this);
    button.removeListener (this);
}

void ZarvoImageButton::setComponentValue (double newValue, bool sendChangeMessage)
{
    // Called before showEntry(), so the panel is given the toggle state as it stands ahead of the
    // new entry.
    getOwnerPanel().radioGroupChanged (*this, button.getToggleState());

    const auto index = ZarvoValueMapWidget::toIndex (newValue);
    showEntry (index);

    // The entry is shown in either case; the flag only decides whether the modulator hears of it.
    // What it receives is the entry's index, not its mapped value.
    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ index, ZarvoModulatorValue::changedByGUI }, true, false);
}

void ZarvoImageButton::setComponentMidiValue (int newValue, bool sendChangeMessage)
{
    // The MIDI value names an entry by its mapped value; the modulator keeps entry indexes.
    setComponentValue (getItems().getValueMap().getIndexForValue (newValue), sendChangeMessage);
}

bool ZarvoImageButton::getToggleState() const
{
    return button.getToggleState();
}

void ZarvoImageButton::setToggleState (bool shouldBeOn, bool sendChangeMessage)
{
    // With the notification, a change of state also makes the framework call buttonClicked(), so
    // the map steps on as it does after a click.
    button.setToggleState (shouldBeOn, sendChangeMessage ? juce::sendNotification : juce::dontSendNotification);
}

bool ZarvoImageButton::isToggleButton() const
{
    return button.getClickingTogglesState();
}

void ZarvoImageButton::click()
{
    // The framework delivers this click later, so the value has not changed yet when this method
    // returns.
    button.triggerClick();
}

void ZarvoImageButton::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    const auto name = getProperty (Ids::uiImageButtonResource).toString();

    for (auto* resource : changedResources)
    {
        if (resource != nullptr && resource->getName() == name)
        {
            loadImage();
            return;
        }
    }
}

void ZarvoImageButton::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoImageButton::resized()
{
    ZarvoComponent::resized();
    button.setBounds (getUsableRect());
}

void ZarvoImageButton::mouseDown (const juce::MouseEvent& event)
{
    // Presses on other components are ignored, and a running repeat is not restarted. The first
    // repeat comes one full interval after the press; the default rate of 100 is in milliseconds,
    // so about ten clicks a second.
    if ((bool) getProperty (Ids::uiButtonRepeat) && event.eventComponent == &button && ! isTimerRunning())
        startTimer ((int) getProperty (Ids::uiButtonRepeatRate));

    ZarvoComponent::mouseDown (event);
}

void ZarvoImageButton::buttonClicked (juce::Button* clickedButton)
{
    // A button that names an internal function opens its window and leaves its value alone.
    if (runInternalFunction())
        return;

    getOwnerPanel().radioGroupChanged (*this, button.getToggleState());

    // With the default two entries, a click at index 0 advances to 1 and the next one wraps back
    // to 0. The framework has already flipped a toggling button by now; showEntry() then sets its
    // state from the index, so the map has the last word.
    if (clickedButton == &button)
        setComponentValue (getItems().advance(), true);
}

void ZarvoImageButton::timerCallback()
{
    // The repeat ends at the first tick that finds the mouse buttons up or the pointer off the
    // button. Moving the pointer back does not resume it; that takes a new press.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && button.isMouseOver (false))
        button.triggerClick();
    else
        stopTimer();
}

void ZarvoImageButton::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::componentRadioGroupId)
    {
        // Switched off silently before the base handles the new group, so no click is reported and
        // the value stays as it is.
        button.setToggleState (false, juce::dontSendNotification);
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    if (property == Ids::uiImageButtonContent)
    {
        // The new content can change the number of entries, on which the toggling depends, so the
        // mode is applied after it.
        getItems().setContent (getOwner().getProcessor(), tree[property].toString());
        applyMode();
    }
    else if (property == Ids::uiImageButtonResource || property == Ids::resourceImageWidth || property == Ids::resourceImageHeight
             || property == Ids::resourceImagePaintMode || property == Ids::resourceImageOrientation)
    {
        loadImage();
    }
    else if (property == Ids::uiButtonTextFont || property == Ids::uiImageButtonTextColour || property == Ids::uiImageButtonTextPosition
             || property == Ids::uiButtonTextJustification || property == Ids::uiImageButtonTextWidth
             || property == Ids::uiImageButtonTextHeight)
    {
        button.repaint();
    }
    else if (property == Ids::uiImageButtonMode)
    {
        applyMode();
    }
    else if (property == Ids::uiButtonRepeat)
    {
        // Switching the repeat on starts nothing here, as the timer waits for the next press.
        // Switching it off ends a running repeat at once.
        if (! (bool) tree[property])
            stopTimer();
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

void ZarvoImageButton::showEntry (int index)
{
    getItems().getValueMap().setCurrentNonMappedValue (index);

    // A notification here would come back through buttonClicked() and advance the map a second
    // time. Index 0 turns the button off, index 1 turns it on.
    if (button.getClickingTogglesState())
        button.setToggleState (index != 0, juce::dontSendNotification);

    button.setButtonText (getItems().getText (index));
    button.repaint();
}

void ZarvoImageButton::loadImage()
{
    // The picture, frame size, orientation and placement are all read again, so a change to one of
    // them hands the inner button a complete set.
    const auto& tree = getObjectTree();
    const auto image = getOwnerPanel().getResourceManager().getResourceAsImage (tree[Ids::uiImageButtonResource].toString());
    button.setVertical ((bool) tree[Ids::resourceImageOrientation]);
    button.setImage (image, (int) tree[Ids::resourceImageWidth], (int) tree[Ids::resourceImageHeight],
                     placementFromProperty (tree[Ids::resourceImagePaintMode]));
    button.repaint();
    // Needed for reloadResources(), which does no layout of its own.
    relayoutUnlessRestoring();
}

void ZarvoImageButton::applyMode()
{
    // Decided again whenever the map changes too: the mode is written (and restored) before the
    // map, so deciding on the mode alone would see an empty map and lose the toggling.
    const auto mode = (int) getProperty (Ids::uiImageButtonMode);

    // A mode outside 0 to 3 leaves the toggling as it was. Mode 0 with the default two entries
    // toggles; a third entry, or mode 1, turns that off.
    if (mode >= 0 && mode <= 3)
        button.setClickingTogglesState (mode == 0 && getItems().getNumEntries() == 2);
}
