#pragma once

#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderWidget.h"

/** The continuous control of a panel (`uiSlider`): a framework slider in any of its styles, drawn
    by the program's own look-and-feel. Moving it sends its modulator the value truncated to an
    integer; a value that reaches the modulator from elsewhere moves it without sending again.
    Its range is written back to the modulator. Message thread only.
*/
class ZarvoSlider : public ZarvoSliderWidget<ZarvoSliderLookAndFeel_V2>,
                    public juce::SettableTooltipClient
{
public:
    /** Makes the slider of a modulator with its defaults, 64 by 64. */
    explicit ZarvoSlider (ZarvoModulator& owner);

    /** Returns the inner slider's value. */
    double getComponentValue() const override;

    /** Returns the inner slider's value truncated toward zero. */
    int getComponentMidiValue() const override;

    /** Returns the inner slider's maximum. */
    double getComponentMaxValue() const override;

    /** Returns the inner slider's value as plain text. */
    juce::String getComponentText() const override;

    /** Puts the look-and-feel on the inner slider, or the slider's own when null. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Sends a user's change of the inner slider to the modulator, except in edit mode. */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    static const juce::ValueTree& getDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSlider)
};
