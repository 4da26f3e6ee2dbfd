#include "Support/ProgramSession.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
const juce::String examplePanel (ZARVO_EXAMPLE_PANEL_PATH);

// A tool window and how it opens from the program's window.
struct ToolWindow
{
    const char* namePattern;
    std::function<void (juce::int64 programWindow)> open;
};
} // namespace

TEST (ZarvoStandaloneProgram, AClickOnAToolWindowsMenuTitleThatBringsItToTheFrontOpensTheMenu)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());
    const auto example = juce::parseXML (juce::File (examplePanel));
    ASSERT_NE (example, nullptr);
    const auto window = session.startWithPanel (program, *example);
    ASSERT_NE (window, 0);

    // A clock in the screen's far corner takes the front from the tool window (which keeps the
    // keyboard focus: the clock takes none); the click on the tool window's "File" then brings it
    // to the front as it opens the menu, whose last item, picked with the keys, is "Close". The
    // method editor opens from the program's Panel menu, the log viewer with its key.
    session.start ({ "xclock", "-geometry", "100x100-0-0" });
    const auto clock = session.findWindow ("^xclock$");
    ASSERT_NE (clock, 0);

    const ToolWindow toolWindows[] {
        { "^Synth Controls/LUA Editor$", [] (juce::int64 programWindow) { ProgramSession::pickMenuItem (programWindow, 3, 2); } },
        { "^Zarvo/Log viewer$", [] (juce::int64 programWindow)
                                { ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (programWindow), "key", "ctrl+l" }); } },
    };

    for (const auto& toolWindow : toolWindows)
    {
        SCOPED_TRACE (toolWindow.namePattern);
        toolWindow.open (window);
        const auto toolWindowId = session.findWindow (toolWindow.namePattern);
        ASSERT_NE (toolWindowId, 0);
        // Seconds after it opened, as a person meets it: in the first second or two the window
        // manager's raise on the click reached the program before the press, which then showed
        // no fault.
        juce::Thread::sleep (3000);

        ProgramSession::run ({ "xdotool", "windowactivate", juce::String (clock), "sleep", "0.5",
                               "mousemove", "--window", juce::String (toolWindowId), "15", "10", "click", "1", "sleep", "0.8",
                               "key", "Up", "sleep", "0.2", "key", "Return" });
        EXPECT_TRUE (ProgramSession::waitFor ([&] { return ! session.hasWindow (toolWindow.namePattern); }, 10000));
        // The program goes on without the window and the menu bar it held.
        EXPECT_TRUE (session.hasWindow ("^Zarvo - Synth Controls$"));
    }
}
