#pragma once

#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderWidget.h"

/** The slider that steps through the entries of a value map (`uiFixedSlider`): its position is
    an entry's index, its text box shows the entry's text and reads typed entry texts back, and
    the modulator turns the index into the entry's mapped value. Message thread only.
*/
class ZarvoFixedSlider final : public ZarvoSliderWidget<ZarvoSliderLookAndFeel_V2>,
                               public juce::SettableTooltipClient
{
public:
    /** Makes the fixed slider of a modulator with its defaults, 64 by 64. */
    explicit ZarvoFixedSlider (ZarvoModulator& owner);

    /** Returns the index of the current entry. */
    double getComponentValue() const override;

    /** Returns the mapped value of the current entry. */
    int getComponentMidiValue() const override;

    /** Returns the last index. */
    double getComponentMaxValue() const override;

    /** Returns the text of the current entry. */
    juce::String getComponentText() const override;

    /** Returns the text of the entry of a value, which the text box shows. */
    juce::String getTextForValue (double value) const override;

    /** The fixed slider keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the slider's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return entries.getValueMap(); }

    /** Sends a change of the inner slider to the modulator (also in edit mode). */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    ZarvoValueMapWidget entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFixedSlider)
};
