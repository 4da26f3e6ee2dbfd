#pragma once

#include <juce_core/juce_core.h>
#include <luabind/object.hpp>

class ZarvoLuaManager;
class ZarvoRecursiveLock;
struct lua_State;

/** The Lua function of a script thread and the running of it on that thread.

    The function runs in a coroutine of its panel's Lua state, under the panel's method-manager
    lock, so it takes turns with every other use of the state: it frees the lock while it waits
    on its thread and, for a moment, every few milliseconds of computing. While it runs, the Lua object of
    its thread is kept from the collector, and the panel's Lua manager counts the thread in: a
    panel that closes makes the function end at its next instructions and waits for it.
*/
class ZarvoScriptThreadFunction final
{
public:
    ZarvoScriptThreadFunction() = default;

    /** Releases the function; the caller holds the method-manager lock, or the state is closing. */
    ~ZarvoScriptThreadFunction();

    /** Stores the Lua value as the function (any value; a later call replaces it). */
    void setFunction (const luabind::object& newFunction);

    /** Prepares a run that calls the function: counts the thread in with the Lua manager and keeps
        the thread's Lua object (at the index of the calling state's stack) alive. False when no
        function is set, and refused with an exception when the panel is closing. */
    bool prepareRun (lua_State* callingState, int threadObjectIndex);

    /** Calls the function prepared by prepareRun on the calling thread, then counts the thread out.
        A Lua error is caught and its text returned; empty after success and when the closing
        panel ended the code. */
    juce::String run();

    /** Undoes prepareRun when the thread could not start. */
    void cancelRun();

    /** True when a run was prepared and has not ended. */
    bool isPrepared() const noexcept  { return luaManager != nullptr; }

    /** Waits on the thread's event for up to the time, or until the panel closes. Called on the
        script thread itself, it lets other callers use the state while it waits. */
    static bool waitOnThread (lua_State* state, const juce::Thread& thread, int timeOutMilliseconds);

    /** The framework's priority of a script's priority number, 0 (lowest) to 10 (highest) with 5
        the normal priority, as the framework numbered them before its priorities became names. */
    static juce::Thread::Priority priorityFromNumber (int priority) noexcept;

    /** The method-manager lock of the state's panel; refused with an exception for a state that
        no panel made. */
    static ZarvoRecursiveLock& getStateLock (lua_State* state);

private:
    luabind::object function, threadObject;
    ZarvoLuaManager* luaManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoScriptThreadFunction)
};
