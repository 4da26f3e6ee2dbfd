#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;

/** The "Routing" page of a panel's MIDI settings: one toggle per thru route of the panel and one
    beside it that puts the copied messages on the destination's channel. Each toggle shows one
    boolean property of the panel as it was when the page was built and writes the user's change
    back undoably. Message thread only.
*/
class ZarvoMIDISettingsRouting final : public juce::Component,
                                       private juce::Button::Listener
{
public:
    /** Reads the ten properties of the panel once. */
    explicit ZarvoMIDISettingsRouting (ZarvoPanel& panel);
    ~ZarvoMIDISettingsRouting() override;

    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    ZarvoPanel& panel;
    juce::GroupComponent group { "new group", "THRU" };
    juce::OwnedArray<juce::ToggleButton> routeToggles, channelToggles;
    juce::Label channelCaption { "new label", "Change\nMIDI\nChannel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDISettingsRouting)
};
