#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a time property (milliseconds since 1970-01-01 UTC): shows it in local time as
    "%Y-%m-%d %H:%M:%S" and never writes it. A change of the property shows at once.
    Message thread only.
*/
class ZarvoTimestampProperty final : public juce::Component,
                                     public ZarvoPropertyChild,
                                     private juce::Value::Listener
{
public:
    /** Shows the value. */
    explicit ZarvoTimestampProperty (const juce::Value& value);
    ~ZarvoTimestampProperty() override;

    void refresh() override;
    void resized() override;

private:
    void valueChanged (juce::Value&) override;

    juce::Label label;
    juce::Value value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTimestampProperty)
};
