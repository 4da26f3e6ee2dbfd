#include "Components/Widgets/ZarvoFixedImageSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"

ZarvoFixedImageSlider::ZarvoFixedImageSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator)
{
    slider.setName ("zarvoSlider");
    slider.setEntries (&entries);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (slider);

    // The empty default content is ignored, as the fixed slider ignores it, rather than giving
    // the range 0 to -1, which the framework slider cannot hold.
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiImageSliderResource, "" },
        { Ids::resourceImageWidth, 32 },
        { Ids::resourceImageHeight, 32 },
        { Ids::resourceImagePaintMode, 36 },
        { Ids::resourceImageOrientation, 1 },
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
