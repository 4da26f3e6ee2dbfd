#pragma once

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoLog.h"
#include "Windows/ZarvoLogViewerTokeniser.h"

class ZarvoManager;

/** The log viewer, content of the application's tool window 2: every message logged while its
    window is visible, one line each with its level tag and time, coloured by level. Lua output
    and MIDI lines are left to the Lua console and the MIDI monitor. Message thread only.
*/
class ZarvoLogViewer final : public ZarvoChildWindowContent,
                             private ZarvoLog::Listener
{
public:
    /** Listens to the manager's log; starts empty. */
    explicit ZarvoLogViewer (ZarvoManager& owner);

    /** Stops listening first. */
    ~ZarvoLogViewer() override;

    juce::String getContentName() override  { return "Log viewer"; }
    juce::uint8 getType() override          { return 2; }

    /** "File" (Close) and "View" (Clear window). */
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** Close (id 1) closes the window, Clear window (id 2) empties the text. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void resized() override;

    /** The text shown. */
    const juce::CodeDocument& getDocument() const noexcept  { return document; }

private:
    void messageLogged (ZarvoLogMessage message) override;

    ZarvoManager& owner;
    juce::CodeDocument document;
    ZarvoLogViewerTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLogViewer)
};
