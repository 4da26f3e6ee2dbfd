#pragma once

#include <juce_graphics/juce_graphics.h>

struct lua_State;

/** The integer rectangle that scripts exchange with the program's own objects: a component's
    bounds (getLuaBounds) and the target of the component animator. It offers the framework's
    integer-rectangle operations under their names, and is a Lua class of its own, which the
    framework's Rectangle is not.
*/
class ZarvoLuaRectangle final
{
public:
    /** A copy of the rectangle. */
    explicit ZarvoLuaRectangle (juce::Rectangle<int> bounds) noexcept  : rectangle (bounds) {}

    /** The rectangle. */
    juce::Rectangle<int>& get() noexcept                 { return rectangle; }
    const juce::Rectangle<int>& get() const noexcept     { return rectangle; }

    /** Width divided by height in whole numbers; 0 for a rectangle of no height. */
    int getAspectRatio() const noexcept;

    /** Registers the class, which has no Lua constructor, in the state. */
    static void wrapForLua (lua_State* state);

private:
    juce::Rectangle<int> rectangle;

    JUCE_LEAK_DETECTOR (ZarvoLuaRectangle)
};
