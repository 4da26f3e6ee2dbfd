#pragma once

#include <juce_core/juce_core.h>

/** A panel's tool windows as the model and the editor's commands reach them. The program's user
    interface makes them (the panel window manager of the windows layer); a core without a user
    interface has none. Message thread only.
*/
class ZarvoPanelWindows
{
public:
    virtual ~ZarvoPanelWindows() = default;

    /** With alwaysShow off, closes the window of that id when it is visible; otherwise opens it
        when absent, shows it and brings it to the front. An id without a content does nothing. */
    virtual void toggle (int windowId, bool alwaysShow) = 0;

    /** Opens the window of that id when absent and makes it visible. */
    virtual void show (int windowId) = 0;

    /** True while a window of that id is open. */
    virtual bool isCreated (int windowId) const = 0;

    /** True when the program can make the content of that id (a window of it can open). */
    virtual bool hasContent (int windowId) const = 0;

    /** Shows the Lua method editor and opens the method of that name in it (a method no longer
        there opens nothing). */
    virtual void openMethod (const juce::String& methodName) = 0;

    /** Brings the open window of that id to the front and asks its content whether it may close
        (the Lua method editor asks about unsaved code); true when no such window is open. */
    virtual bool canCloseWindow (int windowId) = 0;
};
