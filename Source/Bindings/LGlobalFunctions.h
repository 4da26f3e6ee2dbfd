#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** The global functions of every panel's Lua state (numeric helpers, the C maths functions,
    sleep, the debug prints into the log, text conversions and the key names) and the class juce
    with the two values of pi.
    The object itself is empty: it stands behind the Lua class juce.
*/
class LGlobalFunctions final
{
public:
    LGlobalFunctions() = default;

    /** The key codes 1 to 1023 that have a name, one "code: name" line each. */
    static const juce::String getNativeKeyMapping();

    /** Registers the global functions and the class juce in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LGlobalFunctions)
};
