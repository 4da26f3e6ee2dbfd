#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Model/ZarvoPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor of a property that names another modulator of the panel: a list of "-- None" and
    the panel's modulator names that stores the chosen name. A stored name that names no modulator
    is shown in red and kept until the user chooses. The list follows modulators added to and
    removed from the panel, and changes of the property made elsewhere. Message thread only.
*/
class ZarvoModulatorListProperty final : public juce::Component,
                                         public ZarvoPropertyChild,
                                         private juce::ComboBox::Listener,
                                         private ZarvoPanel::Listener,
                                         private juce::Value::Listener
{
public:
    /** Lists the panel's modulators (the panel, not owned, outlives the editor). */
    ZarvoModulatorListProperty (const juce::Value& value, ZarvoPanel& panel);
    ~ZarvoModulatorListProperty() override;

    void refresh() override;
    void resized() override;

private:
    /** Lists the panel's modulators but the one leaving, and shows the property. */
    void rebuild (const ZarvoModulator* leaving = nullptr);
    void comboBoxChanged (juce::ComboBox*) override;
    void modulatorAdded (ZarvoModulator&) override;
    void modulatorRemoved (ZarvoModulator&) override;
    void valueChanged (juce::Value&) override;

    juce::Value value;
    ZarvoPanel& panel;
    juce::StringArray names;
    juce::ComboBox combo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorListProperty)
};
