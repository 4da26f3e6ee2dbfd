/*
 * Checks the time, lock, input and thread classes that scripts can use, mainly by running Lua
 * snippets and comparing the returned values as text. A thread started by a script runs a Lua
 * function in the same state as the snippets, so results travel through Lua globals, and a snippet
 * joins the thread with waitForThreadToExit before it reads them. Errors inside a thread function
 * do not reach the snippet that started it; they are looked up in the captured log instead. The
 * last test closes panels while such threads still run.
 */
#include "Foundation/ZarvoLog.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// A critical section can be entered again by the thread that holds it, so tryEnter succeeds after
// enter and two exits are needed. Shift, ctrl and alt are the bits 1, 2 and 4, hence 7 for the
// keyboard modifiers together. The command key expected to be down with ctrl, and the popup
// modifier 32, are the framework's values outside macOS.
TEST (ZarvoThreadBindings, TimesLocksAndInputEventsAnswerAsTheFrameworksDo)
{
    LuaSnippetPanel lua;
    lua.expectAll ({
        { "t = Time (2021, 0, 15, 12, 30, 0, 0, true) return t:getMonth(), t:getMonthName (true), t:getYear(), t:getMinutes()", "0, Jan, 2021, 30" },
        { "Time (1000):toMilliseconds()", "1000" },
        { "Time (1e300):toMilliseconds() > 0", "true" },
        { "type (Time.currentTimeMillis()), Time.getCurrentTime():getYear() >= 2024", "number, true" },
        { "Time.highResolutionTicksToSeconds (Time.getHighResolutionTicksPerSecond())", "1" },
        { "c = CriticalSection() c:enter() ok = c:tryEnter() c:exit() c:exit() return ok", "true" },
        { "l = ScopedTryLock (CriticalSection()) return l:isLocked()", "true" },
        { "m = ModifierKeys (ModifierKeys.shiftModifier + ModifierKeys.ctrlModifier) return m:isShiftDown(), m:isCtrlDown(), m:isCommandDown(), m:isAltDown()",
          "true, true, true, false" },
        { "ModifierKeys.allKeyboardModifiers, ModifierKeys.allMouseButtonModifiers, ModifierKeys.popupMenuClickModifier", "7, 112, 32" },
        { "for f = 0, 127 do local m = ModifierKeys (f) if m:testFlags (ModifierKeys.popupMenuClickModifier) ~= m:isPopupMenu() then return f end end return 'agree'",
          "agree" },
        { "return KeyPress.returnKey == KeyPress.createFromDescription ('return'):getKeyCode(), KeyPress (KeyPress.returnKey):getTextDescription()", "true, return" },
        { "KeyPress.createFromDescription ('ctrl + S'):getModifiers():isCtrlDown()", "true" },
        { "KeyPress():isValid(), KeyPress (KeyPress.spaceKey):isValid()", "false, true" },
        { "MouseCursor.NormalCursor, class_info (MouseCursor (MouseCursor.WaitCursor)).name", "2, MouseCursor" },
        { "Timer()", luaError ("") },
        { "Thread ('t'):threadShoudExit()", "false" },
    });
}

