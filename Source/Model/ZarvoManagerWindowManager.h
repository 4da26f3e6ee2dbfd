#pragma once

#include "Model/ZarvoManagerWindows.h"

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/** The application's tool windows: the `uiWindowManager` tree that the manager hangs below its
    settings tree, which keeps the bounds and content state of every window shown, and the
    windows themselves, which the user interface makes (none without one). Message thread only.
*/
class ZarvoManagerWindowManager final
{
public:
    /** The window ids of the application. */
    enum WindowId
    {
        repository = 0,
        midiMonitor = 1,
        logViewer = 2,
        midiCalculator = 3
    };

    /** Makes an empty `uiWindowManager` tree, with no windows. */
    ZarvoManagerWindowManager();

    /** Deletes the windows first; the tree stays with whoever holds it. */
    ~ZarvoManagerWindowManager();

    /** Returns the `uiWindowManager` tree. */
    juce::ValueTree getManagerTree() const  { return managerTree; }

    /** Copies the saved tree's properties and a copy of each of its children into the tree; opens no window. */
    void restoreState (const juce::ValueTree& savedTree);

    /** Installs the windows (deleting those there were); null leaves none. */
    void setWindows (std::unique_ptr<ZarvoManagerWindows> newWindows);

    /** Returns the windows, or null without a user interface that makes them. */
    ZarvoManagerWindows* getWindows() const noexcept  { return windows.get(); }

    /** The windows' toggle (see ZarvoManagerWindows); nothing without windows. */
    void toggle (int windowId, bool alwaysShow);

    /** The windows' show; nothing without windows. */
    void show (int windowId);

    /** The windows' close; nothing without windows. */
    void close (int windowId);

    /** True while a window of that id is open. */
    bool isCreated (int windowId) const;

    /** True when a window of that id can open. */
    bool hasContent (int windowId) const;

private:
    juce::ValueTree managerTree;
    std::unique_ptr<ZarvoManagerWindows> windows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoManagerWindowManager)
};
