/*
 * Translates between a colour field and the text in a bound value. The field's change messages
 * lead to a write, and value changes lead to refresh.
 */
#include "Editor/Properties/ZarvoColourPropertyComponent.h"

ZarvoColourPropertyComponent::ZarvoColourPropertyComponent (const juce::Value& propertyValue)
    : value (propertyValue),
      editor (nullptr)
{
    editor.setTextTypeable (true);
    addAndMakeVisible (editor);
    editor.addChangeListener (this);
    refresh();
    value.addListener (this);
}

ZarvoColourPropertyComponent::~ZarvoColourPropertyComponent()
{
    value.removeListener (this);
    editor.removeChangeListener (this);
}

void ZarvoColourPropertyComponent::refresh()
{
    // No change is broadcast, so showing the value does not write it back.
    editor.setColour (juce::Colour::fromString (value.toString()), false);
}

void ZarvoColourPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto text = editor.getColour().toString();

    // Compares text, so the same colour in another spelling, such as "FF000000" for "ff000000", is
    // rewritten.
    if (value.toString() != text)
        value = text;
}

void ZarvoColourPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoColourPropertyComponent::resized()
{
    editor.setBounds (getLocalBounds());
}
