#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Support/RunTool.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/XvfbServer.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <memory>

namespace ZarvoTest
{
/** Runs built programs on a display of their own (an Xvfb with openbox as its window manager)
    with a home folder of their own, and drives them through xdotool as a user would: the X
    server sees real pointer and key events. isReady is false when the X tools are missing (or the
    server and the window manager are not up within half a minute, as on a machine busy with
    other builds). */
class ProgramSession final
{
public:
    /** How far down a panel's window its canvas starts: below the panel's menu bar and the panels' tab bar. */
    static constexpr int canvasTop = 48;

    ProgramSession()
        : displayVariable ("DISPLAY", server.getName()),
          homeVariable ("HOME", home.getFolder().getFullPathName())
    {
        ready = server.isRunning()
             && windowManager.start (juce::StringArray { "openbox" }, 0)
             && waitFor ([this] { return run ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).contains ("window id"); }, 30000);
    }

    /** Ends the programs and the window manager; the server then stops with the session. */
    ~ProgramSession()
    {
        for (auto* program : programs)
            program->kill();

        windowManager.kill();

        for (auto* program : programs)
            program->waitForProcessToFinish (5000);

        windowManager.waitForProcessToFinish (5000);
    }

    bool isReady() const noexcept                                   { return ready; }

    /** The home folder the programs see. */
    const juce::File& getHome() const noexcept                      { return home.getFolder(); }

    /** Starts a program with the arguments; it runs until it ends or the session goes. */
    void start (const juce::StringArray& commandLine)
    {
        programs.add (new juce::ChildProcess())->start (commandLine, 0);
    }

    /** Writes the panel into the home folder as a file named after the panel ("<name>.panel");
        returns the file, or no file when it could not be written. */
    juce::File writePanel (const juce::XmlElement& panel) const
    {
        const auto file = home.getFolder().getChildFile (panel.getStringAttribute (Ids::name) + ".panel");
        return panel.writeTo (file) ? file : juce::File();
    }

    /** Writes the panel into the home folder and starts the program with it as startWithPanelFile
        does. Returns the window, 0 when the panel could not be written or no window came. */
    juce::int64 startWithPanel (const juce::String& program, const juce::XmlElement& panel, bool answersLuaQuestion = false)
    {
        const auto file = writePanel (panel);

        if (file == juce::File())
            return 0;

        return startWithPanelFile (program, file, panel.getStringAttribute (Ids::name), answersLuaQuestion);
    }

    /** Starts the program with the panel file; where the panel holds Lua the program asks about
        it first, and answersLuaQuestion answers "Open and run its Lua". Then waits for the program's
        window of that panel (titled "Zarvo - <name>"; the name is matched as a pattern), activates
        the window and gives it a second to settle. Returns the window, 0 when the question or the
        window did not come. */
    juce::int64 startWithPanelFile (const juce::String& program, const juce::File& file, const juce::String& panelName,
                                    bool answersLuaQuestion)
    {
        start ({ program, file.getFullPathName() });

        if (answersLuaQuestion && ! answer ("^Open panel$", "Return"))
            return 0;

        const auto window = findWindow ("^Zarvo - " + panelName + "$");

        if (window != 0)
        {
            run ({ "xdotool", "windowactivate", "--sync", juce::String (window) });
            juce::Thread::sleep (1000);
        }

        return window;
    }

    /** Waits for the window whose name matches (a question the program asks), activates it and
        presses the key in it; false when no such window came. */
    bool answer (const juce::String& namePattern, const juce::String& key) const
    {
        const auto window = findWindow (namePattern);

        if (window != 0)
            run ({ "xdotool", "windowactivate", "--sync", juce::String (window), "key", key });

        return window != 0;
    }

