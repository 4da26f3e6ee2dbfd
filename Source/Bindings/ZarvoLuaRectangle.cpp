/*
 * Lets scripts read, change and combine integer rectangles through free functions that luabind
 * registers as methods. An operation that yields an area widens the four ints to 64 bits, runs the
 * framework's operation on them and narrows the result, which either replaces the rectangle's
 * value or becomes a new object. Narrowing comes before any assignment, so an operation refused
 * for its range leaves the rectangle as it was. The comparisons also run on the wide form but have
 * nothing to narrow.
 */
#include "Bindings/ZarvoLuaRectangle.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <limits>

namespace ZarvoLuaRectangleMembers
{
using R = ZarvoLuaRectangle;
using Wide = juce::Rectangle<juce::int64>;

// Every operation works on 64-bit numbers, which no sum of two ints overflows; a result whose
// edges an int cannot hold ends the call with a Lua error instead of wrapping round.
juce::Rectangle<int> narrowed (const Wide& area)
{
    // Both limits belong to the range: -2147483648 and 2147483647 still fit.
    const auto fits = [] (juce::int64 v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); };

    // The right and bottom edges are tested besides the four stored numbers, since these can fit
    // while their sum does not: x 2000000000 with width 1000000000 has its right edge at
    // 3000000000.
    if (! (fits (area.getX()) && fits (area.getY()) && fits (area.getWidth()) && fits (area.getHeight())
           && fits (area.getRight()) && fits (area.getBottom())))
        ZarvoBindingLimits::refuse ("ZarvoLuaRectangle: the edges of " + area.toString().toStdString() + " lie beyond the range of an int");

    return { (int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight() };
}

// Widens each number before any arithmetic, so no edge is ever added up in int.
Wide wide (const R& r)
{
    const auto& area = r.get();
    return { (juce::int64) area.getX(), (juce::int64) area.getY(), (juce::int64) area.getWidth(), (juce::int64) area.getHeight() };
}

// For operations that alter the rectangle in place. The change is made to a wide copy, and the
// assignment is reached only when narrowed has accepted the result.
template <typename Change>
void change (R& r, Change&& changeArea)
{
    auto area = wide (r);
    changeArea (area);
    r.get() = narrowed (area);
}

// For operations that leave r alone: the callable returns the new area, which goes into an object
// of its own.
template <typename Make>
R make (const R& r, Make&& makeArea)
{
    return R (narrowed (makeArea (wide (r))));
}

int getX (const R& r)               { return r.get().getX(); }
int getY (const R& r)               { return r.get().getY(); }
int getWidth (const R& r)           { return r.get().getWidth(); }
int getHeight (const R& r)          { return r.get().getHeight(); }
// Added in 64 bits before the cast. For an area that has passed narrowed, the edge is known to fit
// an int.
int getRight (const R& r)           { return (int) wide (r).getRight(); }
int getBottom (const R& r)          { return (int) wide (r).getBottom(); }
// Half the width is a whole-number division: x 10 with width 5 has its centre at 12.
int getCentreX (const R& r)         { return (int) wide (r).getCentreX(); }
int getCentreY (const R& r)         { return (int) wide (r).getCentreY(); }

// Moves the rectangle and keeps its size. The int arguments widen when they are passed to the
// 64-bit rectangle.
void setPosition (R& r, int x, int y)                         { change (r, [&] (Wide& a) { a.setPosition (x, y); }); }
R withPosition (const R& r, int x, int y)                     { return make (r, [&] (const Wide& a) { return a.withPosition (x, y); }); }
void setSize (R& r, int width, int height)                    { change (r, [&] (Wide& a) { a.setSize (width, height); }); }
void setBounds (R& r, int x, int y, int width, int height)    { change (r, [&] (Wide& a) { a.setBounds (x, y, width, height); }); }
// Moves the whole rectangle and keeps the width, unlike setLeft, which keeps the right edge.
void setX (R& r, int x)                                       { change (r, [&] (Wide& a) { a.setX (x); }); }
void setY (R& r, int y)                                       { change (r, [&] (Wide& a) { a.setY (y); }); }
void setWidth (R& r, int width)                               { change (r, [&] (Wide& a) { a.setWidth (width); }); }
void setHeight (R& r, int height)                             { change (r, [&] (Wide& a) { a.setHeight (height); }); }
R withX (const R& r, int x)                                   { return make (r, [&] (const Wide& a) { return a.withX (x); }); }
R withY (const R& r, int y)                                   { return make (r, [&] (const Wide& a) { return a.withY (y); }); }
R withWidth (const R& r, int width)                           { return make (r, [&] (const Wide& a) { return a.withWidth (width); }); }
R withHeight (const R& r, int height)                         { return make (r, [&] (const Wide& a) { return a.withHeight (height); }); }
// The four edge versions keep the opposite edge and so change the size: y 10 with height 20 and a
// new top of 15 gives height 15.
R withTop (const R& r, int top)                               { return make (r, [&] (const Wide& a) { return a.withTop (top); }); }
R withBottom (const R& r, int bottom)                         { return make (r, [&] (const Wide& a) { return a.withBottom (bottom); }); }
R withLeft (const R& r, int left)                             { return make (r, [&] (const Wide& a) { return a.withLeft (left); }); }
R withRight (const R& r, int right)                           { return make (r, [&] (const Wide& a) { return a.withRight (right); }); }
// With x 10 and width 20, a left of 15 gives width 15. A left of 40 lies past the right edge, so
// the rectangle moves there with width 0.
void setLeft (R& r, int left)                                 { change (r, [&] (Wide& a) { a.setLeft (left); }); }
void setTop (R& r, int top)                                   { change (r, [&] (Wide& a) { a.setTop (top); }); }
// With x 10 and width 20, a right of 25 gives width 15. A right of 5 lies before the left edge and
// pulls x to 5 with width 0.
void setRight (R& r, int right)                               { change (r, [&] (Wide& a) { a.setRight (right); }); }
void setBottom (R& r, int bottom)                             { change (r, [&] (Wide& a) { a.setBottom (bottom); }); }
// An x of 2147483640 moved by 10 would be 2147483650, which narrowed refuses, so the rectangle
// stays where it was.
void translate (R& r, int dx, int dy)                         { change (r, [&] (Wide& a) { a.translate (dx, dy); }); }
R translated (const R& r, int dx, int dy)                     { return make (r, [&] (const Wide& a) { return a.translated (dx, dy); }); }
// Each side moves by the full amount, so the size changes by twice as much: x 10 with width 20,
// expanded by 5, becomes x 5 with width 30. The doubling is done in 64 bits.
void expand (R& r, int dx, int dy)                            { change (r, [&] (Wide& a) { a.expand (dx, dy); }); }
// The opposite of expand, with the size stopping at 0: x 10 with width 20, reduced by 15, becomes
// x 25 with width 0.
void reduce (R& r, int dx, int dy)                            { change (r, [&] (Wide& a) { a.reduce (dx, dy); }); }
// The left and top edges count as inside, the right and bottom ones do not: x 10 with width 20
// contains 10 to 29.
bool containsPoint (const R& r, int x, int y)                 { return wide (r).contains ((juce::int64) x, (juce::int64) y); }
bool containsRectangle (const R& r, const R& other)           { return wide (r).contains (wide (other)); }
// Sharing only an edge is no intersection, and an empty rectangle intersects nothing.
bool intersects (const R& r, const R& other)                  { return wide (r).intersects (wide (other)); }
// Rectangles that lie apart give 0, 0, 0, 0.
R getIntersection (const R& r, const R& other)                { return make (r, [&] (const Wide& a) { return a.getIntersection (wide (other)); }); }
// An empty rectangle adds nothing to the union. The span can outgrow an int though both inputs
// fit: from -2000000000 to 2000000000 the width is 4000000000, which is refused.
R getUnion (const R& r, const R& other)                       { return make (r, [&] (const Wide& a) { return a.getUnion (wide (other)); }); }
juce::String toString (const R& r)                            { return r.get().toString(); }

// Joins the two only when the result is again a rectangle: 0, 0, 10, 5 with 0, 5, 10, 5 below it
// becomes 0, 0, 10, 10 and gives true. Otherwise the area stays the same and the result is false.
bool enlargeIfAdjacent (R& r, const R& other)
{
    auto area = wide (r);
    const auto changed = area.enlargeIfAdjacent (wide (other));
    r.get() = narrowed (area);
    return changed;
}

// Cuts off the part covered by the other rectangle if what remains is a rectangle: 0, 0, 10, 10
// against 6, 0, 10, 10 becomes 0, 0, 6, 10. Full cover changes nothing and gives false.
bool reduceIfPartlyContainedIn (R& r, const R& other)
{
    auto area = wide (r);
    const auto changed = area.reduceIfPartlyContainedIn (wide (other));
    r.get() = narrowed (area);
    return changed;
}
} // namespace ZarvoLuaRectangleMembers

