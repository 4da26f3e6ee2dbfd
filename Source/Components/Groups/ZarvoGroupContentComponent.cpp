/*
 * Builds the inner panel of a group with no name, title text or visible frame.
 */
#include "Components/Groups/ZarvoGroupContentComponent.h"

ZarvoGroupContentComponent::ZarvoGroupContentComponent (ZarvoGroup& ownerGroup)
    : juce::GroupComponent (juce::String(), juce::String()),
      owner (ownerGroup)
{
    setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);
}
