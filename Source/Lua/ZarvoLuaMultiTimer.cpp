/*
 * Calls stored Lua functions on timer ticks. setCallback puts a function in the map, startTimer
 * sets the ticks going, and timerCallback looks up the id on a tick and calls its function in
 * protected mode. Storing and starting are independent, so a tick whose id has no enabled function
 * does nothing. The map is used under the method manager's lock, while starting, stopping and
 * querying a timer go straight to juce::MultiTimer.
 */
#include "Lua/ZarvoLuaMultiTimer.h"

#include "Foundation/ZarvoUtilities.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

ZarvoLuaMultiTimer::ZarvoLuaMultiTimer (lua_State* state, ZarvoLuaMethodManager& methodManager)
    : luaState (state),
      methods (methodManager),
      lock (methodManager.getLock())
{
}

ZarvoLuaMultiTimer::~ZarvoLuaMultiTimer()
{
    // Releasing a luabind::object drops a reference inside the Lua state, so the state must still
    // be open here.
    const ZarvoRecursiveLock::ScopedLockType scopedLock (lock);
    callbacks.clear();
}

void ZarvoLuaMultiTimer::setCallback (int timerId, const luabind::object& function)
{
    const ZarvoRecursiveLock::ScopedLockType scopedLock (lock);
    // The new entry is enabled, so storing a function again revives an id whose last one failed.
    callbacks[timerId] = { true, function };
}

void ZarvoLuaMultiTimer::startTimer (int timerId, int intervalMs)
{
    juce::MultiTimer::startTimer (timerId, intervalMs);
}

void ZarvoLuaMultiTimer::stopTimer (int timerId)
{
    juce::MultiTimer::stopTimer (timerId);
}

bool ZarvoLuaMultiTimer::isRegistered (int timerId) const
{
    const ZarvoRecursiveLock::ScopedLockType scopedLock (lock);
    return callbacks.count (timerId) > 0;
}

bool ZarvoLuaMultiTimer::isTimerRunning (int timerId) const
{
    return juce::MultiTimer::isTimerRunning (timerId);
}

int ZarvoLuaMultiTimer::getTimerInterval (int timerId) const
{
    return juce::MultiTimer::getTimerInterval (timerId);
}

void ZarvoLuaMultiTimer::timerCallback (int timerId)
{
    juce::String luaMessage;

    {
        const ZarvoLuaMethodManager::ScopedEntry entry (methods, "a timer callback");

        if (! entry.isEntered())
            return;

        const auto found = callbacks.find (timerId);

        if (found == callbacks.end() || ! found->second.enabled)
            return;

        const auto top = lua_gettop (luaState);
        // The handler lands at top + 1, the function at top + 2 and the id at top + 3; with top 0,
        // the handler index given to lua_pcall is 1.
        lua_pushcfunction (luaState, add_file_and_line);
        found->second.function.push (luaState);
        lua_pushinteger (luaState, timerId);

        if (lua_pcall (luaState, 1, 0, top + 1) == 0)
        {
            lua_settop (luaState, top);
            return;
        }

        // The text is copied before lua_settop pops the error value, as Lua may then collect the
        // string. A thrown table gives "(error object is a table value)".
        luaMessage = lua_isstring (luaState, -1) ? juce::String::fromUTF8 (lua_tostring (luaState, -1))
                                                 : juce::String ("(error object is a ") + luaL_typename (luaState, -1) + " value)";
        lua_settop (luaState, top);
        found->second.enabled = false;
    }

    const auto title = "Timer callback error, timer id that failed was: " + juce::String (timerId);
    const auto message = "lua runtime error\n" + luaMessage + "\n\nCallback disabled";

    // The locked scope has ended, so the alert does not hold up other users of the Lua state.
    if (alertFunction)
        alertFunction (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void ZarvoLuaMultiTimer::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoLuaMultiTimer> ("ZarvoLuaMultiTimer")
            .def ("setCallback", &ZarvoLuaMultiTimer::setCallback)
            .def ("startTimer", &ZarvoLuaMultiTimer::startTimer)
            .def ("isRegistered", &ZarvoLuaMultiTimer::isRegistered)
            .def ("stopTimer", &ZarvoLuaMultiTimer::stopTimer)
            .def ("isTimerRunning", &ZarvoLuaMultiTimer::isTimerRunning)
            .def ("getTimerInterval", &ZarvoLuaMultiTimer::getTimerInterval)
    ];
}