    /** Waits for the dialog whose name matches, types the text over the field at the position (a
        click into it, Ctrl+A, the text) and clicks the button at the other position; true when the
        dialog then goes within five seconds. */
    bool fillInDialog (const juce::String& namePattern, juce::Point<int> field, const juce::String& text, juce::Point<int> button) const
    {
        const auto dialog = findWindow (namePattern);

        if (dialog == 0)
            return false;

        const auto id = juce::String (dialog);
        run ({ "xdotool", "windowactivate", "--sync", id, "mousemove", "--window", id, juce::String (field.x), juce::String (field.y),
               "click", "1", "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "40", text });
        run ({ "xdotool", "mousemove", "--window", id, juce::String (button.x), juce::String (button.y), "click", "1" });
        return waitFor ([&] { return ! hasWindow (namePattern); }, 5000);
    }

    /** Waits until every program started so far has ended (a closed window's program may still
        be writing its files); false after the timeout. */
    bool waitForProgramsToEnd (int timeoutMs)
    {
        return waitFor ([this]
                        {
                            for (auto* program : programs)
                                if (program->isRunning())
                                    return false;

                            return true;
                        }, timeoutMs);
    }

    /** Waits until no window's name matches and every program started so far has ended; false
        when either is still there after 15 seconds. */
    bool waitForExit (const juce::String& namePattern)
    {
        return waitFor ([&] { return ! hasWindow (namePattern); }, 15000) && waitForProgramsToEnd (15000);
    }

    /** Closes the window through its close button until no window's name matches; a click that a
        busy display lost is given again, three times at most. False when one still matches. */
    bool closeWindow (juce::int64 window, const juce::String& namePattern) const
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickCloseButton (window);

            if (waitFor ([&] { return ! hasWindow (namePattern); }, 5000))
                return true;
        }

        return false;
    }

    /** Closes a program's window as closeWindow does, then waits for the program's end as
        waitForExit does. */
    bool closeAndWaitForExit (juce::int64 window, const juce::String& namePattern)
    {
        closeWindow (window, namePattern);
        return waitForExit (namePattern);
    }

    /** Runs a tool to its end and returns what it wrote. */
    static juce::String run (const juce::StringArray& commandLine, int timeoutMs = 10000)
    {
        juce::String output;
        runTool (commandLine, &output, timeoutMs);
        return output;
    }

    /** The first window whose name matches the regular expression, waiting up to the timeout; 0 when none. */
    juce::int64 findWindow (const juce::String& namePattern, int timeoutMs = 15000) const
    {
        juce::int64 window = 0;
        waitFor ([&] { window = run ({ "xdotool", "search", "--onlyvisible", "--name", namePattern }).getLargeIntValue(); return window != 0; },
                 timeoutMs);
        return window;
    }

    /** True while a visible window's name matches. */
    bool hasWindow (const juce::String& namePattern) const
    {
        return run ({ "xdotool", "search", "--onlyvisible", "--name", namePattern }).trim().isNotEmpty();
    }

    /** The window's position and size on the screen (its client area). */
    static juce::Rectangle<int> getGeometry (juce::int64 window)
    {
        const auto text = "\n" + run ({ "xdotool", "getwindowgeometry", "--shell", juce::String (window) });
        auto value = [&] (const char* key) { return text.fromFirstOccurrenceOf ("\n" + juce::String (key) + "=", false, false).getIntValue(); };
        return { value ("X"), value ("Y"), value ("WIDTH"), value ("HEIGHT") };
    }

    /** The frame the window manager put around the window. */
    static juce::Rectangle<int> getFrame (juce::int64 window)
    {
        const auto tree = run ({ "xwininfo", "-tree", "-id", juce::String (window) });
        const auto parent = tree.fromFirstOccurrenceOf ("Parent window id: ", false, false).upToFirstOccurrenceOf (" ", false, false);
        const auto info = run ({ "xwininfo", "-id", parent });
        auto value = [&] (const char* key) { return info.fromFirstOccurrenceOf (key, false, false).trim().getIntValue(); };
        return { value ("Absolute upper-left X:"), value ("Absolute upper-left Y:"), value ("Width:"), value ("Height:") };
    }

