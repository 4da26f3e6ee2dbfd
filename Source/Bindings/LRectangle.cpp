/*
 * Binds the framework's integer and floating rectangles, and its rectangle placement, to Lua
 * through luabind. Both rectangle classes pass through one template, so a member added there
 * reaches scripts for both value types. The registering function builds the two class descriptions
 * with their constructors, lets the template fill them, and hands them last to the module list,
 * which enters them in the Lua state. The conversion from a floating to an integer rectangle is
 * added to the floating class alone.
 */
#include "Bindings/LRectangle.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <cmath>

namespace
{
// The members of the framework's rectangle of one value type, as both Lua rectangle classes
// have them. The static functions of the framework sit among the members without an object.
template <typename ValueType, typename LuaClass>
LuaClass& addRectangleMembers (LuaClass& luaClass)
{
    using namespace luabind;
    using R = juce::Rectangle<ValueType>;
    using P = juce::Point<ValueType>;
    using V = ValueType;

    // Where the framework has several functions of one name, a lambda for each signature replaces
    // the member pointer, which would be ambiguous. The unary plus turns the lambda into a plain
    // function pointer, from which luabind reads the argument types.
    luaClass
        .def ("isEmpty", &R::isEmpty)
        .def ("getX", &R::getX)
        .def ("getY", &R::getY)
        .def ("getWidth", &R::getWidth)
        .def ("getHeight", &R::getHeight)
        .def ("getRight", &R::getRight)
        .def ("getBottom", &R::getBottom)
        .def ("getCentreX", &R::getCentreX)
        .def ("getCentreY", &R::getCentreY)
        .def ("getCentre", &R::getCentre)
        .def ("getAspectRatio", +[] (const R& r, bool widthOverHeight) -> V
              {
                  // A side of zero gives 0 instead of a division by zero.
                  const auto divisor = widthOverHeight ? r.getHeight() : r.getWidth();
                  // The ratio has the rectangle's value type, so the integer class divides whole
                  // numbers: 300 by 200 gives 1, and 200 by 300 gives 0, the same answer as for a
                  // side of zero.
                  return divisor == V() ? V() : r.getAspectRatio (widthOverHeight);
              })
        .def ("getPosition", &R::getPosition)
        .def ("setPosition", +[] (R& r, P p) { r.setPosition (p); })
        .def ("setPosition", +[] (R& r, V x, V y) { r.setPosition (x, y); })
        .def ("getTopLeft", &R::getTopLeft)
        .def ("getTopRight", &R::getTopRight)
        .def ("getBottomLeft", &R::getBottomLeft)
        .def ("getBottomRight", &R::getBottomRight)
        .def ("setSize", &R::setSize)
        .def ("setBounds", &R::setBounds)
        .def ("setX", &R::setX)
        .def ("setY", &R::setY)
        .def ("setWidth", &R::setWidth)
        .def ("setHeight", &R::setHeight)
        .def ("withX", &R::withX)
        .def ("withY", &R::withY)
        .def ("withPosition", +[] (const R& r, P p) { return r.withPosition (p); })
        .def ("withPosition", +[] (const R& r, V x, V y) { return r.withPosition (x, y); })
        .def ("withZeroOrigin", &R::withZeroOrigin)
        .def ("withWidth", &R::withWidth)
        .def ("withHeight", &R::withHeight)
        .def ("withSize", &R::withSize)
        .def ("setLeft", &R::setLeft)
        .def ("withLeft", &R::withLeft)
        .def ("setTop", &R::setTop)
        .def ("withTop", &R::withTop)
        .def ("setRight", &R::setRight)
        .def ("withRight", &R::withRight)
        .def ("setBottom", &R::setBottom)
        .def ("withBottom", &R::withBottom)
        .def ("translate", &R::translate)
        .def ("translated", &R::translated)
        .def ("expand", &R::expand)
        .def ("expanded", +[] (const R& r, V dx, V dy) { return r.expanded (dx, dy); })
        .def ("expanded", +[] (const R& r, V amount) { return r.expanded (amount); })
        .def ("reduce", &R::reduce)
        .def ("reduced", +[] (const R& r, V dx, V dy) { return r.reduced (dx, dy); })
        .def ("reduced", +[] (const R& r, V amount) { return r.reduced (amount); })
        .def ("removeFromTop", &R::removeFromTop)
        .def ("removeFromLeft", &R::removeFromLeft)
        .def ("removeFromRight", &R::removeFromRight)
        .def ("removeFromBottom", &R::removeFromBottom)
        .def ("contains", +[] (const R& r, V x, V y) { return r.contains (x, y); })
        .def ("contains", +[] (const R& r, P p) { return r.contains (p); })
        .def ("getConstrainedPoint", &R::getConstrainedPoint)
        .def ("getIntersection", &R::getIntersection)
        .def ("getUnion", &R::getUnion)
        .def ("enlargeIfAdjacent", &R::enlargeIfAdjacent)
        .def ("reduceIfPartlyContainedIn", &R::reduceIfPartlyContainedIn)
        .def ("transformedBy", &R::transformedBy);

    // The condition depends on the template argument, so the float version of this function leaves
    // the branch out altogether. The floating class gets toInt from wrapForLua instead.
    if constexpr (std::is_same_v<ValueType, int>)
        luaClass
            .def ("getSmallestIntegerContainer", &R::getSmallestIntegerContainer)
            .def ("toFloat", &R::toFloat);

    luaClass
        .def ("toString", &R::toString)
        .def ("leftTopRightBottom", &R::leftTopRightBottom)
        .def ("findAreaContainingPoints", +[] (const P* points, int numPoints)
              {
                  // A nil in place of the point arrives as a null pointer. It is refused only when
                  // a point would be read: for a count of 0 or less the framework returns an empty
                  // rectangle without touching the pointer.
                  if (points == nullptr && numPoints > 0)
                      ZarvoBindingLimits::refuse ("findAreaContainingPoints: no points");

                  // A script can give one point object only: more would be read past it.
                  if (numPoints > 1)
                      ZarvoBindingLimits::refuse ("findAreaContainingPoints: a script gives one point");

                  // The count is at most 1 here, and one point gives a rectangle without width or
                  // height at that point.
                  return R::findAreaContainingPoints (points, numPoints);
              })
        .def ("intersectRectangles", &R::intersectRectangles)
        .def ("fromString", &R::fromString);

    return luaClass;
}
} // namespace

