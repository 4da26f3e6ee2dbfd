/*
 * Checks timers that a script sets up, with the message loop really running, because the callbacks
 * come only while it is pumped. One timer counts its ticks, one fails on its first call and one
 * has no function; the script leaves its results in globals, which luaNumber reads.
 */
#include "Lua/ZarvoLuaMultiTimer.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// A global that is missing or not a number reads as 0, so a test can poll one that no callback has
// set yet.
double luaNumber (ZarvoPanel& panel, const char* name)
{
    auto* state = panel.getLuaManager()->getLuaState();
    lua_getglobal (state, name);
    const auto value = lua_isnumber (state, -1) ? (double) lua_tonumber (state, -1) : 0.0;
    lua_pop (state, 1);
    return value;
}
} // namespace

TEST (ZarvoLuaMultiTimer, TimersCallTheirFunctionsAndAFailingOneIsSwitchedOffWhileTheTimerRuns)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);
    juce::StringArray alerts;
    panel->getMultiTimer()->setAlertFunction ([&] (const juce::String& title, const juce::String& message) { alerts.add (title + "|" + message); });
    auto& lua = *panel->getLuaManager();

    // Timer 3 is started without a function and so does not count as registered. The answer is
    // turned into 1 or 0 because luaNumber reads numbers only.
    ASSERT_TRUE (lua.runCode ("timer:startTimer (3, 5)\n"
                              "registeredBefore = timer:isRegistered (3) and 1 or 0\n"
                              "timer:setCallback (1, function (id) ticks = (ticks or 0) + id end)\n"
                              "timer:startTimer (1, 5)\n"
                              "timer:setCallback (2, function (id) fails = (fails or 0) + 1; error ('boom') end)\n"
                              "timer:startTimer (2, 5)"));

    // Each tick adds the id, 1, so a value of 3 means three ticks.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return luaNumber (*panel, "ticks") >= 3; }, 3000));
    // Another 60 ms is about twelve intervals of 5 ms, enough for the failing function to be
    // called again if it were still on.
    runMessageLoopFor (60);

    EXPECT_EQ (luaNumber (*panel, "registeredBefore"), 0.0);
    EXPECT_EQ (luaNumber (*panel, "fails"), 1.0);
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Timer callback error, timer id that failed was: 2|")) << alerts[0];
    EXPECT_TRUE (alerts[0].contains ("boom")) << alerts[0];
    EXPECT_TRUE (alerts[0].endsWith ("\n\nCallback disabled")) << alerts[0];

    auto* timer = panel->getMultiTimer();
    // Only the function is switched off. The timer runs on, so the new function set below is
    // called without another startTimer.
    EXPECT_TRUE (timer->isTimerRunning (2));
    EXPECT_TRUE (timer->isRegistered (2));

    ASSERT_TRUE (lua.runCode ("timer:setCallback (2, function (id) fixed = id end)\n"
                              "timer:stopTimer (1)\n"
                              "stoppedInterval = timer:getTimerInterval (1)"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return luaNumber (*panel, "fixed") == 2.0; }, 3000));
    EXPECT_EQ (luaNumber (*panel, "stoppedInterval"), 0.0);
    EXPECT_EQ (timer->getTimerInterval (2), 5);
}