    /** The pixels of the window's client area, brought to the front, through ImageMagick's
        import; an invalid image when the tool failed. */
    juce::Image capture (juce::int64 window) const
    {
        run ({ "xdotool", "windowactivate", "--sync", juce::String (window) });
        juce::Thread::sleep (500);
        const auto file = getHome().getChildFile ("capture.png");
        file.deleteFile();
        run ({ "import", "-window", juce::String (window), file.getFullPathName() });
        return juce::ImageFileFormat::loadFrom (file);
    }

    /** The number of pixels of the image within the area (all of it when empty) that are of the colour. */
    static int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
    {
        area = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).withAlpha (1.0f) == colour)
                    ++count;

        return count;
    }

    /** Clicks the window manager's close button of the window. */
    static void clickCloseButton (juce::int64 window)
    {
        const auto frame = getFrame (window);
        run ({ "xdotool", "mousemove", juce::String (frame.getRight() - 12), juce::String (frame.getY() + 11), "click", "1" });
    }

    /** Clicks the mouse button at the position within the window whose client area starts at
        the origin, then gives the program a moment to answer. */
    static void clickAt (juce::Point<int> origin, int x, int y, const char* button = "1")
    {
        run ({ "xdotool", "mousemove", juce::String (origin.x + x), juce::String (origin.y + y), "click", button });
        juce::Thread::sleep (400);
    }

    /** Clicks the left button that many times at the position within the window's client area,
        then gives the program a moment to answer. */
    static void clickInWindow (juce::int64 window, int x, int y, int clicks = 1)
    {
        run ({ "xdotool", "mousemove", "--window", juce::String (window), juce::String (x), juce::String (y),
               "click", "--repeat", juce::String (clicks), "--delay", "80", "1" });
        juce::Thread::sleep (400);
    }

    /** Picks an item of the window's menu bar with the keys, as a user does: a click on the bar's
        menu at menuX (the first menu, "File", by default), the right arrow that many menus on, the
        arrow key that many times (the up arrow selects a menu's last enabled item first, the down
        arrow its first) and Return; then gives the program a moment to answer. */
    static void pickMenuItem (juce::int64 window, int menusToTheRight, int presses, const char* arrow = "Up", int menuX = 15)
    {
        juce::StringArray commandLine { "xdotool", "windowactivate", "--sync", juce::String (window),
                                        "mousemove", "--window", juce::String (window), juce::String (menuX), "10", "click", "1", "sleep", "0.8" };

        for (int i = 0; i < menusToTheRight; ++i)
            commandLine.addArray ({ "key", "Right", "sleep", "0.3" });

        for (int i = 0; i < presses; ++i)
            commandLine.addArray ({ "key", arrow, "sleep", "0.2" });

        commandLine.addArray ({ "key", "Return", "sleep", "0.8" });
        run (commandLine);
    }

    /** Types the text into the filter box of the editor's property pane, which leaves the rows
        whose property names hold it. The editor starts 28 pixels down, below the panels' tab bar;
        of its 800 pixels the pane takes about the last fifth, and its filter box is the top 32
        pixels. The one row left stands below its section's title, at 28 + 32 + 22. */
    static void filterPropertyPane (juce::Point<int> origin, const juce::String& text)
    {
        clickAt (origin, 720, 28 + 16);
        run ({ "xdotool", "type", "--delay", "20", text });
        run ({ "xdotool", "key", "Return" });
        juce::Thread::sleep (500);
    }

    /** Polls the condition every 50 ms up to the timeout. */
    static bool waitFor (std::function<bool()> condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (50);
        }

        return true;
    }

private:
    XvfbServer server { "1280x1024x24", {}, 30000 };
    ScopedTemporaryFolder home;
    ScopedEnvironmentVariable displayVariable, homeVariable;
    juce::ChildProcess windowManager;
    juce::OwnedArray<juce::ChildProcess> programs;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (ProgramSession)
};
} // namespace ZarvoTest
