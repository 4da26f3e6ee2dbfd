/*
 * Checks the rectangle that Lua gets from a component's getLuaBounds, from edges, sizes and
 * overlaps up to the limits of an int. A small panel tree supplies one component, and the rows
 * then derive further rectangles from its bounds in a shared Lua state. Later rows rely on r, q
 * and t as earlier ones left them, so their order matters.
 */
#include "Foundation/ZarvoIDs.h"
#include "Support/GuiDisplay.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// A panel with the label "Box" at 10, 20, 100 by 50.
juce::ValueTree boxPanel()
{
    PanelTreeBuilder builder;
    // The text holds x, y, width and height, the same form that toString gives back in the rows
    // below. The nullptr means that no undo manager records the change.
    builder.addModulator ("Box", Ids::uiLabel).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "10 20 100 50", nullptr);
    // A ValueTree is a counted reference to its node, so the returned one keeps the tree alive
    // after builder is gone.
    return builder.tree;
}
} // namespace

TEST (ZarvoLuaRectangle, ComponentBoundsArriveAsRectanglesWithTheFrameworksOperations)
{
    ensureGuiDisplay();
    LuaSnippetPanel lua (boxPanel());
    // Operations such as reduce and translate change the rectangle in place, so the rows take a
    // copy with q:withX (0) first; a plain s = q would name the same object and spoil q for later
    // rows. Right and bottom edges lie outside: q is 100 wide from 0, so x 99 is contained and 100
    // is not. Edges are checked as well as positions: x 2147483600 plus width 100 passes the
    // largest int, 2147483647, and is refused, while x -2147483648 is accepted because its right
    // edge, -2147483548, still fits.
    lua.expectAll ({
        { "r = panel:getComponent ('Box'):getLuaBounds () return r:getX(), r:getY(), r:getWidth(), r:getHeight(), r:getRight(), r:getBottom()", "10, 20, 100, 50, 110, 70" },
        { "r:getCentreX(), r:getCentreY(), r:getAspectRatio(), r:toString(), class_info (r).name", "60, 45, 2, 10 20 100 50, ZarvoLuaRectangle" },
        { "r:setBounds (1, 2, 3, 4) return r:toString(), panel:getComponent ('Box'):getLuaBounds ():toString()", "1 2 3 4, 10 20 100 50" },
        { "r:setBounds (0, 0, 3, 2) return r:getAspectRatio()", "1" },
        { "r:setHeight (0) return r:getAspectRatio(), r:withHeight (5):withWidth (0):getAspectRatio()", "0, 0" },
        { "q = r:withPosition (0, 0):withWidth (100):withHeight (50) return q:contains (100, 10), q:contains (0, 0), q:contains (99, 49), q:contains (0, 50)", "false, true, true, false" },
        { "q:contains (q:withWidth (99)), q:contains (q:translated (1, 0)), q:withWidth (-5):getWidth(), q:withHeight (-1):getHeight()", "true, false, 0, 0" },
        { "i = q:getIntersection (q:translated (500, 0)) return i:getWidth(), i:getHeight(), q:getIntersection (q:translated (60, 10)):toString()", "0, 0, 60 10 40 40" },
        { "q:intersects (q:translated (99, 0)), q:intersects (q:translated (100, 0)), q:intersects (q:withWidth (0))", "true, false, false" },
        { "s = q:withX (0) s:reduce (60, 0) return s:getWidth(), s:getX()", "0, 60" },
        { "x = q:withX (0) x:expand (5, 5) return x:toString()", "-5 -5 110 60" },
        { "q:withTop (10):toString(), q:withBottom (30):toString(), q:withLeft (20):toString(), q:withRight (70):toString()", "0 10 100 40, 0 0 100 30, 20 0 80 50, 0 0 70 50" },
        { "q:withTop (80):toString(), q:withRight (-10):toString(), q:withX (7):toString(), q:withY (-7):toString()", "0 80 100 0, -10 0 0 50, 7 0 100 50, 0 -7 100 50" },
        { "g = q:withX (0) g:setRight (-10) return g:toString()", "-10 0 0 50" },
        { "g = q:withX (0) g:setLeft (30) g:setTop (20) return g:toString()", "30 20 70 30" },
        { "g = q:withX (0) g:setBottom (80) g:setX (5) g:setY (6) g:setWidth (7) return g:toString()", "5 6 7 80" },
        { "g = q:withX (0) g:setPosition (3, 4) g:setSize (5, 6) g:translate (1, -1) return g:toString(), g:translated (-1, 1):toString()", "4 3 5 6, 3 4 5 6" },
        { "q:getUnion (q:translated (0, 100)):toString(), q:getUnion (q:withWidth (0):translated (500, 500)):toString()", "0 0 100 150, 0 0 100 50" },
        { "e = q:withX (0) return e:enlargeIfAdjacent (q:translated (0, 50)), e:toString(), e:enlargeIfAdjacent (q:translated (1, 500)), e:toString()", "true, 0 0 100 100, false, 0 0 100 100" },
        { "f = q:withX (0) return f:reduceIfPartlyContainedIn (q:withWidth (30):withHeight (60)), f:toString(), f:reduceIfPartlyContainedIn (q:translated (5, 5):withWidth (2)), f:toString()", "true, 30 0 70 50, false, 30 0 70 50" },
        { "q:withX (2147483600)", luaError ("lie beyond the range of an int") },
        { "q:translated (2147483647, 0)", luaError ("lie beyond the range of an int") },
        { "t = q:withX (0) t:translate (-2147483648, 0) return t:toString(), t:getRight(), t:getCentreX()", "-2147483648 0 100 50, -2147483548, -2147483598" },
        { "t:expand (2147483647, 0)", luaError ("lie beyond the range of an int") },
        { "t:getX(), q:withX (10):setWidth (2147483647)", luaError ("lie beyond the range of an int") },
        { "t:toString(), t:contains (-2147483648, 0), t:intersects (q)", "-2147483648 0 100 50, true, false" },
        { "q:contains (Rectangle (0, 0, 1, 1))", luaError ("No matching overload found") },
        { "q:contains (nil)", luaError ("No matching overload found") },
        { "ZarvoLuaRectangle ()", luaError ("") },
    });
}
