#include "Components/Widgets/ZarvoFixedImageSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoFixedImageSlider::ZarvoFixedImageSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator)
{
    slider.setName ("zarvoSlider");
    slider.setEntries (&entries);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (slider);

    writeDefaults ({
        { Ids::uiImageSliderResource, "" },
        { Ids::resourceImageWidth, 32 },
        { Ids::resourceImageHeight, 32 },
        { Ids::resourceImagePaintMode, 36 },
        { Ids::resourceImageOrientation, 1 }
    });

    // The empty default content is ignored, as the fixed slider ignores it, rather than giving
    // the range 0 to -1, which the framework slider cannot hold.
    writeValueMapDefaults();
    writeLastDefaults();

    setSize (64, 64);
}

double ZarvoFixedImageSlider::getComponentValue() const
{
    return ZarvoValueMapWidget::toIndex (slider.getValue());
}

int ZarvoFixedImageSlider::getComponentMidiValue() const
{
    return entries.getMappedValue (slider.getValue());
}

double ZarvoFixedImageSlider::getComponentMaxValue() const
{
    return entries.getLastIndex();
}

juce::String ZarvoFixedImageSlider::getComponentText() const
{
    return entries.getText (slider.getValue());
}

juce::String ZarvoFixedImageSlider::getTextForValue (double value) const
{
    return entries.getText (value);
}

void ZarvoFixedImageSlider::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    lookAndFeel.reloadResources (slider, changedResources);
    relayoutUnlessRestoring();
}

void ZarvoFixedImageSlider::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoFixedImageSlider::sliderValueChanged (juce::Slider*)
{
    setComponentValue (slider.getValue(), true);
}

void ZarvoFixedImageSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiFixedSliderContent)
    {
        ZarvoSliderProperties::applyContent (entries, getOwner().getProcessor(), slider, tree[property].toString());
    }
    else if (! lookAndFeel.applyProperty (slider, property)
             && ! ZarvoSliderProperties::apply (*this, slider, tree, property, ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
