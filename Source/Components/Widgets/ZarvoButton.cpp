/*
 * Turns clicks on an inner text button into steps through a value map. A click, whether from the
 * mouse, click() or the repeat timer, ends in buttonClicked, which advances the map and hands the
 * new index to setComponentValue; that method updates the text, the toggle state and the
 * modulator. setComponentText and new content use the same method without the change message, so
 * they send nothing. Changes in the object tree reach the inner button through
 * valueTreePropertyChanged.
 */
#include "Components/Widgets/ZarvoButton.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

ZarvoButton::ZarvoButton (ZarvoModulator& ownerModulator)
    : ZarvoValueMapButton (ownerModulator)
{
    addAndMakeVisibleWithListeners (button);
    button.addListener (this);
    button.setBufferedToImage (true);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiButtonTrueValue, 1 },
        { Ids::uiButtonFalseValue, 0 },
        { Ids::uiButtonIsToggle, false },
        { Ids::uiButtonColourOn, "0xff0000ff" },
        { Ids::uiButtonColourOff, "0xff4364ff" },
        { Ids::uiButtonTextColourOn, "0xff000000" },
        { Ids::uiButtonTextColourOff, "0xff454545" },
        { Ids::uiButtonContent, "False\nTrue" },
        { Ids::uiButtonConnectedLeft, false },
        { Ids::uiButtonConnectedRight, false },
        { Ids::uiButtonConnectedTop, false },
        { Ids::uiButtonConnectedBottom, false },
        { Ids::uiButtonRepeat, false },
        { Ids::uiButtonRepeatRate, 100 },
        { Ids::uiButtonTriggerOnMouseDown, false },
        { Ids::componentInternalFunction, "-- None" }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (88, 32);
}

ZarvoButton::~ZarvoButton()
{
    // The timer and the listeners go first, since a late callback would reach a button that is
    // being destroyed.
    stopTimer();
    getObjectTree().removeListener (this);
    button.removeListener (this);
}

void ZarvoButton::setComponentValue (double newValue, bool sendChangeMessage)
{
    const auto index = ZarvoValueMapWidget::toIndex (newValue);
    auto& valueMap = getItems().getValueMap();
    valueMap.setCurrentNonMappedValue (index);
    button.setButtonText (getItems().getText (newValue));

    // In toggle mode the state follows the entry's mapped value, not its index: with a true value
    // of 127, index 1 mapped to 127 turns the button on and leaves 1 as the current entry. An
    // entry mapped to another number, or an index the map lacks, turns it off and leaves 0.
    if (button.getClickingTogglesState())
    {
        // The entry's number is what the device sees, so it is what the true value names.
        const auto isOn = getItems().hasIndex (index) && getItems().getMappedValue (newValue) == (int) getProperty (Ids::uiButtonTrueValue);
        button.setToggleState (isOn, juce::dontSendNotification);
        valueMap.setCurrentNonMappedValue (isOn ? 1 : 0);
    }

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ index, ZarvoModulatorValue::changedByGUI }, true, false);
}

void ZarvoButton::setComponentText (const juce::String& newText)
{
    setComponentValue (getItems().getIndexForText (newText), false);
}

bool ZarvoButton::getToggleState() const
{
    return button.getToggleState();
}

void ZarvoButton::setToggleState (bool shouldBeOn, bool sendChangeMessage)
{
    button.setToggleState (shouldBeOn, sendChangeMessage ? juce::sendNotification : juce::dontSendNotification);
}

bool ZarvoButton::isToggleButton() const
{
    return button.getClickingTogglesState();
}

void ZarvoButton::click()
{
    button.triggerClick();
}

void ZarvoButton::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoButton::resized()
{
    ZarvoComponent::resized();
    button.setBounds (getUsableRect());
}

