/*
 * Connects an inner slider, drawn by its own look-and-feel object, to the modulator in whole
 * numbers. A drag reaches sliderValueChanged(), which truncates the value and passes it to
 * setComponentValue() to be sent. Property changes are offered to the range, the look-and-feel,
 * the shared slider properties and the base, in that order, until one of them takes the change.
 */
#include "Components/Widgets/ZarvoImageSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoImageSlider::ZarvoImageSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator, getDefaults())
{
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (slider);

    setSize (64, 64);
}

const juce::ValueTree& ZarvoImageSlider::getDefaults()
{
    // Built on first use and shared by every image slider. The function is static because the
    // base's constructor needs the result before this object's own part exists.
    static const auto defaults = makeDefaults ({
        { Ids::uiSliderStyle, "RotaryVerticalDrag" },
        { Ids::uiImageSliderResource, "-- None" },
        { Ids::resourceImageWidth, 32 },
        { Ids::resourceImageHeight, 32 },
        { Ids::resourceImagePaintMode, 36 },
        { Ids::resourceImageOrientation, 1 },
        { Ids::uiSliderMin, 0 },
        { Ids::uiSliderMax, 127 },
        { Ids::uiSliderInterval, 1 },
        { Ids::uiSliderDoubleClickEnabled, true },
        { Ids::uiSliderDoubleClickValue, 0 },
        { Ids::uiSliderValuePosition, 4 },
        { Ids::uiSliderValueHeight, 12 },
        { Ids::uiSliderValueWidth, 64 },
        { Ids::uiSliderValueTextColour, "0xff000000" },
        { Ids::uiSliderValueBgColour, "0xffffffff" },
        { Ids::uiSliderValueFont, juce::String() },
        { Ids::uiSliderValueTextJustification, "centred" },
        { Ids::uiSliderValueHighlightColour, "0xff0000ff" },
        { Ids::uiSliderValueOutlineColour, "0xffffffff" }
    });

    return defaults;
}

double ZarvoImageSlider::getComponentValue() const
{
    // The cast drops the fraction, so 63.9 is reported as 63 and -2.5 as -2.
    return (int) slider.getValue();
}

int ZarvoImageSlider::getComponentMidiValue() const
{
    return (int) slider.getValue();
}

double ZarvoImageSlider::getComponentMaxValue() const
{
    return (int) slider.getMaximum();
}

juce::String ZarvoImageSlider::getComponentText() const
{
    return juce::String (getComponentValue());
}

void ZarvoImageSlider::reloadResources (juce::Array<ZarvoPanelResource*> changedResources)
{
    lookAndFeel.reloadResources (slider, changedResources);
    // The reload itself reports nothing back, so the layout is refreshed whether or not the strip
    // was among the changed resources.
    relayoutUnlessRestoring();
}

void ZarvoImageSlider::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoImageSlider::sliderValueChanged (juce::Slider* changedSlider)
{
    if (changedSlider == &slider)
        setComponentValue ((int) slider.getValue(), true);
}

void ZarvoImageSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    // The three limits go through one call, which reads them from the tree, so a change to one is
    // applied together with the other two.
    if (property == Ids::uiSliderInterval || property == Ids::uiSliderMax || property == Ids::uiSliderMin)
    {
        applyRange (tree);
    }
    else if (! lookAndFeel.applyProperty (slider, property)
             && ! applySliderProperty (tree, property, ZarvoSliderProperties::Colours::textBoxOnly))
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
