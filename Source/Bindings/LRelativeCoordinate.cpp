/*
 * Binds the framework's relative coordinate, point and parallelogram to Lua. A text that a script
 * gives to one of their constructors is checked for length and nesting before the framework parses
 * it; the two local subclasses and LRelativeCoordinate share that check. Corners cross between the
 * languages as Lua tables: one helper reads a table into a fixed array of points, the other lets
 * the framework fill such an array and copies it into the table. Input that fails a check is
 * refused with an exception.
 */
#include "Bindings/LRelativeCoordinate.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <array>
#include <functional>
#include <string>

namespace
{
constexpr int maxExpressionLength = 4096;
// Holds for open brackets and for runs of signs, each counted by itself; a depth of exactly 128
// still passes.
constexpr int maxExpressionDepth = 128;

using Corners = std::array<juce::Point<float>, 4>;

// The framework reads (and its resolve members write) three or four corners as an array, past
// the one point object a script can give: a script gives them as a table of points.
Corners cornersOf (const luabind::object& table, size_t count)
{
    if (luabind::type (table) != LUA_TTABLE)
        ZarvoBindingLimits::refuse ("RelativeParallelogram: no corner points: give a table of " + std::to_string (count) + " points");

    // There is room for four points, so the count must not exceed 4. With a count of 3 the last
    // point stays at the origin.
    Corners corners {};

    for (size_t i = 0; i < count; ++i)
    {
        // Lua tables count from 1, so i = 0 reads entry 1. For a missing entry or one of another
        // type this cast gives an empty result instead of throwing, so the message below can name
        // the corner.
        const auto point = luabind::object_cast_nothrow<juce::Point<float>> (table[(int) i + 1]);

        if (! point)
            ZarvoBindingLimits::refuse ("RelativeParallelogram: corner " + std::to_string (i + 1) + " of the table is no point");

        corners[i] = *point;
    }

    // Returned by value: the callers pass data() of the temporary straight to the framework, and
    // it lives until that whole expression is done.
    return corners;
}

// Runs the framework's resolve function on a local array, then copies the first points into the
// script's own table. The table is written only after resolve returns, so an exception from it
// leaves the table as it was. The count must match the number of points that resolve fills in.
void resolveInto (const luabind::object& table, size_t count, const std::function<void (juce::Point<float>*)>& resolve)
{
    if (luabind::type (table) != LUA_TTABLE)
        ZarvoBindingLimits::refuse ("RelativeParallelogram: no corner points: give a table for " + std::to_string (count) + " points");

    Corners corners {};
    resolve (corners.data());
    // A second handle on the same Lua table, not a copy of its entries, so the assignments below
    // reach the script's table.
    luabind::object target (table);

    for (size_t i = 0; i < count; ++i)
        target[(int) i + 1] = corners[i];
}

// The framework's point and parallelogram, made from texts that are checked first.
struct CheckedRelativePoint final : public juce::RelativePoint
{
    using juce::RelativePoint::RelativePoint;

    // Hides the inherited constructor for a text, so that luabind, which creates this type for
    // scripts, cannot reach the parser past the check.
    explicit CheckedRelativePoint (const juce::String& text)
        : juce::RelativePoint (LRelativeCoordinate::checkedExpressionText (text))
    {
    }
};

struct CheckedRelativeParallelogram final : public juce::RelativeParallelogram
{
    using juce::RelativeParallelogram::RelativeParallelogram;

    // Each text is checked on its own, so the length limit holds for one corner and not for the
    // three together.
    CheckedRelativeParallelogram (const juce::String& topLeft, const juce::String& topRight, const juce::String& bottomLeft)
        : juce::RelativeParallelogram (LRelativeCoordinate::checkedExpressionText (topLeft),
                                       LRelativeCoordinate::checkedExpressionText (topRight),
                                       LRelativeCoordinate::checkedExpressionText (bottomLeft))
    {
    }
};
} // namespace

LRelativeCoordinate::LRelativeCoordinate (const juce::Expression& expression)
    : juce::RelativeCoordinate (expression)
{
}

LRelativeCoordinate::LRelativeCoordinate (const juce::RelativeCoordinate& other)
    : juce::RelativeCoordinate (other)
{
}

LRelativeCoordinate::LRelativeCoordinate (double absoluteDistanceFromOrigin)
    : juce::RelativeCoordinate (absoluteDistanceFromOrigin)
{
}

// The check runs while the argument of the base constructor is evaluated, thus before any parsing.
// If it throws, no object comes into being.
LRelativeCoordinate::LRelativeCoordinate (const juce::String& stringVersion)
    : juce::RelativeCoordinate (checkedExpressionText (stringVersion))
{
}

