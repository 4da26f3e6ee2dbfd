#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** The framework's big integer as scripts make it: the class that Lua's BigInteger constructors
    create, with every member of the framework class bound on it. It adds no data, so a framework
    big integer can stand wherever one is expected.
*/
class LBigInteger final : public juce::BigInteger
{
public:
    /** Makes zero. */
    LBigInteger() = default;

    /** Makes the integer's value. */
    explicit LBigInteger (int value);

    /** Registers BigInteger, and the framework class as JUCEBigInteger, in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LBigInteger)
};
