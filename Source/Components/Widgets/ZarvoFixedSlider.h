#pragma once

#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoValueMapSlider.h"

/** The slider that steps through the entries of a value map (`uiFixedSlider`): its position is
    an entry's index, its text box shows the entry's text and reads typed entry texts back, and
    the modulator turns the index into the entry's mapped value. Message thread only.
*/
class ZarvoFixedSlider final : public ZarvoValueMapSlider<ZarvoSliderLookAndFeel_V2>,
                               public juce::SettableTooltipClient
{
public:
    /** Makes the fixed slider of a modulator with its defaults, 64 by 64. */
    explicit ZarvoFixedSlider (ZarvoModulator& owner);

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    static const juce::ValueTree& getDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFixedSlider)
};
