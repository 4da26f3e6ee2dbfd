#pragma once

#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/Widgets/ZarvoSliderWidget.h"

/** The slider that steps through the entries of a value map and is drawn from a film strip of
    the panel's resources (`uiFixedImageSlider`): with as many frames as entries, entry k draws
    frame k. Its text box shows and reads entry texts, and the modulator turns the index into the
    entry's mapped value. Message thread only.
*/
class ZarvoFixedImageSlider final : public ZarvoSliderWidget<ZarvoImageSliderLF>
{
public:
    /** Makes the fixed image slider of a modulator with its defaults (no strip, no entries), 64 by 64. */
    explicit ZarvoFixedImageSlider (ZarvoModulator& owner);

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

    /** Loads the strip again when one of the changed resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The fixed image slider keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the slider's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return entries.getValueMap(); }

    /** Sends a change of the inner slider to the modulator (also in edit mode). */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    ZarvoValueMapWidget entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFixedImageSlider)
};
