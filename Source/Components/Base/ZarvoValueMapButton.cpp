/*
 * Answers the component's value questions from the current entry of the button's value map, and
 * its text from the inner button.
 */
#include "Components/Base/ZarvoValueMapButton.h"

ZarvoValueMapButton::ZarvoValueMapButton (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
}

double ZarvoValueMapButton::getComponentValue() const
{
    return (double) items.getValueMap().getCurrentNonMappedValue();
}

double ZarvoValueMapButton::getComponentMaxValue() const
{
    return (double) items.getLastIndex();
}

int ZarvoValueMapButton::getComponentMidiValue() const
{
    // The current index passes through the value-to-index rule, so an empty map gives 0.
    return items.getMappedValue (getComponentValue());
}

juce::String ZarvoValueMapButton::getComponentText() const
{
    return getShownButton().getButtonText();
}
