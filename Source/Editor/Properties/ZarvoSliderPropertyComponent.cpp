/*
 * Keeps a bar and a bound value in step: refresh carries the value to the bar silently, and
 * sliderValueChanged is the one place that writes back.
 */
#include "Editor/Properties/ZarvoSliderPropertyComponent.h"

namespace
{
bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.containsAnyOf ("0123456789") && trimmed.containsOnly ("0123456789.+-eE");
}
} // namespace

ZarvoSliderPropertyComponent::ZarvoSliderPropertyComponent (const juce::Value& propertyValue, double minimum,
                                                            double maximum, double step)
    : value (propertyValue)
{
    addAndMakeVisible (slider);
    slider.setRange (minimum, maximum, step);
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.valueFromTextFunction = [this] (const juce::String& text)
    {
        // "64 ms" fails isNumber because of its letters, so the bar's current number is returned.
        return isNumber (text) ? text.trim().getDoubleValue() : slider.getValue();
    };
    // Runs before the listeners are added and sends no notification: a stored 200 on a bar from 0
    // to 127 shows as 127 and stays 200 in the tree.
    refresh();
    slider.addListener (this);
    value.addListener (this);
}

ZarvoSliderPropertyComponent::~ZarvoSliderPropertyComponent()
{
    value.removeListener (this);
    slider.removeListener (this);
}

void ZarvoSliderPropertyComponent::refresh()
{
    slider.setValue ((double) value.getValue(), juce::dontSendNotification);
}

void ZarvoSliderPropertyComponent::sliderValueChanged (juce::Slider*)
{
    value = slider.getValue();
}

void ZarvoSliderPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoSliderPropertyComponent::resized()
{
    slider.setBounds (getLocalBounds());
}
