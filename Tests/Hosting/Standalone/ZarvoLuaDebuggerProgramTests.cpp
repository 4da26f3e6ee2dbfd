#include "Support/PanelTrees.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);
constexpr int menuBarHeight = 24;

void key (const juce::StringArray& keys)
{
    juce::StringArray commandLine { "xdotool", "key", "--delay", "120" };
    commandLine.addArray (keys);
    ProgramSession::run (commandLine);
    juce::Thread::sleep (300);
}

void activate (juce::int64 window)
{
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window) });
    juce::Thread::sleep (300);
}

// Where a debugger button's centre lies in the method editor window: the prompt is the
// "Debugger output" tab below the code (the lower fifth of the right-hand area, to the right of
// the method list's 29 %), its buttons 32 pixels wide, 40 apart, along its top.
juce::Point<int> debuggerButton (juce::int64 luaEditor, int index)
{
    const auto size = ProgramSession::getGeometry (luaEditor);
    const auto contentHeight = size.getHeight() - menuBarHeight;
    const auto left = (int) std::lround (size.getWidth() * 0.29) + 8 + 4;
    const auto top = menuBarHeight + (int) std::lround (contentHeight * 0.80) + 2;
    return { left + 40 * index + 16, top + 16 };
}

juce::String marksOf (const juce::File& file)
{
    return file.existsAsFile() ? file.loadFileAsString() : juce::String ("(none)");
}
} // namespace

TEST (ZarvoLuaDebuggerProgram, AMethodPausesAtABreakpointStepsOverResumesAndClosingTheProgramWhilePausedLetsItFinish)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto marks = session.getHome().getChildFile ("marks.txt");
    const auto tree = ZarvoTest::PanelTreeBuilder ("Debug Synth")
                          .method ("stepper", "function stepper ()\n"
                                              "    mark (\"a\")\n"
                                              "    mark (\"b\")\n"
                                              "    mark (\"c\")\n"
                                              "end")
                          .method ("mark", "function mark (letter)\n"
                                           "    local f = io.open (\"" + marks.getFullPathName() + "\", \"a\")\n"
                                           "    f:write (letter)\n"
                                           "    f:close ()\n"
                                           "end")
                          .tree;
    const auto file = session.writePanel (*tree.createXml());

    // The panel's Lua is let run.
    const auto window = session.startWithPanelFile (program, file, "Debug Synth", true);
    ASSERT_NE (window, 0);

    // Panel > LUA Editor (the Panel menu is the fourth from the left); a double click on "stepper"
    // (the first row below the tree's root row) opens it; F9 on its second line sets a breakpoint.
    ProgramSession::pickMenuItem (window, 3, 2);
    const auto luaEditor = session.findWindow ("^Debug Synth/LUA Editor$");
    ASSERT_NE (luaEditor, 0);
    activate (luaEditor);
    ProgramSession::clickInWindow (luaEditor, 80, menuBarHeight + 32 + 16, 2);
    juce::Thread::sleep (500);
    ProgramSession::clickInWindow (luaEditor, ProgramSession::getGeometry (luaEditor).getWidth() * 2 / 3, menuBarHeight + 24 + 40);
    key ({ "ctrl+Home", "Down", "F9" });

    // Panel > LUA Console runs the method: it stops before its second line, and waits.
    ProgramSession::pickMenuItem (window, 3, 1);
    const auto console = session.findWindow ("^Debug Synth/LUA Console$");
    ASSERT_NE (console, 0);
    activate (console);
    const auto consoleSize = ProgramSession::getGeometry (console);
    ProgramSession::clickInWindow (console, consoleSize.getWidth() / 2, consoleSize.getHeight() - 30);
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "stepper ()" });
    key ({ "Return" });
    juce::Thread::sleep (1000);
    EXPECT_EQ (marksOf (marks), "(none)");

    // Step Over runs the second line only; Continue runs the rest.
    activate (luaEditor);
    const auto stepOver = debuggerButton (luaEditor, 1);
    ProgramSession::clickInWindow (luaEditor, stepOver.x, stepOver.y);
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return marksOf (marks) == "a"; }, 5000)) << marksOf (marks);
    juce::Thread::sleep (500);
    EXPECT_EQ (marksOf (marks), "a");
    const auto resume = debuggerButton (luaEditor, 0);
    ProgramSession::clickInWindow (luaEditor, resume.x, resume.y);
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return marksOf (marks) == "abc"; }, 5000)) << marksOf (marks);

    // Paused again (the console keeps its input: it is typed over), the program is closed: the
    // paused code runs to its end and the program ends.
    activate (console);
    ProgramSession::clickInWindow (console, consoleSize.getWidth() / 2, consoleSize.getHeight() - 30);
    key ({ "ctrl+a" });
    ProgramSession::run ({ "xdotool", "type", "--delay", "40", "stepper ()" });
    key ({ "Return" });
    juce::Thread::sleep (1000);
    EXPECT_EQ (marksOf (marks), "abc");

    session.closeWindow (window, "^Zarvo - Debug Synth$");
    EXPECT_TRUE (session.waitForProgramsToEnd (15000));
    EXPECT_EQ (marksOf (marks), "abcabc");
}
