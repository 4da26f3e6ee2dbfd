/*
 * Makes the framework's point of two floats usable from Lua, mostly by binding its own methods
 * directly. The set methods, addXY and applyTransform change the point itself, while the with
 * methods, translated and transformedBy leave it alone and return a new one.
 */
#include "Bindings/ZarvoPointBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoPointBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using Point = juce::Point<float>;

    // getPointOnCircumference is overloaded, so two lambdas select the forms with one radius and
    // with two; the plus sign turns each into a function pointer. Angles are radians clockwise
    // from the top: around (0, 0), radius 10 and angle 0 give (0, -10).
    module (state)
    [
        class_<Point> ("Point")
            .def (constructor<>())
            .def (constructor<const Point&>())
            .def (constructor<float, float>())
            .def ("isOrigin", &Point::isOrigin)
            .def ("getX", &Point::getX)
            .def ("getY", &Point::getY)
            .def ("setX", &Point::setX)
            .def ("setY", &Point::setY)
            .def ("withX", &Point::withX)
            .def ("withY", &Point::withY)
            .def ("setXY", &Point::setXY)
            .def ("addXY", &Point::addXY)
            .def ("translated", &Point::translated)
            .def ("getDistanceFromOrigin", &Point::getDistanceFromOrigin)
            .def ("getDistanceFrom", &Point::getDistanceFrom)
            .def ("getAngleToPoint", &Point::getAngleToPoint)
            .def ("getPointOnCircumference", +[] (const Point& p, float radius, float angle) { return p.getPointOnCircumference (radius, angle); })
            .def ("getPointOnCircumference", +[] (const Point& p, float radiusX, float radiusY, float angle) { return p.getPointOnCircumference (radiusX, radiusY, angle); })
            .def ("applyTransform", &Point::applyTransform)
            .def ("transformedBy", &Point::transformedBy)
            .def ("toString", &Point::toString)
            .def_readwrite ("x", &Point::x)
            .def_readwrite ("y", &Point::y)
    ];
}
