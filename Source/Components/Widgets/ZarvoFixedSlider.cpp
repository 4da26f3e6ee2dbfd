#include "Components/Widgets/ZarvoFixedSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoFixedSlider::ZarvoFixedSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator)
{
    slider.setName ("zarvoSlider");
    slider.setEntries (&entries);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (slider);

    writeValueMapDefaults();
    writeLastDefaults();

    setSize (64, 64);
}

double ZarvoFixedSlider::getComponentValue() const
{
    return ZarvoValueMapWidget::toIndex (slider.getValue());
}

int ZarvoFixedSlider::getComponentMidiValue() const
{
    return entries.getMappedValue (slider.getValue());
}

double ZarvoFixedSlider::getComponentMaxValue() const
{
    return entries.getLastIndex();
}

juce::String ZarvoFixedSlider::getComponentText() const
{
    return entries.getText (slider.getValue());
}

juce::String ZarvoFixedSlider::getTextForValue (double value) const
{
    return entries.getText (value);
}

void ZarvoFixedSlider::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoFixedSlider::sliderValueChanged (juce::Slider*)
{
    setComponentValue (slider.getValue(), true);
}

void ZarvoFixedSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiFixedSliderContent)
    {
        ZarvoSliderProperties::applyContent (entries, getOwner().getProcessor(), slider, getProperty (Ids::uiFixedSliderContent).toString());
    }
    else if (property == Ids::uiSliderIncDecButtonColour || property == Ids::uiSliderIncDecTextColour
             || property == Ids::uiSliderValueFont || property == Ids::uiSliderValueTextJustification)
    {
        resetLookAndFeel();
    }
    else if (! ZarvoSliderProperties::apply (*this, slider, tree, property, ZarvoSliderProperties::Colours::dialAndTextBoxNoHighlight))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
