/*
 * Sorts each property change of a value map slider by its row in ZarvoSliderProperties, then
 * applies the content, resets the look, sets a shared property or leaves it to the base. Changes
 * handled here end in a new layout; those passed to the base return before it.
 */
#include "Components/Widgets/ZarvoFixedSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"

ZarvoFixedSlider::ZarvoFixedSlider (ZarvoModulator& ownerModulator)
    : ZarvoValueMapSlider (ownerModulator, getDefaults())
{
    setSize (64, 64);
}

const juce::ValueTree& ZarvoFixedSlider::getDefaults()
{
    static const auto defaults = makeValueMapDefaults();
    return defaults;
}

void ZarvoFixedSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    switch (ZarvoSliderProperties::getRow (property))
    {
        case ZarvoSliderProperties::Row::content:
            applyContent (tree);
            break;

        case ZarvoSliderProperties::Row::drawing:
            resetLookAndFeel();
            break;

        case ZarvoSliderProperties::Row::shared:
            // A shared property can still be declined, and then the base gets it.
            if (applySliderProperty (tree, property, ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight))
                break;

            ZarvoComponent::valueTreePropertyChanged (tree, property);
            return;

        // Range properties are not applied here, as the entries determine the range.
        case ZarvoSliderProperties::Row::none:
        case ZarvoSliderProperties::Row::range:
            ZarvoComponent::valueTreePropertyChanged (tree, property);
            return;
    }

    relayoutUnlessRestoring();
}
