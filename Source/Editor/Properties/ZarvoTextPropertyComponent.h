#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Editor/Properties/ZarvoTextPropLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a text property: a label edited with a click, one line or several, limited to a
    maximum length as the user types (text set from elsewhere is shown whole). It shows the
    property as it is and stores only what the user edits; a read-only one is paler and cannot be
    edited. A change of the property from elsewhere shows at once. Message thread only.
*/
class ZarvoTextPropertyComponent final : public juce::Component,
                                         public ZarvoPropertyChild,
                                         private juce::Value::Listener
{
public:
    /** Binds the label to the value. */
    ZarvoTextPropertyComponent (const juce::Value& value, int maximumLength, bool multiLine, bool editable);
    ~ZarvoTextPropertyComponent() override;

    void refresh() override;

    /** Stores the label's text after the user edited it. */
    void textWasEdited();

    void resized() override;

private:
    void valueChanged (juce::Value&) override;

    std::unique_ptr<ZarvoTextPropLabel> textLabel;
    juce::Value value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTextPropertyComponent)
};
