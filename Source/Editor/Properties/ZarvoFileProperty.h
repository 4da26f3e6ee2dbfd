#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a file property: the stored path and a "Browse" button that picks one file with
    the framework's own chooser and stores its full path. A cancelled chooser changes nothing; a
    change of the property from elsewhere shows at once. Message thread only.
*/
class ZarvoFileProperty final : public juce::Component,
                                public ZarvoPropertyChild,
                                private juce::Button::Listener,
                                private juce::Value::Listener
{
public:
    /** Binds the path to the value; the dialogs (not owned) must outlive the editor. */
    ZarvoFileProperty (const juce::Value& value, const ZarvoUserInterface::Dialogs& dialogs);
    ~ZarvoFileProperty() override;

    void refresh() override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;

    juce::Value value;
    const ZarvoUserInterface::Dialogs& dialogs;
    juce::Label pathLabel;
    juce::TextButton browseButton { "Browse", "Browse" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFileProperty)
};
