/*
 * Shows an on/off button whose state stands for index 0 or 1 of a two-entry value map. A click
 * arrives in buttonClicked, which tells the radio group and passes the state to setComponentValue,
 * where the modulator's processor receives it. The value setters move the button without a
 * notification, so a value set from outside does not come back as a click. Changes of the property
 * tree go through valueTreePropertyChanged, which updates the button or the map and leaves other
 * rows to the base.
 */
#include "Components/Widgets/ZarvoToggleButton.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"

namespace
{
constexpr int focusOutlineColourId = 0x1000106;
}

ZarvoToggleButton::ZarvoToggleButton (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (button);
    button.setButtonText ("Button");
    button.addListener (this);
    // The drawn button is kept as an image, so a repaint of what surrounds it does not draw it
    // anew.
    button.setBufferedToImage (true);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiButtonTextColourOn, "0xff000000" },
        { Ids::uiToggleButtonFocusOutline, "0x00000000" },
        { Ids::uiToggleButtonText, "Button" },
        { Ids::uiButtonTrueValue, 1 },
        { Ids::uiButtonFalseValue, 0 },
        { Ids::uiButtonColourOff, "0xff0000ff" }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    // The modulator counts in map indexes, so its range is 0 to 1 whatever numbers the two value
    // rows hold.
    getOwner().setProperty (Ids::modulatorMax, 1, false);
    getOwner().setProperty (Ids::modulatorMin, 0, false);
    setSize (88, 32);
}

ZarvoToggleButton::~ZarvoToggleButton()
{
    getObjectTree().removeListener (this);
    button.removeListener (this);
}

void ZarvoToggleButton::setComponentValue (double newValue, bool sendChangeMessage)
{
    const auto isOn = newValue != 0.0;

    // Only a member going on changes the others; one going off leaves the group as it is, so a
    // program that names the member that is on restores the group whatever order its values come in.
    if (isOn)
        getOwnerPanel().radioGroupChanged (*this, true);

    button.setToggleState (isOn, juce::dontSendNotification);

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ (int) newValue, ZarvoModulatorValue::changedByGUI }, true, false);
}

void ZarvoToggleButton::setComponentMidiValue (int newValue, bool sendChangeMessage)
{
    // The index goes on to the modulator, not the device's number: with 10 for off and 64 for on,
    // 64 gives index 1 and the modulator receives 1.
    const auto index = items.getValueMap().getIndexForValue (newValue);
    const auto isOn = index != 0;

    if (isOn)
        getOwnerPanel().radioGroupChanged (*this, true);

    button.setToggleState (isOn, juce::dontSendNotification);

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ isOn ? 1 : 0, ZarvoModulatorValue::changedByGUI }, true, false);
}

double ZarvoToggleButton::getComponentValue() const
{
    return button.getToggleState() ? 1.0 : 0.0;
}

int ZarvoToggleButton::getComponentMidiValue() const
{
    return items.getMappedValue (getComponentValue());
}

double ZarvoToggleButton::getComponentMaxValue() const
{
    return 1.0;
}

bool ZarvoToggleButton::getToggleState() const
{
    return button.getToggleState();
}

void ZarvoToggleButton::setToggleState (bool shouldBeOn, bool sendChangeMessage)
{
    // With a notification, a change of state runs buttonClicked as a real click does, which
    // carries it to the radio group and the modulator. A state the button already has sends
    // nothing.
    button.setToggleState (shouldBeOn, sendChangeMessage ? juce::sendNotification : juce::dontSendNotification);
}

bool ZarvoToggleButton::isToggleButton() const
{
    return true;
}

void ZarvoToggleButton::click()
{
    button.triggerClick();
}

void ZarvoToggleButton::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoToggleButton::resized()
{
    ZarvoComponent::resized();
    button.setBounds (0, 0, getWidth(), getHeight());
}

void ZarvoToggleButton::buttonClicked (juce::Button* clickedButton)
{
    // A toggle that names an internal function opens its window and leaves its value alone.
    if (runInternalFunction())
        return;

    // The framework has switched the button before this call, so the state read here is the new
    // one. The group hears of a click that switches off too, whereas setComponentValue tells it
    // only of a switch to on.
    getOwnerPanel().radioGroupChanged (*this, button.getToggleState());

    if (clickedButton == &button)
        setComponentValue (button.getToggleState() ? 1.0 : 0.0, true);
}

void ZarvoToggleButton::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::componentRadioGroupId)
    {
        // Switched off before the base handles the new group, so a toggle that was on does not
        // bring its state along. The modulator is not told.
        button.setToggleState (false, juce::dontSendNotification);
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    if (property == Ids::uiButtonTextColourOn || property == Ids::uiButtonColourOff)
    {
        applyColours();
    }
    else if (property == Ids::uiToggleButtonText)
    {
        button.setButtonText (tree[property].toString());
    }
    else if (property == Ids::uiButtonTrueValue || property == Ids::uiButtonFalseValue)
    {
        // Both pairs are written at a change of either row, before the processor gets the map, so
        // index 0 keeps the off number and index 1 the on number. A row not yet in the tree reads
        // as 0.
        auto& valueMap = items.getValueMap();
        valueMap.setPair (0, (int) tree[Ids::uiButtonFalseValue], {});
        valueMap.setPair (1, (int) tree[Ids::uiButtonTrueValue], {});
        items.giveTo (getOwner().getProcessor());
    }
    else if (property == Ids::uiToggleButtonFocusOutline)
    {
        button.setColour (focusOutlineColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}

void ZarvoToggleButton::applyColours()
{
    const auto& tree = getObjectTree();
    button.setColour (juce::ToggleButton::textColourId, juce::Colour::fromString (tree[Ids::uiButtonTextColourOn].toString()));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour::fromString (tree[Ids::uiButtonColourOff].toString()));
}
