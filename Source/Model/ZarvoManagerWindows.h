#pragma once

/** The application's tool windows (MIDI monitor, log viewer, MIDI calculator) as the model and
    the editor's commands reach them. The program's user interface makes them (the application
    window manager of the windows layer); a core without a user interface has none. Message
    thread only.
*/
class ZarvoManagerWindows
{
public:
    virtual ~ZarvoManagerWindows() = default;

    /** With alwaysShow off, closes the window of that id when it is visible; otherwise opens it
        when absent, shows it and brings it to the front. An id without a content does nothing. */
    virtual void toggle (int windowId, bool alwaysShow) = 0;

    /** Opens the window of that id when absent and makes it visible. */
    virtual void show (int windowId) = 0;

    /** Deletes the window of that id with its content, when it is open. */
    virtual void close (int windowId) = 0;

    /** True while a window of that id is open. */
    virtual bool isCreated (int windowId) const = 0;

    /** True when the program can make the content of that id (a window of it can open). */
    virtual bool hasContent (int windowId) const = 0;
};
