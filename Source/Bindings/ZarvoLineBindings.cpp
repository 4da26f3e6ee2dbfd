/*
 * Gives Lua scripts the framework's float line through one luabind registration. Names that are
 * not overloaded are bound by member pointer; overloaded ones go through small lambdas that each
 * fix one signature, and luabind picks among them by the arguments of the call. Point arguments
 * and results are resolved when a script calls a member, so a class for juce::Point<float> must be
 * in the state by then, but not yet here.
 */
#include "Bindings/ZarvoLineBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoLineBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using Line = juce::Line<float>;
    using Point = juce::Point<float>;

    // The unary plus turns a lambda into a plain function pointer, from which luabind reads the
    // parameter types. getDistanceFromPoint writes into the point passed as its last argument: for
    // a line from (0, 0) to (10, 0) and the target (3, 4) it returns 4 and sets that point to (3,
    // 0).
    module (state)
    [
        class_<Line> ("Line")
            .def (constructor<>())
            .def (constructor<float, float, float, float>())
            .def (constructor<Point, Point>())
            .def (constructor<const Line&>())
            .def ("getStartX", &Line::getStartX)
            .def ("getStartY", &Line::getStartY)
            .def ("getEndX", &Line::getEndX)
            .def ("getEndY", &Line::getEndY)
            .def ("getStart", &Line::getStart)
            .def ("getEnd", &Line::getEnd)
            .def ("setStart", +[] (Line& l, float x, float y) { l.setStart (x, y); })
            .def ("setStart", +[] (Line& l, Point p) { l.setStart (p); })
            .def ("setEnd", +[] (Line& l, float x, float y) { l.setEnd (x, y); })
            .def ("setEnd", +[] (Line& l, Point p) { l.setEnd (p); })
            .def ("reversed", &Line::reversed)
            .def ("applyTransform", &Line::applyTransform)
            .def ("getLength", &Line::getLength)
            .def ("isVertical", &Line::isVertical)
            .def ("isHorizontal", &Line::isHorizontal)
            .def ("getAngle", &Line::getAngle)
            .def ("getIntersection", &Line::getIntersection)
            .def ("getPointAlongLine", +[] (const Line& l, float distance) { return l.getPointAlongLine (distance); })
            .def ("getPointAlongLine", +[] (const Line& l, float distance, float perpendicular) { return l.getPointAlongLine (distance, perpendicular); })
            .def ("getPointAlongLineProportionally", &Line::getPointAlongLineProportionally)
            .def ("getDistanceFromPoint", +[] (const Line& l, Point target, Point& nearest) { return l.getDistanceFromPoint (target, nearest); })
            .def ("findNearestProportionalPositionTo", &Line::findNearestProportionalPositionTo)
            .def ("findNearestPointTo", &Line::findNearestPointTo)
            .def ("isPointAbove", &Line::isPointAbove)
            .def ("withShortenedStart", &Line::withShortenedStart)
            .def ("withShortenedEnd", &Line::withShortenedEnd)
    ];
}
