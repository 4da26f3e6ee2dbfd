#include "Bindings/ZarvoScriptThreadFunction.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"

namespace
{
constexpr int instructionsBetweenChecks = 1000;
constexpr juce::uint32 millisecondsBetweenTurns = 10;

// The script thread whose run is on the calling thread, if any, and when it last let the
// panel's other callers take their turn.
thread_local const juce::Thread* runningScriptThread = nullptr;
thread_local juce::uint32 lastTurnGiven = 0;

// Runs between the script thread's instructions, where Lua itself would let other threads in:
// ends the Lua code once the panel closes, and now and then frees the lock for a moment, so a
// script that computes for long does not shut the message thread out of the state.
void checkBetweenInstructions (lua_State* state, lua_Debug*)
{
    auto* manager = ZarvoLuaManager::fromState (state);

    if (manager != nullptr && ! manager->isClosing())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now - lastTurnGiven < millisecondsBetweenTurns)
            return;

        {
            const ZarvoRecursiveLock::ScopedUnlockType unlock (manager->getMethodManager().getLock());
            juce::Thread::sleep (1);
        }

        lastTurnGiven = juce::Time::getMillisecondCounter();

        if (! manager->isClosing())
            return;
    }

    luaL_error (state, "the panel closed while its script thread ran");
}
} // namespace

ZarvoScriptThreadFunction::~ZarvoScriptThreadFunction() = default;

void ZarvoScriptThreadFunction::setFunction (const luabind::object& newFunction)
{
    function = newFunction;
}

bool ZarvoScriptThreadFunction::prepareRun (lua_State* callingState, int threadObjectIndex)
{
    if (! function.is_valid() || isPrepared())
        return false;

    auto* manager = ZarvoLuaManager::fromState (callingState);

    if (manager == nullptr || ! manager->addScriptThread())
        ZarvoBindingLimits::refuse ("Thread: the panel's Lua state is closing");

    lua_pushvalue (callingState, threadObjectIndex);
    threadObject = luabind::object (luabind::from_stack (callingState, -1));
    lua_pop (callingState, 1);
    luaManager = manager;
    return true;
}

void ZarvoScriptThreadFunction::cancelRun()
{
    if (auto* manager = std::exchange (luaManager, nullptr))
    {
        threadObject = luabind::object();
        manager->removeScriptThread();
    }
}

juce::String ZarvoScriptThreadFunction::run()
{
    auto* manager = luaManager;
    jassert (manager != nullptr);
    juce::String error;

    {
        const ZarvoRecursiveLock::ScopedLockType lock (manager->getMethodManager().getLock());
        auto* state = manager->getLuaState();

        // A coroutine of its own gives the thread a stack on which no other caller's calls sit
        // while it waits outside Lua; the registry keeps it from the collector meanwhile.
        auto* coroutine = lua_newthread (state);
        const auto coroutineReference = luaL_ref (state, LUA_REGISTRYINDEX);
        lua_sethook (coroutine, checkBetweenInstructions, LUA_MASKCOUNT, instructionsBetweenChecks);
        lastTurnGiven = juce::Time::getMillisecondCounter();
        function.push (coroutine);
        const juce::ScopedValueSetter<const juce::Thread*> running (runningScriptThread, juce::Thread::getCurrentThread());

        if (lua_pcall (coroutine, 0, 0, 0) != 0)
        {
            error = lua_isstring (coroutine, -1) ? juce::String::fromUTF8 (lua_tostring (coroutine, -1))
                                                 : juce::String ("(error object is a ") + luaL_typename (coroutine, -1) + " value)";
            lua_pop (coroutine, 1);
        }

        luaL_unref (state, LUA_REGISTRYINDEX, coroutineReference);
        luaManager = nullptr;
        threadObject = luabind::object();
    }

    // Code that a closing panel ended has nothing to report.
    const auto endedByClosing = manager->isClosing();
    manager->removeScriptThread();
    return endedByClosing ? juce::String() : error;
}

bool ZarvoScriptThreadFunction::waitOnThread (lua_State* state, const juce::Thread& thread, int timeOutMilliseconds)
{
    auto* manager = ZarvoLuaManager::fromState (state);

    if (runningScriptThread != &thread || manager == nullptr)
        return thread.wait (timeOutMilliseconds);

    // The script thread holds the lock once, for its run, and waits outside Lua: others may use
    // the state meanwhile. It waits in slices, so a closing panel does not wait for it long.
    const ZarvoRecursiveLock::ScopedUnlockType unlock (manager->getMethodManager().getLock());
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, timeOutMilliseconds);

    while (! manager->isClosing())
    {
        const auto remaining = timeOutMilliseconds < 0 ? 50.0 : juce::jmin (50.0, deadline - juce::Time::getMillisecondCounterHiRes());

        if (remaining <= 0.0)
            return false;

        if (thread.wait ((int) std::ceil (remaining)))
            return true;
    }

    return false;
}

juce::Thread::Priority ZarvoScriptThreadFunction::priorityFromNumber (int priority) noexcept
{
    using Priority = juce::Thread::Priority;

    if (priority <= 1)  return Priority::background;
    if (priority <= 4)  return Priority::low;
    if (priority <= 6)  return Priority::normal;
    if (priority <= 8)  return Priority::high;
    return Priority::highest;
}

ZarvoRecursiveLock& ZarvoScriptThreadFunction::getStateLock (lua_State* state)
{
    auto* manager = ZarvoLuaManager::fromState (state);

    if (manager == nullptr)
        ZarvoBindingLimits::refuse ("this Lua state belongs to no panel");

    return manager->getMethodManager().getLock();
}