void ZarvoButton::mouseDown (const juce::MouseEvent& event)
{
    if ((bool) getProperty (Ids::uiButtonTriggerOnMouseDown) && event.eventComponent == &button)
    {
        // A running timer is left alone. The rate, in milliseconds, is read only here, so a new
        // rate counts from the next start.
        if (! isTimerRunning() && (bool) getProperty (Ids::uiButtonRepeat))
            startTimer ((int) getProperty (Ids::uiButtonRepeatRate));

        // The click is posted, so buttonClicked runs after this handler has returned.
        button.triggerClick();
    }

    ZarvoComponent::mouseDown (event);
}

void ZarvoButton::buttonClicked (juce::Button* clickedButton)
{
    // A button that names an internal function opens its window and leaves its value alone.
    if (runInternalFunction())
        return;

    // The radio group hears the state that the click has just produced, before setComponentValue
    // can set the toggle state again from the next entry.
    getOwnerPanel().radioGroupChanged (*this, button.getToggleState());

    if (clickedButton != &button)
        return;

    const auto index = getItems().advance();
    button.setButtonText (getItems().getValueMap().getCurrentText());
    setComponentValue (index, true);
}

void ZarvoButton::timerCallback()
{
    // Repeating lasts while a mouse button is held and the pointer is over the button. Releasing
    // or sliding off stops the timer at the next tick, and sliding back does not restart it; that
    // takes a new press.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && button.isMouseOver (false))
        button.triggerClick();
    else
        stopTimer();
}

void ZarvoButton::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiButtonContent)
    {
        // The entries change before the value is set, so that the text comes from the new list.
        getItems().setContent (getOwner().getProcessor(), tree[property].toString());
        setComponentValue (0, false);
    }
    else if (property == Ids::uiButtonColourOff || property == Ids::uiButtonColourOn || property == Ids::uiButtonTextColourOff
             || property == Ids::uiButtonTextColourOn)
    {
        applyColours();
    }
    else if (property == Ids::uiButtonIsToggle)
    {
        button.setClickingTogglesState ((bool) tree[property]);
    }
    else if (property == Ids::uiButtonConnectedLeft || property == Ids::uiButtonConnectedRight || property == Ids::uiButtonConnectedTop
             || property == Ids::uiButtonConnectedBottom)
    {
        applyConnectedEdges();
    }
    else if (property == Ids::uiButtonTrueValue)
    {
        // The true and false values double as the modulator's limits: 127 and 0 give a maximum of
        // 127 and a minimum of 0.
        getOwner().setProperty (Ids::modulatorMax, tree[property], false);
    }
    else if (property == Ids::uiButtonFalseValue)
    {
        getOwner().setProperty (Ids::modulatorMin, tree[property], false);
    }
    else if (property == Ids::uiButtonRepeat)
    {
        // Switching the repeat on starts nothing here; the next press does that.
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

void ZarvoButton::applyColours()
{
    const auto& tree = getObjectTree();
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour::fromString (tree[Ids::uiButtonColourOn].toString()));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour::fromString (tree[Ids::uiButtonColourOff].toString()));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour::fromString (tree[Ids::uiButtonTextColourOn].toString()));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour::fromString (tree[Ids::uiButtonTextColourOff].toString()));
}

void ZarvoButton::applyConnectedEdges()
{
    const auto& tree = getObjectTree();
    // The flags are bits, so edges combine freely: left and top together give ConnectedOnLeft |
    // ConnectedOnTop.
    button.setConnectedEdges (((bool) tree[Ids::uiButtonConnectedLeft] ? juce::Button::ConnectedOnLeft : 0)
                              | ((bool) tree[Ids::uiButtonConnectedRight] ? juce::Button::ConnectedOnRight : 0)
                              | ((bool) tree[Ids::uiButtonConnectedTop] ? juce::Button::ConnectedOnTop : 0)
                              | ((bool) tree[Ids::uiButtonConnectedBottom] ? juce::Button::ConnectedOnBottom : 0));
}
