#include "Bindings/ZarvoLuaRectangle.h"
#include "Foundation/ZarvoLuabind.h"

namespace ZarvoLuaRectangleMembers
{
using Area = juce::Rectangle<int>;
using R = ZarvoLuaRectangle;

int getX (const R& r)               { return r.get().getX(); }
int getY (const R& r)               { return r.get().getY(); }
int getWidth (const R& r)           { return r.get().getWidth(); }
int getHeight (const R& r)          { return r.get().getHeight(); }
int getRight (const R& r)           { return r.get().getRight(); }
int getBottom (const R& r)          { return r.get().getBottom(); }
int getCentreX (const R& r)         { return r.get().getCentreX(); }
int getCentreY (const R& r)         { return r.get().getCentreY(); }

void setPosition (R& r, int x, int y)                         { r.get().setPosition (x, y); }
R withPosition (const R& r, int x, int y)                     { return R (r.get().withPosition (x, y)); }
void setSize (R& r, int width, int height)                    { r.get().setSize (width, height); }
void setBounds (R& r, int x, int y, int width, int height)    { r.get().setBounds (x, y, width, height); }
void setX (R& r, int x)                                       { r.get().setX (x); }
void setY (R& r, int y)                                       { r.get().setY (y); }
void setWidth (R& r, int width)                               { r.get().setWidth (width); }
void setHeight (R& r, int height)                             { r.get().setHeight (height); }
R withX (const R& r, int x)                                   { return R (r.get().withX (x)); }
R withY (const R& r, int y)                                   { return R (r.get().withY (y)); }
R withWidth (const R& r, int width)                           { return R (r.get().withWidth (width)); }
R withHeight (const R& r, int height)                         { return R (r.get().withHeight (height)); }
R withTop (const R& r, int top)                               { return R (r.get().withTop (top)); }
R withBottom (const R& r, int bottom)                         { return R (r.get().withBottom (bottom)); }
R withLeft (const R& r, int left)                             { return R (r.get().withLeft (left)); }
R withRight (const R& r, int right)                           { return R (r.get().withRight (right)); }
void setLeft (R& r, int left)                                 { r.get().setLeft (left); }
void setTop (R& r, int top)                                   { r.get().setTop (top); }
void setRight (R& r, int right)                               { r.get().setRight (right); }
void setBottom (R& r, int bottom)                             { r.get().setBottom (bottom); }
void translate (R& r, int dx, int dy)                         { r.get().translate (dx, dy); }
R translated (const R& r, int dx, int dy)                     { return R (r.get().translated (dx, dy)); }
void expand (R& r, int dx, int dy)                            { r.get().expand (dx, dy); }
void reduce (R& r, int dx, int dy)                            { r.get().reduce (dx, dy); }
bool containsPoint (const R& r, int x, int y)                 { return r.get().contains (x, y); }
bool containsRectangle (const R& r, const R& other)           { return r.get().contains (other.get()); }
bool intersects (const R& r, const R& other)                  { return r.get().intersects (other.get()); }
R getIntersection (const R& r, const R& other)                { return R (r.get().getIntersection (other.get())); }
R getUnion (const R& r, const R& other)                       { return R (r.get().getUnion (other.get())); }
bool enlargeIfAdjacent (R& r, const R& other)                 { return r.get().enlargeIfAdjacent (other.get()); }
bool reduceIfPartlyContainedIn (R& r, const R& other)         { return r.get().reduceIfPartlyContainedIn (other.get()); }
juce::String toString (const R& r)                            { return r.get().toString(); }
} // namespace ZarvoLuaRectangleMembers

int ZarvoLuaRectangle::getAspectRatio() const noexcept
{
    return rectangle.getHeight() != 0 ? rectangle.getWidth() / rectangle.getHeight() : 0;
}

void ZarvoLuaRectangle::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using namespace ZarvoLuaRectangleMembers;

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
