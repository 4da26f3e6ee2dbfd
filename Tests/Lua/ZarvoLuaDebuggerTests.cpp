#include "Foundation/ZarvoLog.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "Support/LogCapture.h"
#include "Support/ZarvoLuaTestDoubles.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
const char* const windowInvalid = "ZarvoLuaDebugger::dbgRead debugger window is invalid, continuing";

// The panel's Lua without the debugger script: breakpoint changes stay queued for the reads.
struct DebuggerPanel
{
    ZarvoLuaDebugger& debugger() { return *panel.getLuaManager().getLuaDebugger(); }

    juce::StringArray reads (int count)
    {
        juce::StringArray answers;

        for (int i = 0; i < count; ++i)
            answers.add (debugger().dbgRead());

        return answers;
    }

    ZarvoTest::LogCapture log;
    ZarvoTest::FakeLuaPanel panel;
};
} // namespace

TEST (ZarvoLuaDebugger, ReadsAnswerBreakpointChangesOldestFirstThenThePauseCommandsThenRunWithoutAWindow)
{
    DebuggerPanel session;
    auto& debugger = session.debugger();
    EXPECT_EQ (session.panel.evaluate ("class_info (zarvoDebugger).name"), "ZarvoLuaDebugger");

    // Two changes that the script could not take yet (there is no script to run pause()) are
    // answered oldest first. Then, without a window to wait in, a read runs on and says why.
    debugger.setBreakpoint (3, "myMethod", true);
    debugger.setBreakpoint (4, "myMethod", false);
    EXPECT_EQ (debugger.getBreakpointLines ("myMethod"), juce::Array<int> ({ 3 }));
    EXPECT_EQ (session.reads (3).joinIntoString ("|"), "setb 3 myMethod|delb 4 myMethod|run");
    EXPECT_EQ (session.log.getTexts (LogWarn), juce::StringArray ({ windowInvalid }));
    EXPECT_EQ (debugger.getBreakpointLines ("myMethod"), juce::Array<int> ({ 3 }));
    EXPECT_TRUE (debugger.getBreakpointLines ("other").isEmpty());

    // Only a stop report queues "trace" and "vars", read newest first; the script's calls from
    // Lua (read with or without a prompt) reach the same bridge.
    EXPECT_TRUE (session.panel.getLuaManager().runCode (
        "zarvoDebugger:write ('Breakpoint set')\n"
        "zarvoDebugger:write ('Paused at file myMethod line 3 (1) (breakpoint)\\n')\n"
        "first = zarvoDebugger:read ('> ')\n"
        "second = zarvoDebugger:read ()\n"));
    EXPECT_EQ (session.panel.evaluate ("first .. ' ' .. second"), "vars trace");
    EXPECT_EQ (session.log.getTexts (LogWarn).size(), 1);

    // With a script, each change runs pause("__breakpoints"), which reads the change and the
    // "run" after it.
    EXPECT_TRUE (session.panel.getLuaManager().runCode (
        "answers = {}\n"
        "function pause (why)\n"
        "    repeat answers[#answers + 1] = zarvoDebugger:read () until answers[#answers] == 'run'\n"
        "end\n"));
    debugger.setBreakpoint (7, "other", true);
    debugger.setBreakpoint (3, "myMethod", false);
    EXPECT_EQ (session.panel.evaluate ("table.concat (answers, '|')"), "setb 7 other|run|delb 3 myMethod|run");
    EXPECT_TRUE (debugger.getBreakpointLines ("myMethod").isEmpty());
    EXPECT_EQ (debugger.getBreakpointLines ("other"), juce::Array<int> ({ 7 }));

    // "exit" handed to the script forgets the breakpoints it had.
    debugger.close();
    EXPECT_EQ (debugger.dbgRead(), "exit");
    EXPECT_TRUE (debugger.getBreakpointLines ("other").isEmpty());
}

TEST (ZarvoLuaDebugger, AThreadInAHostCallIsToldToRunWithoutWaiting)
{
    DebuggerPanel session;
    juce::String answer;

    std::thread host ([&]
    {
        const ZarvoLuaDebugger::NoWaitScope hostCall;
        answer = session.debugger().dbgRead();
    });
    host.join();

    EXPECT_EQ (answer, "run");
    EXPECT_TRUE (session.log.getTexts (LogWarn).isEmpty()) << session.log.getTexts (LogWarn).joinIntoString ("\n");
    EXPECT_FALSE (session.debugger().isWaiting());
}
