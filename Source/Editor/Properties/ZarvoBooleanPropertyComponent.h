#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a true-or-false property: a toggle whose text names the state, from the
    definition's "on text/off text". Clicking it stores the new state as a boolean; a change of
    the property from elsewhere shows at once. Message thread only.
*/
class ZarvoBooleanPropertyComponent final : public juce::Component,
                                            public ZarvoPropertyChild,
                                            private juce::Button::Listener,
                                            private juce::Value::Listener
{
public:
    /** Binds the toggle to the value; texts is "on/off", or one text for both states. */
    ZarvoBooleanPropertyComponent (const juce::Value& value, const juce::String& texts);
    ~ZarvoBooleanPropertyComponent() override;

    void refresh() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void showText();

    juce::Value value;
    juce::ToggleButton button;
    juce::String onText, offText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoBooleanPropertyComponent)
};