// Rounds the edges and takes the size from the rounded edges, because rounding the width alone
// could cut the area off. With x 0.9 and width 1.2 the right edge is 2.1: left becomes 0, right 3
// and the width 3, while the width rounded up by itself would be 2 and end too early.
juce::Rectangle<int> LRectangle::toInt (const juce::Rectangle<float>& area)
{
    // A plain cast rounds towards zero and would move a negative edge inwards: floor takes -0.5 to
    // -1, the cast alone to 0.
    const auto left = (int) std::floor (area.getX());
    const auto top = (int) std::floor (area.getY());
    const auto right = (int) std::ceil (area.getRight());
    const auto bottom = (int) std::ceil (area.getBottom());
    // An area without size can gain one: at x 1.5 with width 0, left is 1 and right is 2, so the
    // width is 1.
    return { left, top, right - left, bottom - top };
}

void LRectangle::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::RectanglePlacement;
    using RectangleInt = juce::Rectangle<int>;
    using RectangleFloat = juce::Rectangle<float>;

    auto rectangle = class_<RectangleInt> ("Rectangle");
    rectangle
        .def (constructor<>())
        .def (constructor<const RectangleInt&>())
        .def (constructor<int, int, int, int>())
        .def (constructor<int, int>())
        .def (constructor<juce::Point<int>, juce::Point<int>>());
    addRectangleMembers<int> (rectangle);

    auto rectangleFloat = class_<RectangleFloat, bases<LRectangle>> ("RectangleFloat");
    rectangleFloat
        .def (constructor<>())
        .def (constructor<const RectangleFloat&>())
        .def (constructor<float, float, float, float>())
        .def (constructor<float, float>())
        .def (constructor<juce::Point<float>, juce::Point<float>>());
    addRectangleMembers<float> (rectangleFloat);
    // The function is static, but its first argument is a rectangle, so luabind can call it as a
    // member with the script's object in that place.
    rectangleFloat.def ("toInt", &LRectangle::toInt);

    // LRectangle has to stand before rectangleFloat, which names it as its base: luabind looks the
    // base up while it registers the derived class. Members must be added before this point, or
    // they come too late to be registered. Scripts see the flags as numbers: xMid + yMid equals
    // centred.
    module (state)
    [
        rectangle,

        class_<RectanglePlacement> ("RectanglePlacement")
            .def (constructor<int>())
            .def ("getFlags", &RectanglePlacement::getFlags)
            .def ("testFlags", &RectanglePlacement::testFlags)
            .def ("applyTo", &RectanglePlacement::applyTo)
            .enum_ ("Flags")
            [
                value ("xLeft", RectanglePlacement::xLeft),
                value ("xRight", RectanglePlacement::xRight),
                value ("xMid", RectanglePlacement::xMid),
                value ("yTop", RectanglePlacement::yTop),
                value ("yBottom", RectanglePlacement::yBottom),
                value ("yMid", RectanglePlacement::yMid),
                value ("stretchToFit", RectanglePlacement::stretchToFit),
                value ("fillDestination", RectanglePlacement::fillDestination),
                value ("onlyReduceInSize", RectanglePlacement::onlyReduceInSize),
                value ("onlyIncreaseInSize", RectanglePlacement::onlyIncreaseInSize),
                value ("doNotResize", RectanglePlacement::doNotResize),
                value ("centred", RectanglePlacement::centred)
            ],

        class_<LRectangle> ("LRectangle"),

        rectangleFloat
    ];
}
