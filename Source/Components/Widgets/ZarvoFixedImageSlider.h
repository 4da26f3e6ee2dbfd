#pragma once

#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/Widgets/ZarvoValueMapSlider.h"

/** The slider that steps through the entries of a value map and is drawn from a film strip of
    the panel's resources (`uiFixedImageSlider`): with as many frames as entries, entry k draws
    frame k. Its text box shows and reads entry texts, and the modulator turns the index into the
    entry's mapped value. Message thread only.
*/
class ZarvoFixedImageSlider final : public ZarvoValueMapSlider<ZarvoImageSliderLF>
{
public:
    /** Makes the fixed image slider of a modulator with its defaults (no strip, no entries), 64 by 64. */
    explicit ZarvoFixedImageSlider (ZarvoModulator& owner);

    /** Loads the strip again when one of the changed resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    static const juce::ValueTree& getDefaults();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFixedImageSlider)
};
