/*
 * Joins a framework slider to the properties of its modulator's component. User moves arrive in
 * sliderValueChanged and leave through setComponentValue, while tree changes are sorted by
 * ZarvoSliderProperties::getRow into range, drawing, shared and other properties. The getters read
 * the inner slider directly, so it is the one place where the current value is kept.
 */
#include "Components/Widgets/ZarvoSlider.h"

#include "Components/Widgets/ZarvoSliderProperties.h"
#include "Foundation/ZarvoIDs.h"

ZarvoSlider::ZarvoSlider (ZarvoModulator& ownerModulator)
    : ZarvoSliderWidget (ownerModulator, getDefaults())
{
    addAndMakeVisibleWithListeners (slider);
    // A starting range only: applyRange replaces it when uiSliderMin, uiSliderMax or
    // uiSliderInterval is handled, and the defaults begin at 0.
    slider.setRange (1.0, 127.0, 1.0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 12);
    slider.addListener (this);
    slider.setLookAndFeel (&lookAndFeel);

    setSize (64, 64);
}

const juce::ValueTree& ZarvoSlider::getDefaults()
{
    // Built at the first call and shared by all sliders. A ValueTree refers to shared data, so a
    // change made through this tree would reach every later slider.
    static const auto defaults = makeDefaults ({
        { Ids::uiSliderStyle, "RotaryVerticalDrag" },
        { Ids::uiSliderMin, 0 },
        { Ids::uiSliderMax, 127 },
        { Ids::uiSliderInterval, 1 },
        { Ids::uiSliderDoubleClickEnabled, true },
        { Ids::uiSliderDoubleClickValue, 0 },
        { Ids::uiSliderValuePosition, 4 },
        { Ids::uiSliderValueHeight, 12 },
        { Ids::uiSliderValueWidth, 64 },
        { Ids::uiSliderTrackCornerSize, 5 },
        { Ids::uiSliderThumbCornerSize, 3 },
        { Ids::uiSliderThumbWidth, 0 },
        { Ids::uiSliderThumbHeight, 0 },
        { Ids::uiSliderThumbFlatOnLeft, false },
        { Ids::uiSliderThumbFlatOnRight, false },
        { Ids::uiSliderThumbFlatOnTop, false },
        { Ids::uiSliderThumbFlatOnBottom, false },
        { Ids::uiSliderValueTextColour, "0xff000000" },
        { Ids::uiSliderValueBgColour, "0xffffffff" },
        { Ids::uiSliderRotaryOutlineColour, "0xff0000ff" },
        { Ids::uiSliderRotaryFillColour, "0xff0000ff" },
        { Ids::uiSliderThumbColour, "0xffff0000" },
        { Ids::uiSliderValueHighlightColour, "0xff0000ff" },
        { Ids::uiSliderValueOutlineColour, "0xffffffff" },
        { Ids::uiSliderTrackColour, "0xff0f0f0f" },
        { Ids::uiSliderIncDecButtonColour, "0xff0000ff" },
        { Ids::uiSliderIncDecTextColour, "0xffffffff" },
        { Ids::uiSliderValueFont, juce::String() },
        { Ids::uiSliderValueTextJustification, "centred" }
    });

    return defaults;
}

double ZarvoSlider::getComponentValue() const
{
    return slider.getValue();
}

int ZarvoSlider::getComponentMidiValue() const
{
    return (int) slider.getValue();
}

double ZarvoSlider::getComponentMaxValue() const
{
    return slider.getMaximum();
}

juce::String ZarvoSlider::getComponentText() const
{
    return juce::String (slider.getValue());
}

void ZarvoSlider::customLookAndFeelChanged (juce::LookAndFeel* newLookAndFeel)
{
    slider.setLookAndFeel (newLookAndFeel != nullptr ? newLookAndFeel : &lookAndFeel);
}

void ZarvoSlider::sliderValueChanged (juce::Slider* changedSlider)
{
    // In edit mode a move of the slider must not reach the modulator.
    if (changedSlider != &slider || isPanelInEditMode())
        return;

    setComponentValue (slider.getValue(), true);
}

void ZarvoSlider::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    switch (ZarvoSliderProperties::getRow (property))
    {
        case ZarvoSliderProperties::Row::range:
            // Each of the three range properties sets the whole range again, since minimum,
            // maximum and interval depend on one another.
            applyRange (tree);
            break;

        case ZarvoSliderProperties::Row::drawing:
            resetLookAndFeel();
            break;

        case ZarvoSliderProperties::Row::shared:
            applySliderProperty (tree, property, ZarvoSliderProperties::Colours::dialAndTextBox);
            break;

        case ZarvoSliderProperties::Row::none:
        // Properties without a row, such as the corner and thumb sizes, come here too. The base
        // deals with them, and the return skips the relayout below.
        case ZarvoSliderProperties::Row::content:
            ZarvoComponent::valueTreePropertyChanged (tree, property);
            return;
    }

    relayoutUnlessRestoring();
}
