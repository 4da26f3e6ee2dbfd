#pragma once

#include "Components/Base/ZarvoValueMapWidget.h"
#include "Components/Widgets/ZarvoSliderWidget.h"

/** What the two sliders that step through the entries of a value map share (`uiFixedSlider`,
    `uiFixedImageSlider`): the position is an entry's index, the text box shows the entry's text
    and reads typed entry texts back, and the modulator turns the index into the entry's mapped
    value. Each keeps its own drawing. Message thread only.
*/
template <typename LookAndFeelType>
class ZarvoValueMapSlider : public ZarvoSliderWidget<LookAndFeelType>
{
public:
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

    /** The slider keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the slider's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return entries.getValueMap(); }

    /** Sends a change of the inner slider to the modulator (also in edit mode). */
    void sliderValueChanged (juce::Slider* changedSlider) override;

protected:
    /** Makes the component with a copy of the widget's defaults (made by makeValueMapDefaults),
        and makes the inner slider read its texts from the entries and shows it. */
    ZarvoValueMapSlider (ZarvoModulator& owner, const juce::ValueTree& defaults);

    /** Returns the component tree a widget's components start as (see makeDefaults): the
        widget's own defaults, then those of the value-map rows (range, double-click, text box,
        colours, content, font and buttons), in their order. */
    static juce::ValueTree makeValueMapDefaults (typename ZarvoSliderWidget<LookAndFeelType>::Defaults widgetDefaults = {});

    /** Fills the entries and the slider's range from the tree's `uiFixedSliderContent`. */
    void applyContent (const juce::ValueTree& tree);

    ZarvoValueMapWidget entries;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoValueMapSlider)
};
