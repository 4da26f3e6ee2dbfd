#pragma once

#include <juce_core/juce_core.h>

struct lua_State;

/** The framework's sparse set of integers as scripts make it, with element access that checks its
    index. It adds no data to the framework class.
*/
class LSparseSet final : public juce::SparseSet<int>
{
public:
    /** Makes an empty set. */
    LSparseSet() = default;

    /** Makes a copy of the other set. */
    LSparseSet (const juce::SparseSet<int>& other);

    /** The index-th value of the set in rising order, 0 when the index is outside the set. */
    int get (int index) const noexcept;

    /** Registers SparseSet, and the framework class as JSparseSet, in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LSparseSet)
};
