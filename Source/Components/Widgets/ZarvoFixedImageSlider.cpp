/*
 * Connects a value map slider to a look that draws it from an image strip. Each property change is
 * offered in turn to the content handling, the look, the shared slider properties and the base,
 * and the first one to accept it ends the search. Changed panel resources go straight to the look.
 */
#include "Components/Widgets/ZarvoFixedImageSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"

ZarvoFixedImageSlider::ZarvoFixedImageSlider (ZarvoModulator& ownerModulator)
    : ZarvoValueMapSlider (ownerModulator, getDefaults())
{
    setSize (64, 64);
}

const juce::ValueTree& ZarvoFixedImageSlider::getDefaults()
{
    // The empty default content is ignored, as the fixed slider ignores it, rather than giving
    // the range 0 to -1, which the framework slider cannot hold.
    static const auto defaults = makeValueMapDefaults ({
        { Ids::uiImageSliderResource, "" },
        { Ids::resourceImageWidth, 32 },
        { Ids::resourceImageHeight, 32 },
        { Ids::resourceImagePaintMode, 36 },
        { Ids::resourceImageOrientation, 1 }
    });

    return defaults;
}

void ZarvoFixedImageSlider::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    // The look gets the new image before the layout runs, so that the layout works with the
    // current strip.
    lookAndFeel.reloadResources (slider, changedResources);
    relayoutUnlessRestoring();
}

void ZarvoFixedImageSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiFixedSliderContent)
    {
        // New content replaces the entries the slider steps through, so it is handled before the
        // look and the shared properties are asked.
        applyContent (tree);
    }
    else if (! lookAndFeel.applyProperty (slider, property)
             && ! applySliderProperty (tree, property, ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
