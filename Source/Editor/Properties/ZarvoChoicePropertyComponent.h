#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a property chosen from a list: a drop-down of display texts. A numeric one stores
    the chosen entry's value (as the list gives it: texts from the definition table, 0, 1, 2...
    when the list has no values); a text one stores the entry's text. A value that matches no
    entry selects none; an empty list shows "(no choices)" and cannot be changed. A change of the
    property from elsewhere shows at once. Message thread only.
*/
class ZarvoChoicePropertyComponent final : public juce::Component,
                                           public ZarvoPropertyChild,
                                           private juce::ComboBox::Listener,
                                           private juce::Value::Listener
{
public:
    /** Binds the drop-down to the value with the display texts and their stored values. */
    ZarvoChoicePropertyComponent (const juce::Value& value, const juce::StringArray& choices,
                                  const juce::Array<juce::var>& values, bool numeric);
    ~ZarvoChoicePropertyComponent() override;

    void refresh() override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void valueChanged (juce::Value&) override;

    juce::Value value;
    juce::Array<juce::var> values;
    juce::StringArray choices;
    juce::ComboBox combo;
    const bool numeric;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoChoicePropertyComponent)
};
