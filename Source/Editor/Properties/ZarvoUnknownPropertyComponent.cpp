/*
 * Shows one tree property in a label through a juce::Value bound to it, so a change in the tree
 * reaches valueChanged and then refresh.
 */
#include "Editor/Properties/ZarvoUnknownPropertyComponent.h"

// Members are initialized in the order of their declaration, and value is built from ownerTree and
// propertyName, so these two must stay declared before it.
ZarvoUnknownPropertyComponent::ZarvoUnknownPropertyComponent (const juce::Identifier& name, const juce::ValueTree& tree,
                                                              const juce::ValueTree&)
    : propertyName (name),
      ownerTree (tree),
      value (ownerTree.getPropertyAsValue (propertyName, nullptr))
{
    label.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    label.setColour (juce::Label::textColourId, juce::Colours::red.brighter (0.4f));
    addAndMakeVisible (label);
    refresh();
    value.addListener (this);
}

ZarvoUnknownPropertyComponent::~ZarvoUnknownPropertyComponent()
{
    value.removeListener (this);
}

void ZarvoUnknownPropertyComponent::refresh()
{
    label.setText (value.toString(), juce::dontSendNotification);
}

void ZarvoUnknownPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoUnknownPropertyComponent::resized()
{
    label.setBounds (getLocalBounds());
}
