/*
 * Checks the geometry classes that Lua scripts see by running short snippets and comparing their
 * results, as text, with worked-out numbers or expected Lua errors. The tests cover plain layout
 * and path arithmetic, then dashed strokes, then arguments that are missing, degenerate or far too
 * large. No panel tree is needed, so each test starts with an empty LuaSnippetPanel. Globals set
 * by one snippet, such as the path named line, stay available to later ones of the same test.
 */
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

// Several snippets pin down behaviour that is easy to break in a binding: whether a call changes
// its object, whether it fills an object passed in, and whether a function is reached through the
// class or through an instance.
TEST (ZarvoGeometryBindings, LayoutsComputeTheFrameworksNumbers)
{
    LuaSnippetPanel lua;
    // The order of transforms counts: moving by 10 and then scaling by 2 gives a translation of
    // 20, while the reverse would give 10. On integer rectangles the aspect ratio is an integer
    // division, so 10 by 4 gives 2 and its inverse 0. Converting a float rectangle to integers
    // takes the smallest one that contains it: x from -0.5 to 0.5 becomes -1 to 1, width 2. The
    // distance call writes the nearest point into n, and removeFromTop (5) shrinks r itself, from
    // y 20 and height 40 to 25 and 35.
    lua.expectAll ({
        { "Justification.centred, Justification (Justification.centred):getOnlyHorizontalFlags()", "36, 4" },
        { "Justification (Justification.topRight):testFlags (Justification.right)", "true" },
        { "p = Point (3, 4) return p:getDistanceFromOrigin(), p.x", "5, 3" },
        { "p = Point (1, 2) p.x = 7 return p:getX(), p:getY()", "7, 2" },
        { "Point (1, 0):transformedBy (AffineTransform.rotation (math.pi / 2)):getY()", "1" },
        { "AffineTransform.translation (10, 5):followedBy (AffineTransform.scale (2)):getTranslationX()", "20" },
        { "AffineTransform():scaled (2, 2):inverted():getScaleFactor()", "0.5" },
        { "l = Line (0, 0, 10, 0) return l:getLength(), l:getPointAlongLineProportionally (0.25):getX(), l:isHorizontal()", "10, 2.5, true" },
        { "n = Point () d = Line (0, 0, 10, 0):getDistanceFromPoint (Point (5, 3), n) return d, n:getX(), n:getY()", "3, 5, 0" },
        { "r = Rectangle (0, 0, 10, 4) return r:getAspectRatio (true), r:getAspectRatio (false)", "2, 0" },
        { "r = Rectangle (10, 20, 30, 40) return r:removeFromTop (5):getHeight(), r:getY(), r:getHeight()", "5, 25, 35" },
        { "Rectangle (0, 0, 10, 10):getIntersection (Rectangle (5, 5, 10, 10)):toString()", "5 5 5 5" },
        { "RectangleFloat (0.5, 0.5, 2, 2):toInt():toString()", "0 0 3 3" },
        { "RectangleFloat (1, 2, 3, 4):toInt():toString()", "1 2 3 4" },
        { "RectangleFloat (-0.5, 1.25, 1, 1):toInt():toString()", "-1 1 2 2" },
        { "r = RectangleFloat() return r.fromString ('1 2 3 4'):getWidth()", "3" },
        { "RectangleFloat.fromString ('1 2 3 4')", luaError ("fromString") },
        { "RectangleFloat():fromString ('1 2 3 4')", luaError ("No matching overload found") },
        { "Rectangle (0, 0, 4, 4):getCentre()", luaError ("unregistered class") },
        { "Rectangle (0, 0, 10, 10):toFloat():getCentreX()", "5" },
        { "p = Path() p:addRectangle (0, 0, 10, 20) return p:getBounds():getHeight(), p:contains (5, 5, 1), p:contains (15, 5, 1)", "20, true, false" },
        { "a = Path() b = Path() b:addRectangle (0, 0, 5, 5) a:addPath (b, AffineTransform.translation (10, 0)) return a:getBounds():getX()", "10" },
        { "a = Path() b = Path() b:addRectangle (1, 1, 5, 5) a:addPath (b) return a:getBounds():toString()", "1 1 5 5" },
        { "p = Path() p:addPolygon (Point (0, 0), 6, 10, 0) return p:isEmpty()", "false" },
        { "s = PathStrokeType (2) return s:getStrokeThickness(), PathStrokeType.rounded", "2, 2" },
        { "d = Path() l = Path() l:startNewSubPath (0, 0) l:lineTo (100, 0) PathStrokeType (2):createStrokedPath (d, l, AffineTransform(), 1) return d:getBounds():getHeight()", "2" },
        { "RelativeCoordinate (5):resolve (nil)", "5" },
        { "RelativeCoordinate ('3 + 4'):resolve (nil)", "7" },
        { "RelativePoint (2, 3):resolve (nil):getY()", "3" },
        { "RelativeParallelogram (RectangleFloat (0, 0, 4, 2)):getBounds (nil):getWidth()", "4" },
        { "LRectangle()", luaError ("") },
        { "JRelativeCoordinate()", luaError ("") },
        { "class_info (BorderSize).name", "BorderSize" },
    });
}

