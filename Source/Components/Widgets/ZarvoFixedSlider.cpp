#include "Components/Widgets/ZarvoFixedSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"

ZarvoFixedSlider::ZarvoFixedSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator)
{
    slider.setName ("zarvoSlider");
    slider.setEntries (&entries);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (slider);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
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
        { Ids::uiSliderValueFont, getFontManager().getStringFromFont (juce::Font (12.0f)) },
        { Ids::uiSliderIncDecButtonColour, "0xff0000ff" },
        { Ids::uiSliderIncDecTextColour, "0xffffffff" },
        { Ids::uiSliderValueTextJustification, "centred" },
        { Ids::uiSliderVelocitySensitivity, 1.0 },
        { Ids::uiSliderVelocityThreshold, 1 },
        { Ids::uiSliderVelocityOffset, 0.0 },
        { Ids::uiSliderVelocityMode, false },
        { Ids::uiSliderVelocityModeKeyTrigger, true },
        { Ids::uiSliderSpringMode, false },
        { Ids::uiSliderSpringValue, 0 },
        { Ids::uiSliderMouseWheelInterval, 1 },
        { Ids::uiSliderPopupBubble, false }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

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