int ZarvoLuaRectangle::getAspectRatio() const noexcept
{
    // The division drops the fraction: 300 by 200 gives 1 and 200 by 300 gives 0, so a result of 0
    // does not by itself mean that there is no height.
    return rectangle.getHeight() != 0 ? rectangle.getWidth() / rectangle.getHeight() : 0;
}

void ZarvoLuaRectangle::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using namespace ZarvoLuaRectangleMembers;

    // The free functions take the rectangle as their first parameter, which luabind fills with the
    // object the script calls them on. The two forms of contains have different C++ names, so
    // neither needs a cast; the script's arguments decide between them.
    module (state)
    [
        class_<ZarvoLuaRectangle> ("ZarvoLuaRectangle")
            .def ("getX", &getX)
            .def ("getY", &getY)
            .def ("getWidth", &getWidth)
            .def ("getHeight", &getHeight)
            .def ("getRight", &getRight)
            .def ("getBottom", &getBottom)
            .def ("getCentreX", &getCentreX)
            .def ("getCentreY", &getCentreY)
            .def ("getAspectRatio", &ZarvoLuaRectangle::getAspectRatio)
            .def ("setPosition", &setPosition)
            .def ("withPosition", &withPosition)
            .def ("setSize", &setSize)
            .def ("setBounds", &setBounds)
            .def ("setX", &setX)
            .def ("setY", &setY)
            .def ("setWidth", &setWidth)
            .def ("setHeight", &setHeight)
            .def ("withX", &withX)
            .def ("withY", &withY)
            .def ("withWidth", &withWidth)
            .def ("withHeight", &withHeight)
            .def ("withTop", &withTop)
            .def ("withBottom", &withBottom)
            .def ("withLeft", &withLeft)
            .def ("withRight", &withRight)
            .def ("setLeft", &setLeft)
            .def ("setTop", &setTop)
            .def ("setRight", &setRight)
            .def ("setBottom", &setBottom)
            .def ("translate", &translate)
            .def ("translated", &translated)
            .def ("expand", &expand)
            .def ("reduce", &reduce)
            .def ("contains", &containsPoint)
            .def ("contains", &containsRectangle)
            .def ("intersects", &intersects)
            .def ("getIntersection", &getIntersection)
            .def ("getUnion", &getUnion)
            .def ("enlargeIfAdjacent", &enlargeIfAdjacent)
            .def ("reduceIfPartlyContainedIn", &reduceIfPartlyContainedIn)
            .def ("toString", &toString)
    ];
}
