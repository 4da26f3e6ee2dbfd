#pragma once

#include <juce_graphics/juce_graphics.h>

struct lua_State;

/** The framework's floating rectangle with the conversion to the smallest integer rectangle
    around it. It adds no data: its member works on any floating rectangle, to which it lends it.
*/
class LRectangle final : public juce::Rectangle<float>
{
public:
    using juce::Rectangle<float>::Rectangle;

    /** The smallest integer rectangle that contains the rectangle: left and top rounded down,
        right and bottom rounded up. Lent to every floating rectangle as its member. */
    static juce::Rectangle<int> toInt (const juce::Rectangle<float>& area);

    /** Registers "Rectangle" (integer), "RectanglePlacement", "LRectangle" and "RectangleFloat"
        in the state. */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (LRectangle)
};
