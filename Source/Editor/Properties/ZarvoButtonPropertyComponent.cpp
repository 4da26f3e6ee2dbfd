/*
 * Turns each click into a write of true to the bound value; the listener is registered for the
 * button's whole life, and the button fills the component.
 */
#include "Editor/Properties/ZarvoButtonPropertyComponent.h"

ZarvoButtonPropertyComponent::ZarvoButtonPropertyComponent (const juce::Value& propertyValue, const juce::String& buttonText)
    : value (propertyValue), button (buttonText)
{
    addAndMakeVisible (button);
    button.addListener (this);
}

ZarvoButtonPropertyComponent::~ZarvoButtonPropertyComponent()
{
    button.removeListener (this);
}

void ZarvoButtonPropertyComponent::buttonClicked (juce::Button*)
{
    value = true;
}

void ZarvoButtonPropertyComponent::resized()
{
    button.setBounds (getLocalBounds());
}
