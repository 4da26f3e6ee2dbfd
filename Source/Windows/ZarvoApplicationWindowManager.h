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

    /** The window of that id; with the flag it is opened first when absent. Null without one. */
    ZarvoChildWindow* getWindow (int windowId, bool create);

    /** Makes the window of that id with its content and title, hidden; null when a window of
        that id is open or the id has no content. */
    ZarvoChildWindow* createWindow (int windowId);

    /** Creates the window and places it at the given window state, or else at the bounds its
        entry keeps (centred when there are none), then hands the content its saved state; the
        entry then holds the content's own state tree. The window stays hidden. */
    void openWindow (int windowId, const juce::String& windowState);

    void show (int windowId) override;
    void toggle (int windowId, bool alwaysShow) override;
    void close (int windowId) override;

    /** The content of the window of that id, opening the window (hidden) when needed; null
        without one. */
    ZarvoChildWindowContent* getContent (int windowId);

    /** Stores the window's state in its entry, making the entry the first time. */
    void windowChanged (ZarvoChildWindow& window) override;

    /** Deletes the window with its content; its entry keeps what its last move stored. */
    void windowClosedButtonPressed (ZarvoChildWindow& window) override;

private:
    std::unique_ptr<ZarvoChildWindowContent> createContent (int windowId);
    bool restoreBounds (ZarvoChildWindow& window, const juce::String& windowState);
    juce::ValueTree getEntry (const juce::String& windowName) const;

    juce::ValueTree stateTree;
    juce::OwnedArray<ZarvoChildWindow> windows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoApplicationWindowManager)
};
