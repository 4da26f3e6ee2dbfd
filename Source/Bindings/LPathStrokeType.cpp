/*
 * Gives Lua scripts the framework's paths and path strokes. Path methods whose cost or validity
 * hangs on a number from the script are bound through small lambdas that pass the tolerance,
 * accuracy or corner count through a check first; others are bound directly. Dashed stroking has
 * the longest route: the Lua table becomes a vector of floats, the number of dashes is estimated
 * from the path's length, and only then does the framework draw. The checks rely on refuse not
 * returning, since the code after each of them uses the value as accepted.
 */
#include "Bindings/LPathStrokeType.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <vector>

namespace
{
using juce::AffineTransform;
using juce::Path;
using Point = juce::Point<float>;
using RectangleFloat = juce::Rectangle<float>;

// Collects the table's values in traversal order and ignores the keys. The result is a vector
// because the framework takes the lengths as a pointer and a count.
std::vector<float> dashLengthsFromTable (const luabind::object& table)
{
    std::vector<float> lengths;

    // A value that is not a table gives no lengths, which createDashedStroke then refuses together
    // with an empty table.
    if (luabind::type (table) != LUA_TTABLE)
        return lengths;

    for (luabind::iterator entry (table), end; entry != end; ++entry)
    {
        // Checked ahead of the object_cast, so that a wrong type is reported in terms of dash
        // lengths and not as a failed conversion.
        if (luabind::type (*entry) != LUA_TNUMBER)
            ZarvoBindingLimits::refuse ("createDashedStroke: a dash length is not a number");

        const auto length = luabind::object_cast<float> (*entry);

        // Later checks would miss these values: an infinite length makes the cycle infinite and
        // the estimated dash count 0, while a NaN loses the comparison in jmax and counts as 0 in
        // the sum.
        if (! std::isfinite (length))
            ZarvoBindingLimits::refuse ("createDashedStroke: a dash length is not finite");

        // Zero and negative lengths are kept here; whether the table as a whole can be used is
        // decided from the sum in createDashedStroke.
        lengths.push_back (length);
    }

    return lengths;
}

// Bounds the work that one call from a script can ask for, as the framework adds points to the
// path in proportion to this count. Only the upper end is tested, so zero and negative counts go
// on to the framework unchanged. For addStar the count is that of the star's points, each of which
// has an outer and an inner corner.
int checkedCorners (int count)
{
    if (count > ZarvoBindingLimits::maxShapeCorners)
        ZarvoBindingLimits::refuse ("Path: at most " + std::to_string (ZarvoBindingLimits::maxShapeCorners) + " corners");

    return count;
}

// Stands between the script and the framework's loader to refuse a null address that comes with a
// size. A null address with size 0 is let through, as there is nothing to read.
void loadPathFromData (Path& path, const void* data, size_t numBytes)
{
    if (data == nullptr && numBytes > 0)
        ZarvoBindingLimits::refuse ("loadPathFromData: no data");

    path.loadPathFromData (data, numBytes);
}
} // namespace

// Being static with the stroke as first parameter, it can be bound as a method of the framework's
// class and needs no LPathStrokeType object. All refusals come before the framework call, so a
// refused stroke leaves destPath untouched.
void LPathStrokeType::createDashedStroke (const juce::PathStrokeType& stroke, juce::Path& destPath, const juce::Path& sourcePath,
                                          const luabind::object& dashLengths, const juce::AffineTransform& transform, float extraAccuracy)
{
    const auto lengths = dashLengthsFromTable (dashLengths);
    // The cycle is the length of path that one pass through all the dashes and gaps covers, for
    // example 10 for the lengths 6 and 4. It is the divisor in the estimate below.
    double cycle = 0.0;

    // A negative length counts as 0 so that it can't cancel a positive one: 10 and -10 give a
    // cycle of 10, not 0.
    for (auto length : lengths)
        cycle += juce::jmax (0.0f, length);

    // Besides catching unusable tables, this keeps the division by cycle below from dividing by
    // zero. A table of zeros has lengths but a cycle of 0, so both conditions are needed.
    if (lengths.empty() || cycle <= 0.0)
        ZarvoBindingLimits::refuse ("createDashedStroke: the dash lengths need at least one length above 0");

    const auto accuracy = ZarvoBindingLimits::checkedAccuracy (extraAccuracy);
    // Measured with the transform applied, so a transform that doubles the path's size also
    // doubles the estimated number of dashes.
    const auto pathLength = (double) sourcePath.getLength (transform);

    // Passes through the table times entries per pass: a path of length 1000 with the lengths 6
    // and 4 gives 1000 / 10 * 2 = 200 dashes and gaps together. The finite test is separate
    // because a NaN length would make the comparison false and so pass.
    if (! std::isfinite (pathLength) || pathLength / cycle * (double) lengths.size() > ZarvoBindingLimits::maxDashes)
        ZarvoBindingLimits::refuse ("createDashedStroke: the path would need too many dashes");

    // The vector has to live until this call returns, as the framework reads the lengths through
    // the bare pointer.
    stroke.createDashedStroke (destPath, sourcePath, lengths.data(), (int) lengths.size(), transform, accuracy);
}

