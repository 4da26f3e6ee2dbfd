#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of an action property: a push button, labelled like its row, that sets the
    property to true, asking the property's owner to act (add a tab, remove a point). Once true, a
    further click changes nothing until the owner sets it back. Message thread only.
*/
class ZarvoButtonPropertyComponent final : public juce::Component,
                                           public ZarvoPropertyChild,
                                           private juce::Button::Listener
{
public:
    /** Binds the button to the value, showing the text. */
    ZarvoButtonPropertyComponent (const juce::Value& value, const juce::String& buttonText);
    ~ZarvoButtonPropertyComponent() override;

    /** The button shows no state: nothing to read. */
    void refresh() override {}
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::Value value;
    juce::TextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoButtonPropertyComponent)
};
