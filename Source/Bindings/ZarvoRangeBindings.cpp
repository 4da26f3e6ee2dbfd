/*
 * Binds the framework's integer range to Lua. The set methods change the range itself; the with
 * and movedTo methods return a new one.
 */
#include "Bindings/ZarvoRangeBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

void ZarvoRangeBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using Range = juce::Range<int>;

    // The end is not part of the range: Range (2, 5) has length 3 and contains 4 but not 5,
    // although clipValue (9) gives 5. On that range setStart (7) gives 7 to 7, while
    // movedToStartAt (7) keeps the length and gives 7 to 10. The casts choose one overload each.
    module (state)
    [
        class_<Range> ("Range")
            .def (constructor<>())
            .def (constructor<const Range&>())
            .def (constructor<int, int>())
            .def ("getStart", &Range::getStart)
            .def ("getLength", &Range::getLength)
            .def ("getEnd", &Range::getEnd)
            .def ("isEmpty", &Range::isEmpty)
            .def ("setStart", &Range::setStart)
            .def ("withStart", &Range::withStart)
            .def ("movedToStartAt", &Range::movedToStartAt)
            .def ("setEnd", &Range::setEnd)
            .def ("withEnd", &Range::withEnd)
            .def ("movedToEndAt", &Range::movedToEndAt)
            .def ("setLength", &Range::setLength)
            .def ("withLength", &Range::withLength)
            .def ("clipValue", &Range::clipValue)
            .def ("intersects", &Range::intersects)
            .def ("getIntersectionWith", &Range::getIntersectionWith)
            .def ("getUnionWith", static_cast<Range (Range::*) (Range) const noexcept> (&Range::getUnionWith))
            .def ("constrainRange", &Range::constrainRange)
            .def ("contains", static_cast<bool (Range::*) (int) const noexcept> (&Range::contains))
            .def ("contains", static_cast<bool (Range::*) (Range) const noexcept> (&Range::contains))
    ];
}