// Returns the reference it was given, so it can wrap an argument in an initialiser list without a
// copy. The caller's text must outlive the use of the result.
const juce::String& LRelativeCoordinate::checkedExpressionText (const juce::String& text)
{
    if (text.length() > maxExpressionLength)
        ZarvoBindingLimits::refuse ("RelativeCoordinate: an expression text is longer than " + std::to_string (maxExpressionLength) + " characters");

    int depth = 0, operators = 0;

    for (auto c : text)
    {
        // Closing brackets do not take the depth below 0. Otherwise three surplus ones at the
        // start would let 131 open brackets count as 128.
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = juce::jmax (0, depth - 1);

        // Signs in a row nest like brackets in the parser.
        operators = (c == '-' || c == '+' || c == '!') ? operators + 1 : (c == ' ' ? operators : 0);

        // In "1 - -2" the run of signs reaches 2, because a space keeps it, and the next digit
        // ends it; in "1-2-3" it never passes 1. The test inside the loop stops at the first
        // character that is too deep.
        if (depth > maxExpressionDepth || operators > maxExpressionDepth)
            ZarvoBindingLimits::refuse ("RelativeCoordinate: an expression text nests deeper than " + std::to_string (maxExpressionDepth) + " levels");
    }

    return text;
}

void LRelativeCoordinate::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Expression;
    using juce::RelativeCoordinate;
    using juce::RelativeParallelogram;
    using juce::RelativePoint;
    using Point = juce::Point<float>;

    // A subclass given to class_ as second argument is the type luabind constructs; a base class
    // given there is the parent, so JRelativeCoordinate must come before RelativeCoordinate. The
    // functions under scope are called without an object and need three corners, which fix the
    // fourth of a parallelogram.
    module (state)
    [
        class_<RelativePoint, CheckedRelativePoint> ("RelativePoint")
            .def (constructor<>())
            .def (constructor<Point>())
            .def (constructor<float, float>())
            .def (constructor<const RelativeCoordinate&, const RelativeCoordinate&>())
            .def (constructor<const juce::String&>())
            .def ("resolve", &RelativePoint::resolve)
            .def ("moveToAbsolute", &RelativePoint::moveToAbsolute)
            .def ("toString", &RelativePoint::toString)
            .def ("isDynamic", &RelativePoint::isDynamic),

        class_<RelativeCoordinate> ("JRelativeCoordinate"),

        class_<LRelativeCoordinate, RelativeCoordinate> ("RelativeCoordinate")
            .def (constructor<const Expression&>())
            .def (constructor<const RelativeCoordinate&>())
            .def (constructor<double>())
            .def (constructor<const juce::String&>())
            .def ("resolve", &RelativeCoordinate::resolve)
            .def ("isRecursive", &RelativeCoordinate::isRecursive)
            .def ("isDynamic", &RelativeCoordinate::isDynamic)
            .def ("moveToAbsolute", &RelativeCoordinate::moveToAbsolute)
            .def ("getExpression", &RelativeCoordinate::getExpression)
            .def ("toString", &RelativeCoordinate::toString),

        class_<RelativeParallelogram, CheckedRelativeParallelogram> ("RelativeParallelogram")
            .def (constructor<>())
            .def (constructor<const juce::Rectangle<float>&>())
            .def (constructor<const RelativePoint&, const RelativePoint&, const RelativePoint&>())
            .def (constructor<const juce::String&, const juce::String&, const juce::String&>())
            .def ("resolveThreePoints", +[] (const RelativeParallelogram& p, const luabind::object& points, Expression::Scope* scope)
                                          { resolveInto (points, 3, [&] (Point* corners) { p.resolveThreePoints (corners, scope); }); })
            .def ("resolveFourCorners", +[] (const RelativeParallelogram& p, const luabind::object& points, Expression::Scope* scope)
                                          { resolveInto (points, 4, [&] (Point* corners) { p.resolveFourCorners (corners, scope); }); })
            .def ("getBounds", &RelativeParallelogram::getBounds)
            .def ("getPath", &RelativeParallelogram::getPath)
            .def ("resetToPerpendicular", &RelativeParallelogram::resetToPerpendicular)
            .scope
            [
                def ("getInternalCoordForPoint", +[] (const luabind::object& corners, Point point)
                                                   { return RelativeParallelogram::getInternalCoordForPoint (cornersOf (corners, 3).data(), point); }),
                def ("getPointForInternalCoord", +[] (const luabind::object& corners, Point point)
                                                   { return RelativeParallelogram::getPointForInternalCoord (cornersOf (corners, 3).data(), point); }),
                def ("getBoundingBox", +[] (const luabind::object& corners) { return RelativeParallelogram::getBoundingBox (cornersOf (corners, 3).data()); })
            ]
    ];
}
