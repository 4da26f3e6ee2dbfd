#pragma once

#include "Editor/Properties/ZarvoColourEditorComponent.h"
#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a colour property: a colour field whose digits can be typed over and whose
    right click opens the colour selector. The property holds the colour's text (lower-case ARGB
    digits without leading zeros); each colour the user gives is stored, and a change of the
    property from elsewhere shows at once. Message thread only.
*/
class ZarvoColourPropertyComponent final : public juce::Component,
                                           public ZarvoPropertyChild,
                                           private juce::ChangeListener,
                                           private juce::Value::Listener
{
public:
    /** Binds the field to the value. */
    explicit ZarvoColourPropertyComponent (const juce::Value& value);
    ~ZarvoColourPropertyComponent() override;

    void refresh() override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;

    juce::Value value;
    ZarvoColourEditorComponent editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourPropertyComponent)
};
