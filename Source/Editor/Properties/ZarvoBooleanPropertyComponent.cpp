/*
 * Keeps a toggle button and a bound value in step. A click runs buttonClicked, which writes the
 * state to the value; a change of the value runs valueChanged, which reads it back through
 * refresh.
 */
#include "Editor/Properties/ZarvoBooleanPropertyComponent.h"

ZarvoBooleanPropertyComponent::ZarvoBooleanPropertyComponent (const juce::Value& propertyValue, const juce::String& texts)
    : value (propertyValue)
{
    // The split is at the first slash: "Yes/No/Maybe" gives "Yes" for on and "No/Maybe" for off,
    // while a text without a slash serves both states.
    onText = texts.contains ("/") ? texts.upToFirstOccurrenceOf ("/", false, false) : texts;
    offText = texts.contains ("/") ? texts.fromFirstOccurrenceOf ("/", false, false) : texts;

    addAndMakeVisible (button);
    button.addListener (this);
    button.setButtonText (offText);
    button.setClickingTogglesState (true);
    button.setToggleState ((bool) value.getValue(), juce::dontSendNotification);
    showText();
    value.addListener (this);
}

ZarvoBooleanPropertyComponent::~ZarvoBooleanPropertyComponent()
{
    value.removeListener (this);
    button.removeListener (this);
}

void ZarvoBooleanPropertyComponent::refresh()
{
    // Set without notification, so showing a value does not count as a click and write it back.
    button.setToggleState ((bool) value.getValue(), juce::dontSendNotification);
    showText();
}

void ZarvoBooleanPropertyComponent::showText()
{
    button.setButtonText (button.getToggleState() ? onText : offText);
}

void ZarvoBooleanPropertyComponent::buttonClicked (juce::Button*)
{
    showText();
    value = button.getToggleState();
}

void ZarvoBooleanPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoBooleanPropertyComponent::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    g.setColour (lf.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (button.getBounds());
    g.setColour (lf.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (button.getBounds());
}

void ZarvoBooleanPropertyComponent::resized()
{
    button.setBounds (getLocalBounds());
}
