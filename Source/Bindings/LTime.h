#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** The framework's time with its milliseconds as a Lua number. It adds no data: its member
    works on any framework time, to which it lends it.
*/
class LTime final : public juce::Time
{
public:
    using juce::Time::Time;

    /** Milliseconds since 1970 as a Lua number. Lent to every framework time as its member. */
    static double toMilliseconds (const juce::Time& time) noexcept;

    /** Registers "Ltime" and "Time" in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LTime)
};
