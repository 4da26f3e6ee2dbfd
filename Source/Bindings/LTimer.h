#pragma once

#include <juce_events/juce_events.h>
#include <luabind/object.hpp>

struct lua_State;

/** The framework's timer with a Lua function as its callback, which each tick calls on the
    message thread under the panel's method-manager lock. Scripts reach timers that the program
    hands them; no Lua constructor makes one.
*/
class LTimer final : public juce::Timer
{
public:
    LTimer() = default;

    /** Stops the timer and releases the callback; the caller holds the method-manager lock. */
    ~LTimer() override;

    /** Stores the Lua value as the callback; a value that is not a function stops the calls. */
    void setCallback (const luabind::object& function);

    /** Registers "Timer" (the framework's, with this class as its wrapped type) in the state. On
        a timer that is not an LTimer, setCallback stores nothing. */
    static void wrapForLua (lua_State* state);

private:
    void timerCallback() override;

    luabind::object callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LTimer)
};
