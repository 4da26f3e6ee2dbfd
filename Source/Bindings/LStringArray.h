#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** Lends the framework's string array the member get, which checks its index. It adds no data:
    the framework class declares it as its base, so get runs on any framework string array.
*/
class LStringArray final : public juce::StringArray
{
public:
    LStringArray() = default;

    /** The element at the index, or an empty text when the index is outside the array. */
    juce::String get (int index) const;

    /** Registers StringArray with LStringArray, StringRef, StringPairArray, CharPointer_UTF8 and
        String in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LStringArray)
};