// Registers the path and stroke classes in one module call. Adding a method that flattens curves
// means routing its tolerance through checkedTolerance, or its accuracy through checkedAccuracy,
// as the neighbouring bindings do, since finer values make the framework split curves into more
// segments.
void LPathStrokeType::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::PathStrokeType;
    using ZarvoBindingLimits::checkedAccuracy;
    using ZarvoBindingLimits::checkedTolerance;

    // The lambdas also choose one form of an overloaded method, and they have no default
    // arguments, so a script must pass every value, the tolerance and transform included.
    // getNearestPoint writes its result into the point that the script passes as nearest. Both
    // stroke classes use one Lua name: the first, LPathStrokeType, has no members and must precede
    // the second, which names it as its base and carries the constructors, methods and enum
    // values.
    module (state)
    [
        class_<Path> ("Path")
            .def (constructor<>())
            .def (constructor<const Path&>())
            .def ("isEmpty", &Path::isEmpty)
            .def ("getBounds", &Path::getBounds)
            .def ("getBoundsTransformed", &Path::getBoundsTransformed)
            .def ("contains", +[] (const Path& p, float x, float y, float tolerance) { return p.contains (x, y, checkedTolerance (tolerance)); })
            .def ("contains", +[] (const Path& p, Point point, float tolerance) { return p.contains (point, checkedTolerance (tolerance)); })
            .def ("intersectsLine", +[] (const Path& p, juce::Line<float> line, float tolerance) { return p.intersectsLine (line, checkedTolerance (tolerance)); })
            .def ("getClippedLine", &Path::getClippedLine)
            .def ("getLength", +[] (const Path& p, const AffineTransform& t, float tolerance) { return p.getLength (t, checkedTolerance (tolerance)); })
            .def ("getPointAlongPath", +[] (const Path& p, float distance, const AffineTransform& t, float tolerance)
                                         { return p.getPointAlongPath (distance, t, checkedTolerance (tolerance)); })
            .def ("getNearestPoint", +[] (const Path& p, Point target, Point& nearest, const AffineTransform& t, float tolerance)
                                       { return p.getNearestPoint (target, nearest, t, checkedTolerance (tolerance)); })
            .def ("clear", &Path::clear)
            .def ("startNewSubPath", +[] (Path& p, float x, float y) { p.startNewSubPath (x, y); })
            .def ("startNewSubPath", +[] (Path& p, Point start) { p.startNewSubPath (start); })
            .def ("closeSubPath", &Path::closeSubPath)
            .def ("lineTo", +[] (Path& p, float x, float y) { p.lineTo (x, y); })
            .def ("lineTo", +[] (Path& p, Point end) { p.lineTo (end); })
            .def ("quadraticTo", +[] (Path& p, float cx, float cy, float x, float y) { p.quadraticTo (cx, cy, x, y); })
            .def ("quadraticTo", +[] (Path& p, Point control, Point end) { p.quadraticTo (control, end); })
            .def ("cubicTo", +[] (Path& p, float c1x, float c1y, float c2x, float c2y, float x, float y) { p.cubicTo (c1x, c1y, c2x, c2y, x, y); })
            .def ("cubicTo", +[] (Path& p, Point c1, Point c2, Point end) { p.cubicTo (c1, c2, end); })
            .def ("getCurrentPosition", &Path::getCurrentPosition)
            .def ("addRectangle", +[] (Path& p, float x, float y, float w, float h) { p.addRectangle (x, y, w, h); })
            .def ("addRoundedRectangle", +[] (Path& p, float x, float y, float w, float h, float corner) { p.addRoundedRectangle (x, y, w, h, corner); })
            .def ("addRoundedRectangle", +[] (Path& p, float x, float y, float w, float h, float cornerX, float cornerY)
                                           { p.addRoundedRectangle (x, y, w, h, cornerX, cornerY); })
            .def ("addTriangle", +[] (Path& p, float x1, float y1, float x2, float y2, float x3, float y3) { p.addTriangle (x1, y1, x2, y2, x3, y3); })
            .def ("addQuadrilateral", &Path::addQuadrilateral)
            .def ("addEllipse", +[] (Path& p, float x, float y, float w, float h) { p.addEllipse (x, y, w, h); })
            .def ("addEllipse", +[] (Path& p, RectangleFloat area) { p.addEllipse (area); })
            .def ("addArc", &Path::addArc)
            .def ("addCentredArc", &Path::addCentredArc)
            .def ("addPieSegment", +[] (Path& p, float x, float y, float w, float h, float fromRadians, float toRadians, float innerCircle)
                                     { p.addPieSegment (x, y, w, h, fromRadians, toRadians, innerCircle); })
            .def ("addPieSegment", +[] (Path& p, RectangleFloat bounds, float fromRadians, float toRadians, float innerCircle)
                                     { p.addPieSegment (bounds, fromRadians, toRadians, innerCircle); })
            .def ("addLineSegment", &Path::addLineSegment)
            .def ("addArrow", &Path::addArrow)
            .def ("addPolygon", +[] (Path& p, Point centre, int sides, float radius, float startAngle)
                                  { p.addPolygon (centre, checkedCorners (sides), radius, startAngle); })
            .def ("addStar", +[] (Path& p, Point centre, int points, float innerRadius, float outerRadius, float startAngle)
                               { p.addStar (centre, checkedCorners (points), innerRadius, outerRadius, startAngle); })
            .def ("addBubble", &Path::addBubble)
            .def ("addPath", +[] (Path& p, const Path& other) { p.addPath (other); })
            .def ("addPath", +[] (Path& p, const Path& other, const AffineTransform& t) { p.addPath (other, t); })
            .def ("swapWithPath", &Path::swapWithPath)
            .def ("applyTransform", &Path::applyTransform)
            .def ("scaleToFit", &Path::scaleToFit)
            .def ("getTransformToScaleToFit", +[] (const Path& p, float x, float y, float w, float h, bool preserveProportions, juce::Justification justification)
                                                { return p.getTransformToScaleToFit (x, y, w, h, preserveProportions, justification); })
            .def ("createPathWithRoundedCorners", &Path::createPathWithRoundedCorners)
            .def ("setUsingNonZeroWinding", &Path::setUsingNonZeroWinding)
            .def ("isUsingNonZeroWinding", &Path::isUsingNonZeroWinding)
            .def ("loadPathFromStream", &Path::loadPathFromStream)
            .def ("loadPathFromData", &loadPathFromData)
            .def ("writePathToStream", &Path::writePathToStream)
            .def ("toString", &Path::toString)
            .def ("restoreFromString", &Path::restoreFromString),

        class_<LPathStrokeType> ("PathStrokeType"),

        class_<PathStrokeType, bases<LPathStrokeType>> ("PathStrokeType")
            .def (constructor<float>())
            .def (constructor<float, PathStrokeType::JointStyle, PathStrokeType::EndCapStyle>())
            .def (constructor<const PathStrokeType&>())
            .def ("createStrokedPath", +[] (const PathStrokeType& s, Path& dest, const Path& source, const AffineTransform& t, float extraAccuracy)
                                         { s.createStrokedPath (dest, source, t, checkedAccuracy (extraAccuracy)); })
            .def ("createDashedStroke", &LPathStrokeType::createDashedStroke)
            .def ("createStrokeWithArrowheads", +[] (const PathStrokeType& s, Path& dest, const Path& source, float startWidth, float startLength,
                                                     float endWidth, float endLength, const AffineTransform& t, float extraAccuracy)
                                                  { s.createStrokeWithArrowheads (dest, source, startWidth, startLength, endWidth, endLength, t, checkedAccuracy (extraAccuracy)); })
            .def ("getStrokeThickness", &PathStrokeType::getStrokeThickness)
            .def ("setStrokeThickness", &PathStrokeType::setStrokeThickness)
            .def ("getJointStyle", &PathStrokeType::getJointStyle)
            .def ("setJointStyle", &PathStrokeType::setJointStyle)
            .def ("getEndStyle", &PathStrokeType::getEndStyle)
            .def ("setEndStyle", &PathStrokeType::setEndStyle)
            .enum_ ("JointStyle")
            [
                value ("mitered", PathStrokeType::mitered),
                value ("curved", PathStrokeType::curved),
                value ("beveled", PathStrokeType::beveled)
            ]
            .enum_ ("EndCapStyle")
            [
                value ("butt", PathStrokeType::butt),
                value ("square", PathStrokeType::square),
                value ("rounded", PathStrokeType::rounded)
            ]
    ];
}
