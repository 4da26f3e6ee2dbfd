#pragma once

#include "Foundation/ZarvoLuabind.h"

#include <juce_events/juce_events.h>
#include <functional>
#include <map>

class ZarvoLuaMethodManager;
class ZarvoRecursiveLock;

/** Numbered timers for a panel's scripts, reached in Lua as the global "timer": a script stores a
    function under a timer id, and each tick of that timer calls it on the message thread with the
    id. A function that fails is switched off with an alert; its timer keeps running.
*/
class ZarvoLuaMultiTimer final : private juce::MultiTimer
{
public:
    /** Shows the alert of a failed function; message thread. */
    using AlertFunction = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Makes the timers of a Lua state; every call into it holds the method manager's lock (and
        is skipped while the debugger keeps another thread paused, see ZarvoLuaMethodManager::ScopedEntry). */
    ZarvoLuaMultiTimer (lua_State* state, ZarvoLuaMethodManager& methodManager);

    /** Stops every timer and releases the stored functions. */
    ~ZarvoLuaMultiTimer() override;

    /** Stores the function for the id, replacing an earlier one and enabling it again. */
    void setCallback (int timerId, const luabind::object& function);

    /** Starts the timer (restarting it when it runs). */
    void startTimer (int timerId, int intervalMs);

    /** Stops the timer. */
    void stopTimer (int timerId);

    /** True when a function is stored for the id, enabled or not. */
    bool isRegistered (int timerId) const;

    /** True while the timer runs. */
    bool isTimerRunning (int timerId) const;

    /** Returns the timer's interval in milliseconds, 0 when it does not run. */
    int getTimerInterval (int timerId) const;

    /** Replaces how the alert of a failed function is shown; an empty function restores the alert window. */
    void setAlertFunction (AlertFunction function)  { alertFunction = std::move (function); }

    /** Registers the Lua class "ZarvoLuaMultiTimer". */
    static void wrapForLua (lua_State* state);

private:
    struct Callback
    {
        bool enabled = true;
        luabind::object function;
    };

    void timerCallback (int timerId) override;

    lua_State* luaState;
    ZarvoLuaMethodManager& methods;
    ZarvoRecursiveLock& lock;
    std::map<int, Callback> callbacks;
    AlertFunction alertFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMultiTimer)
};