TEST (ZarvoThreadBindings, AThreadRunsItsLuaFunctionAndIsJoined)
{
    LuaSnippetPanel lua;
    // The rows share their globals: done is not reset before the second start of t, so another
    // 1000 steps bring it to 2000. waitForThreadToExit answers true when the thread has ended in
    // time, which also holds for one without a function and for one whose function failed.
    lua.expectAll ({
        { "done = 0 t = Thread ('worker') t:setThreadFunction (function () for i = 1, 1000 do done = done + 1 end end) "
          "return t:startThread(), t:waitForThreadToExit (5000), done, t:isThreadRunning()",
          "true, true, 1000, false" },
        { "t:startThread (7) return t:waitForThreadToExit (5000), done", "true, 2000" },
        { "e = Thread ('empty') return e:startThread(), e:waitForThreadToExit (5000), e:getThreadName()", "true, true, empty" },
        // The thread waits outside Lua until the script notifies it, and polls its exit flag.
        { "woken = nil w = Thread ('waiter') w:setThreadFunction (function () woken = w:wait (5000) while not w:threadShoudExit() do w:wait (1) end end) "
          "w:startThread() Time.waitForMillisecondCounter (Time.getMillisecondCounter() + 50) return 'started'",
          "started" },
        { "w:notify() w:signalThreadShouldExit() return w:waitForThreadToExit (5000), woken", "true, true" },
        { "bad = Thread ('bad') bad:setThreadFunction (function () error ('broken') end) bad:startThread() return bad:waitForThreadToExit (5000)", "true" },
        { "Thread (5)", luaError ("No matching overload found") },
    });

    // The snippet only saw the thread end, so the log is the one place where the error shows. The
    // entries are joined because the search is for a part of a text.
    EXPECT_TRUE (lua.manager.capture.getTexts (LogLuaRuntimeError).joinIntoString ("\n").contains ("broken"));
}

TEST (ZarvoThreadBindings, AProgressWindowThreadRunsThroughTheUserInterface)
{
    LuaSnippetPanel lua;
    bool shown = false;
    ZarvoUserInterface::Dialogs answers;
    // Stands in for the modal progress window: it starts the thread and blocks until it ends, so
    // runThread can finish in a test without a window on screen.
    answers.runWithProgressWindow = [&] (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)
    {
        shown = true;
        thread.startThread (priority);
        return thread.waitForThreadToExit (5000);
    };
    // The handler has to be in place before the snippets run, since they call runThread.
    lua.manager->getUserInterface().setDialogs (answers);

    lua.expectAll ({
        { "steps = 0 p = ThreadWithProgressWindow ('Working', true, true, 1000, 'Stop') "
          "p:setThreadFunction (function () for i = 1, 10 do steps = i p:setProgress (i / 10) p:setStatusMessage ('step ' .. i) end end) "
          "return p:runThread (5), steps",
          "true, 10" },
        { "q = ThreadWithProgressWindow ('Failing', false, false, 1000, '') q:setThreadFunction (function () error ('nope') end) return q:runThread (5)", "true" },
    });

    // Without this check the snippets could pass even if runThread started the thread by itself
    // and went round the user interface.
    EXPECT_TRUE (shown);
    // Unlike the joined search above, this asks for one whole log entry that equals the text.
    EXPECT_TRUE (lua.manager.capture.getTexts (LogError).contains ("ThreadWithProgressWindow function set to run inside thread causes problems [lua runtime error]"));
}

// A panel that closes while its script thread runs stops the thread first: the thread's Lua code
// ends at its next instructions and nothing calls into the closed state.
TEST (ZarvoThreadBindingsStress, PanelsCloseWhileTheirScriptThreadsRun)
{
    for (int round = 0; round < 8; ++round)
    {
        // Held by pointer so that the panel can be destroyed at a chosen moment, in the middle of
        // a round.
        auto lua = std::make_unique<LuaSnippetPanel>();
        // Three ways of being busy at closing time: one thread that does not leave its Lua loop,
        // one that polls its exit flag between short waits, and one that sits in a 60 second wait
        // outside Lua.
        const auto started = lua->run ("count = 0 "
                                       "busy = Thread ('busy') busy:setThreadFunction (function () while true do count = count + 1 end end) "
                                       "polite = Thread ('polite') polite:setThreadFunction (function () while not polite:threadShoudExit() do polite:wait (5) end end) "
                                       "sleeper = Thread ('sleeper') sleeper:setThreadFunction (function () sleeper:wait (60000) end) "
                                       "return busy:startThread(), polite:startThread(), sleeper:startThread()");
        ASSERT_EQ (started, "true, true, true");

        // The message side keeps using the state while the threads run.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ (lua->run ("count = count + 0 return 'ok'"), "ok");

        // Waits 0, 1 or 2 ms in turn, so the close meets the threads at different points.
        juce::Thread::sleep (round % 3);
        lua.reset();
    }
}
