/*
 * Calls a script's Lua function on every timer tick for which the method manager grants entry. The
 * stored callback also supplies the Lua state, from which each tick finds the manager. A failing
 * function is logged and the timer keeps running.
 */
#include "Bindings/LTimer.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaStackGuard.h"

LTimer::~LTimer()
{
    // Stopped here because the base destructor runs only after the callback member is gone.
    stopTimer();
}

void LTimer::setCallback (const luabind::object& function)
{
    callback = function;
}

void LTimer::timerCallback()
{
    auto* state = callback.interpreter();

    if (state == nullptr || luabind::type (callback) != LUA_TFUNCTION)
        return;

    auto* manager = ZarvoLuaManager::fromState (state);

    if (manager == nullptr)
        return;

    const ZarvoLuaMethodManager::ScopedEntry entry (manager->getMethodManager(), "a script timer");

    // The tick is dropped, not queued; the next one tries again.
    if (! entry.isEntered())
        return;

    // Removes the error message that a failed call leaves, so repeated failures do not fill the
    // Lua stack.
    const ZarvoLuaStackGuard guard (state);
    callback.push (state);

    if (lua_pcall (state, 0, 0, 0) != 0)
        ZarvoLog::logToGlobal ("Timer callback failed [" + juce::String::fromUTF8 (lua_isstring (state, -1) ? lua_tostring (state, -1) : "") + "]",
                               LogLuaRuntimeError);
}

void LTimer::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Timer;

    module (state)
    [
        class_<Timer, LTimer> ("Timer")
            .def ("setCallback", +[] (Timer& timer, const luabind::object& function)
                                   {
                                       if (auto* luaTimer = dynamic_cast<LTimer*> (&timer))
                                           luaTimer->setCallback (function);
                                   })
            .def ("startTimer", &Timer::startTimer)
            .def ("stopTimer", &Timer::stopTimer)
            .def ("isTimerRunning", &Timer::isTimerRunning)
            .def ("getTimerInterval", &Timer::getTimerInterval)
    ];
}
