/*
 * Lets Lua scripts make and change sets of integers kept as ranges. The framework class is
 * registered first, because the script class names it as its base.
 */
#include "Bindings/LSparseSet.h"
#include "Foundation/ZarvoLuaConverters.h"

LSparseSet::LSparseSet (const juce::SparseSet<int>& other)
    : juce::SparseSet<int> (other)
{
}

int LSparseSet::get (int index) const noexcept
{
    // The index counts values, not ranges: in a set of 3 to 5, index 2 gives 5 and index 3 gives
    // 0. A 0 can also be a real value of the set.
    return juce::isPositiveAndBelow (index, size()) ? (*this)[index] : 0;
}

void LSparseSet::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using Set = juce::SparseSet<int>;

    module (state)
    [
        class_<Set> ("JSparseSet"),

        class_<LSparseSet, Set> ("SparseSet")
            .def (constructor<>())
            .def (constructor<const Set&>())
            .def ("clear", &Set::clear)
            .def ("isEmpty", &Set::isEmpty)
            .def ("size", &Set::size)
            .def ("contains", &Set::contains)
            .def ("getNumRanges", &Set::getNumRanges)
            .def ("getRange", &Set::getRange)
            .def ("getTotalRange", &Set::getTotalRange)
            .def ("addRange", &Set::addRange)
            .def ("removeRange", &Set::removeRange)
            .def ("invertRange", &Set::invertRange)
            .def ("overlapsRange", &Set::overlapsRange)
            .def ("containsRange", &Set::containsRange)
            .def ("get", &LSparseSet::get)
    ];
}