// A dashed stroke cuts the source path into dashes of the table's lengths; the destination is the
// script's own path object.
TEST (ZarvoGeometryBindings, DashedStrokesFollowTheTableAndRefuseLengthsThatCannotEnd)
{
    LuaSnippetPanel lua;
    // With lengths 4 and 2, the 12 long line has dashes from 0 to 4 and from 6 to 10, so x = 1 and
    // 7 are inside the stroke and x = 5 and 11 fall in gaps. The first snippet also leaves line
    // behind for the refusals after it. A table whose lengths are all zero or below would never
    // advance along the path, and 1e9 cut into steps of 1e-3 would need about 1e12 dashes, so both
    // must be refused.
    lua.expectAll ({
        { "line = Path() line:startNewSubPath (0, 0) line:lineTo (12, 0) dest = Path() same = dest "
          "PathStrokeType (2):createDashedStroke (dest, line, {4, 2}, AffineTransform(), 1) "
          "return rawequal (dest, same), dest:contains (1, 0, 0.1), dest:contains (5, 0, 0.1), dest:contains (7, 0, 0.1), dest:contains (11, 0, 0.1)",
          "true, true, false, true, false" },
        { "PathStrokeType (2):createDashedStroke (Path(), line, {}, AffineTransform(), 1)", luaError ("at least one length above 0") },
        { "PathStrokeType (2):createDashedStroke (Path(), line, {0}, AffineTransform(), 1)", luaError ("at least one length above 0") },
        { "PathStrokeType (2):createDashedStroke (Path(), line, {0, -1}, AffineTransform(), 1)", luaError ("at least one length above 0") },
        { "PathStrokeType (2):createDashedStroke (Path(), line, 5, AffineTransform(), 1)", luaError ("at least one length above 0") },
        { "PathStrokeType (2):createDashedStroke (Path(), line, {'x'}, AffineTransform(), 1)", luaError ("not a number") },
        { "PathStrokeType (2):createDashedStroke (Path(), line, {0/0}, AffineTransform(), 1)", luaError ("not finite") },
        { "long = Path() long:startNewSubPath (0, 0) long:lineTo (1e9, 0) "
          "return PathStrokeType (1):createDashedStroke (Path(), long, {1e-3}, AffineTransform(), 1)", luaError ("too many dashes") },
    });
}

// Degenerate shapes get an answer, such as an aspect ratio of 0 where the division would be by
// zero, while missing data and excessive sizes get an error that says what is wrong.
TEST (ZarvoGeometryBindings, BadArgumentsAndHugeShapesGiveLuaErrors)
{
    LuaSnippetPanel lua;
    // Resolving the corners fills the script's own table c: for a 4 by 2 rectangle the fourth
    // entry is the bottom right corner, 4, 2, and the bounding box made from the table is 4 wide.
    // Expressions have two separate limits. The one with 5000 brackets on each side has 10001
    // characters and fails on length, while 200 on each side, only 401 characters, fails on
    // nesting. A run of minus signs counts as nesting too.
    lua.expectAll ({
        { "Rectangle (0, 0, 0, 0):getAspectRatio (true), Rectangle (0, 0, 5, 0):getAspectRatio (true), Rectangle (0, 0, 0, 5):getAspectRatio (false)", "0, 0, 0" },
        { "RectangleFloat (0, 0, 0, 0):getAspectRatio (true)", "0" },
        { "Rectangle ('a', 1, 2, 3)", luaError ("No matching overload found") },
        { "Path():addPolygon (Point (0, 0), 2000000000, 10, 0)", luaError ("at most") },
        { "Path():addStar (Point (0, 0), 2000000000, 1, 2, 0)", luaError ("at most") },
        { "Path():loadPathFromData (nil, 100)", luaError ("no data") },
        { "Path():addRectangle (nil, 0, 1, 1)", luaError ("No matching overload found") },
        { "Rectangle().findAreaContainingPoints (nil, 5)", luaError ("no points") },
        { "RelativeParallelogram():resolveFourCorners (nil, nil)", luaError ("no corner points") },
        { "RelativeParallelogram.getBoundingBox (nil)", luaError ("no corner points") },
        { "RelativeParallelogram.getBoundingBox ({ Point (0, 0) })", luaError ("corner 2 of the table is no point") },
        { "c = {} RelativeParallelogram (RectangleFloat (0, 0, 4, 2)):resolveFourCorners (c, nil) "
          "return #c, c[4]:getX(), c[4]:getY(), RelativeParallelogram.getBoundingBox (c):getWidth()", "4, 4, 2, 4" },
        { "RelativeCoordinate (string.rep ('(', 5000) .. '1' .. string.rep (')', 5000))", luaError ("longer than") },
        { "RelativeCoordinate (string.rep ('(', 200) .. '1' .. string.rep (')', 200))", luaError ("nests deeper") },
        { "RelativePoint (string.rep ('-', 1000) .. '1, 2')", luaError ("nests deeper") },
        { "Path():getLength (AffineTransform(), 0) >= 0", "true" },
    });
}
