#include "Components/Widgets/ZarvoFixedSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"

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

    if (property == Ids::uiFixedSliderContent)
    {
        applyContent (tree);
    }
    else if (property == Ids::uiSliderIncDecButtonColour || property == Ids::uiSliderIncDecTextColour
             || property == Ids::uiSliderValueFont || property == Ids::uiSliderValueTextJustification)
    {
        resetLookAndFeel();
    }
    else if (! applySliderProperty (tree, property, ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
