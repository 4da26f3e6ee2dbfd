#pragma once

#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/Widgets/ZarvoSliderWidget.h"

/** The slider drawn from a film strip of the panel's resources (`uiImageSlider`): the style
    decides how it is dragged, the frame of the value is all it draws. Its value is a whole
    number between `uiSliderMin` and `uiSliderMax`, which it also gives the modulator as its
    range. Message thread only.
*/
class ZarvoImageSlider final : public ZarvoSliderWidget<ZarvoImageSliderLF>,
                               public juce::SettableTooltipClient
{
public:
    /** Makes the image slider of a modulator with its defaults (no strip), 64 by 64. */
    explicit ZarvoImageSlider (ZarvoModulator& owner);

    /** Returns the value truncated toward zero. */
    double getComponentValue() const override;

    /** Returns the value truncated toward zero. */
    int getComponentMidiValue() const override;

    /** Returns the maximum truncated toward zero. */
    double getComponentMaxValue() const override;

    /** Returns the value as text. */
    juce::String getComponentText() const override;

    /** Loads the strip again when one of the changed resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The image slider keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Sends a change of the inner slider to the modulator as a whole number. */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    static const juce::ValueTree& getDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoImageSlider)
};
