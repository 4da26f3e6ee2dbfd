#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;

/** The framework slider inside the slider widgets: its text box shows the owner's text for a
    value, and the wheel moves it by the owner's `uiSliderMouseWheelInterval`.
*/
class ZarvoSliderInternal final : public juce::Slider
{
public:
    /** Makes the slider of a widget, named after the widget's component name. */
    explicit ZarvoSliderInternal (ZarvoComponent& owner);

    /** Returns the owner's getTextForValue. */
    juce::String getTextFromValue (double value) override;

    /** Moves the value one wheel step down for a negative vertical delta, else up (nothing while disabled). */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    ZarvoComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSliderInternal)
};
