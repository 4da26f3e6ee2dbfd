#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a numeric property: a bar from the minimum to the maximum in the step given.
    It shows the property's value fitted to its range and step without writing that back; only a
    drag or a typed number stores a value, kept within the range. Text that is no number changes
    nothing and the bar shows the stored value again. A change of the property from elsewhere
    shows at once. Message thread only.
*/
class ZarvoSliderPropertyComponent final : public juce::Component,
                                           public ZarvoPropertyChild,
                                           private juce::Slider::Listener,
                                           private juce::Value::Listener
{
public:
    /** Binds the bar to the value with its range and step. */
    ZarvoSliderPropertyComponent (const juce::Value& value, double minimum, double maximum, double step);
    ~ZarvoSliderPropertyComponent() override;

    void refresh() override;
    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;

    juce::Slider slider;
    juce::Value value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSliderPropertyComponent)
};
