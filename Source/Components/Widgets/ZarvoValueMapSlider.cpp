/*
 * Drives a slider whose position is an index into a value map. A move of the inner slider reaches
 * sliderValueChanged and goes through setComponentValue to the modulator, while the getters turn
 * the current position into an index, a mapped value or a text through the entries. The entries
 * and the slider's range both come from the content row, by way of applyContent, so they are
 * filled together.
 */
#include "Components/Widgets/ZarvoValueMapSlider.h"

#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

template <typename LookAndFeelType>
ZarvoValueMapSlider<LookAndFeelType>::ZarvoValueMapSlider (ZarvoModulator& ownerModulator, const juce::ValueTree& defaults)
    : ZarvoSliderWidget<LookAndFeelType> (ownerModulator, defaults)
{
    // The inner slider and the look-and-feel belong to a base that depends on the template
    // parameter, so their names are found only when written with this->.
    this->slider.setName ("zarvoSlider");
    this->slider.setEntries (&entries);
    this->slider.addListener (this);
    this->slider.setLookAndFeel (&this->lookAndFeel);
    this->addAndMakeVisibleWithListeners (this->slider);
}

template <typename LookAndFeelType>
double ZarvoValueMapSlider<LookAndFeelType>::getComponentValue() const
{
    return ZarvoValueMapWidget::toIndex (this->slider.getValue());
}

template <typename LookAndFeelType>
int ZarvoValueMapSlider<LookAndFeelType>::getComponentMidiValue() const
{
    return entries.getMappedValue (this->slider.getValue());
}

template <typename LookAndFeelType>
double ZarvoValueMapSlider<LookAndFeelType>::getComponentMaxValue() const
{
    return entries.getLastIndex();
}

template <typename LookAndFeelType>
juce::String ZarvoValueMapSlider<LookAndFeelType>::getComponentText() const
{
    return entries.getText (this->slider.getValue());
}

template <typename LookAndFeelType>
juce::String ZarvoValueMapSlider<LookAndFeelType>::getTextForValue (double value) const
{
    return entries.getText (value);
}

template <typename LookAndFeelType>
void ZarvoValueMapSlider<LookAndFeelType>::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

template <typename LookAndFeelType>
void ZarvoValueMapSlider<LookAndFeelType>::sliderValueChanged (juce::Slider*)
{
    // setComponentValue puts the same value back on the slider without a notification, so this
    // callback does not set itself off again.
    this->setComponentValue (this->slider.getValue(), true);
}

template <typename LookAndFeelType>
juce::ValueTree ZarvoValueMapSlider<LookAndFeelType>::makeValueMapDefaults (typename ZarvoSliderWidget<LookAndFeelType>::Defaults widgetDefaults)
{
    // These rows are written after the widget's own and replace them where both name a row: a
    // widget that passes 5 for uiSliderMax still starts with 1. Rows meant to differ between
    // widgets must stay out of this list.
    return ZarvoSliderWidget<LookAndFeelType>::makeDefaults (widgetDefaults, {
        { Ids::uiSliderStyle, "RotaryVerticalDrag" },
        { Ids::uiSliderMin, 0 },
        { Ids::uiSliderMax, 1 },
        { Ids::uiSliderInterval, 1 },
        { Ids::uiSliderDoubleClickEnabled, true },
        { Ids::uiSliderDoubleClickValue, 0 },
        { Ids::uiSliderValueHeight, 12 },
        { Ids::uiSliderValuePosition, 4 },
        { Ids::uiSliderValueWidth, 64 },
        { Ids::uiSliderValueTextColour, "0xff000000" },
        { Ids::uiSliderValueBgColour, "0xffffffff" },
        { Ids::uiSliderRotaryOutlineColour, "0xff0000ff" },
        { Ids::uiSliderRotaryFillColour, "0xff0000ff" },
        { Ids::uiSliderThumbColour, "0xffff0000" },
        { Ids::uiSliderValueHighlightColour, "0xff0000ff" },
        { Ids::uiSliderValueOutlineColour, "0xffffffff" },
        { Ids::uiSliderTrackColour, "0xff0f0f0f" },
        { Ids::uiFixedSliderContent, "" },
        { Ids::uiSliderValueFont, juce::String() },
        { Ids::uiSliderIncDecButtonColour, "0xff0000ff" },
        { Ids::uiSliderIncDecTextColour, "0xffffffff" },
        { Ids::uiSliderValueTextJustification, "centred" }
    });
}

template <typename LookAndFeelType>
void ZarvoValueMapSlider<LookAndFeelType>::applyContent (const juce::ValueTree& tree)
{
    ZarvoSliderProperties::applyContent (entries, this->getOwner().getProcessor(), this->slider, tree[Ids::uiFixedSliderContent].toString());
}

// The method bodies are in this source file, so other files can link only against the
// look-and-feel types instantiated here; a further type needs its own line.
template class ZarvoValueMapSlider<ZarvoSliderLookAndFeel_V2>;
template class ZarvoValueMapSlider<ZarvoImageSliderLF>;
