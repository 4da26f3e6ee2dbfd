#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZarvoChildWindow;
class ZarvoChildWindowContent;
class ZarvoManager;

/** The owner of tool windows: it makes them by window id with the contents its kind gives,
    titles them, shows, toggles and deletes them, and keeps the bounds and the content state of
    every window it has shown as `uiChildWindow` entries of its state tree, so that they are saved
    and restored with that tree. The windows tell it of every move, resize and press of their
    close button. Message thread only.
*/
class ZarvoWindowManager
{
public:
    /** Keeps the manager, which owns everything (not owned), and works on the state tree. */
    ZarvoWindowManager (ZarvoManager& owningManager, const juce::ValueTree& windowStateTree);
    virtual ~ZarvoWindowManager() = default;

    /** Returns the manager. */
    ZarvoManager& getManager() const noexcept  { return manager; }

    /** True while a window of that id is open. */
    bool isWindowCreated (int windowId) const;

    /** The window of that id; with the flag it is opened first when absent. Null without one. */
    ZarvoChildWindow* getWindow (int windowId, bool create);

    /** Makes the window of that id with its content and title, hidden; null when a window of
        that id is open or the id has no content. */
    ZarvoChildWindow* createWindow (int windowId);

    /** Creates the window and places it at the given window state, or else at the bounds its
        entry keeps (centred when there are none), then hands the content its saved state; the
        entry then holds the content's own state tree. The window stays hidden. */
    void openWindow (int windowId, const juce::String& windowState);

    /** Opens the window of that id when absent and makes it visible. */
    void showWindow (int windowId);

    /** With alwaysShow off, deletes the window of that id when it is visible; otherwise opens it
        when absent, shows it and brings it to the front. */
    void toggleWindow (int windowId, bool alwaysShow);

    /** Deletes the window with its content; its entry keeps what was last stored. */
    void deleteWindow (ZarvoChildWindow& window);

    /** The content of the window of that id, opening the window (hidden) when needed; null
        without one. */
    ZarvoChildWindowContent* getContent (int windowId);

    /** A window moved, was resized or is about to close: stores its state in its entry, making
        the entry the first time. */
    void windowChanged (ZarvoChildWindow& window);

    /** A window's close button was pressed and its content agreed to close. */
    virtual void windowClosedButtonPressed (ZarvoChildWindow& window) = 0;

    /** Shows a component, not owned, in a modal dialog through the manager's dialogs until the
        user closes it, 400 wide and 500 high where it has no size of its own; the modal result.
        The caller keeps and deletes the component. */
    static int showModalDialog (ZarvoManager& manager, const juce::String& title, juce::Component& content,
                                bool isResizable, juce::Component* centreAround);

protected:
    /** The content of a new window of that id; null for an id without one. */
    virtual std::unique_ptr<ZarvoChildWindowContent> createContent (int windowId) = 0;

    /** The title of the window that shows the content. */
    virtual juce::String getTitle (ZarvoChildWindowContent& content) const = 0;

    /** The name the entry of a window id is kept under. */
    virtual juce::String getEntryName (int windowId) const = 0;

    /** Deletes every window with its content; the entries stay. Derived managers call it in
        their destructors, while the contents can still reach them. */
    void deleteAllWindows();

    const juce::OwnedArray<ZarvoChildWindow>& getWindows() const noexcept  { return windows; }

private:
    bool restoreBounds (ZarvoChildWindow& window, const juce::String& windowState);
    juce::ValueTree getEntry (const juce::String& entryName) const;

    ZarvoManager& manager;
    juce::ValueTree stateTree;
    juce::OwnedArray<ZarvoChildWindow> windows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoWindowManager)
};
