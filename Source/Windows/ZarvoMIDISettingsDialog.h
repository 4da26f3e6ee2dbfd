#pragma once

#include "Editor/ZarvoChildWindowContent.h"

class ZarvoPanel;

/** A panel's MIDI settings in two tabs, "Devices" and "Routing": the content of the panel's
    tool window 5, or of a modal dialog that a panel button with internal function 1 opens.
    Message thread only.
*/
class ZarvoMIDISettingsDialog final : public ZarvoChildWindowContent
{
public:
    /** Builds both pages on the panel's settings as they are now. */
    explicit ZarvoMIDISettingsDialog (ZarvoPanel& panel);

    juce::String getContentName() override  { return "MIDI Settings"; }
    juce::uint8 getType() override          { return 5; }

    void resized() override;

    /** The two pages. */
    juce::TabbedComponent& getTabs() noexcept  { return tabs; }

    /** Shows the panel's settings in a modal dialog "MIDI Settings" over the panel's editor, through
        the manager's dialogs, until the user closes it. */
    static void showDialog (ZarvoPanel& panel);

private:
    ZarvoPanel& panel;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDISettingsDialog)
};
