#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The row editor of a property without an editor of its own (one the definition table does not
    list): its stored text in light red on white, not editable, following changes of the property.
    Message thread only.
*/
class ZarvoUnknownPropertyComponent final : public juce::Component,
                                            public ZarvoPropertyChild,
                                            private juce::Value::Listener
{
public:
    /** Shows the property of the tree; the definition is not used. */
    ZarvoUnknownPropertyComponent (const juce::Identifier& propertyName, const juce::ValueTree& ownerTree,
                                   const juce::ValueTree& definition);
    ~ZarvoUnknownPropertyComponent() override;

    void refresh() override;
    void resized() override;

private:
    void valueChanged (juce::Value&) override;

    juce::Label label;
    juce::Identifier propertyName;
    juce::ValueTree ownerTree;
    juce::Value value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUnknownPropertyComponent)
};
