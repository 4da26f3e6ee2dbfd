#pragma once

#include "Model/ZarvoManagerWindows.h"
#include "Windows/ZarvoWindowManager.h"

class ZarvoChildWindowContent;

/** The application's tool windows (MIDI monitor, log viewer, MIDI calculator): it opens, shows,
    toggles and closes them by window id, titles them "Zarvo/" and the content's name, and keeps
    the bounds and the content state of every window it has shown in the manager's
    `uiWindowManager` tree, so that they are saved with the manager's state. The manager owns it
    through its window manager. Message thread only.
*/
class ZarvoApplicationWindowManager final : public ZarvoWindowManager,
                                            public ZarvoManagerWindows
{
public:
    /** Works on the manager's `uiWindowManager` tree. */
    explicit ZarvoApplicationWindowManager (ZarvoManager& manager);

    /** Deletes every window with its content; the entries stay in the tree. */
    ~ZarvoApplicationWindowManager() override;

    /** The name of a window id ("Unknown" for an id it does not know). */
    static juce::String getWindowName (int windowId);

    /** The id of a window name, 1 for a name it does not know. */
    static int getWindowId (const juce::String& windowName);

    bool isCreated (int windowId) const override;
    bool hasContent (int windowId) const override;
    void show (int windowId) override;
    void toggle (int windowId, bool alwaysShow) override;
    void close (int windowId) override;

    /** Deletes the window with its content; its entry keeps what its last move stored. */
    void windowClosedButtonPressed (ZarvoChildWindow& window) override;

private:
    std::unique_ptr<ZarvoChildWindowContent> createContent (int windowId) override;
    juce::String getTitle (ZarvoChildWindowContent& content) const override;
    juce::String getEntryName (int windowId) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoApplicationWindowManager)
};
