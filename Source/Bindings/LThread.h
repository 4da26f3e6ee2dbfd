#pragma once

#include "Bindings/ZarvoScriptThreadFunction.h"

struct lua_State;

/** The framework's thread as scripts make it: its work is a Lua function, which runs on the
    thread in turns with the panel's other uses of its Lua state.
*/
class LThread final : public juce::Thread
{
public:
    /** Makes a thread of the name, not yet running. */
    explicit LThread (const juce::String& threadName);

    /** Stops the thread; by then it runs no Lua (a running thread is never collected, and a
        closing panel stops its threads first). */
    ~LThread() override;

    /** Stores the Lua value as the thread function. */
    void setThreadFunction (const luabind::object& function)  { threadFunction.setFunction (function); }

    /** Starts the thread at the priority (0 to 10) unless it runs; the thread's Lua object is the
        value at the index of the calling state's stack. A thread without function starts and
        ends without calling Lua. */
    bool startFromLua (lua_State* callingState, int threadObjectIndex, int priority);

    /** Registers "CriticalSection", "ScopedLock", "ScopedTryLock", "ScopedUnlock" and "Thread"
        in the state. */
    static void wrapForLua (lua_State* state);

private:
    void run() override;

    ZarvoScriptThreadFunction threadFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LThread)
};
