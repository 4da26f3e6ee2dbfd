#include "Bindings/LRelativeCoordinate.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

namespace
{
constexpr int maxExpressionLength = 4096;
constexpr int maxExpressionDepth = 128;

using Corners = const juce::Point<float>*;

Corners checkedCorners (Corners corners)
{
    if (corners == nullptr)
        ZarvoBindingLimits::refuse ("RelativeParallelogram: no corner points");

    return corners;
}

// The framework's point and parallelogram, made from texts that are checked first.
struct CheckedRelativePoint final : public juce::RelativePoint
{
    using juce::RelativePoint::RelativePoint;

    explicit CheckedRelativePoint (const juce::String& text)
        : juce::RelativePoint (LRelativeCoordinate::checkedExpressionText (text))
    {
    }
};

struct CheckedRelativeParallelogram final : public juce::RelativeParallelogram
{
    using juce::RelativeParallelogram::RelativeParallelogram;

    CheckedRelativeParallelogram (const juce::String& topLeft, const juce::String& topRight, const juce::String& bottomLeft)
        : juce::RelativeParallelogram (LRelativeCoordinate::checkedExpressionText (topLeft),
                                       LRelativeCoordinate::checkedExpressionText (topRight),
                                       LRelativeCoordinate::checkedExpressionText (bottomLeft))
    {
    }
};
} // namespace

LRelativeCoordinate::LRelativeCoordinate (const juce::Expression& expression)
    : juce::RelativeCoordinate (expression)
{
}

LRelativeCoordinate::LRelativeCoordinate (const juce::RelativeCoordinate& other)
    : juce::RelativeCoordinate (other)
{
}

LRelativeCoordinate::LRelativeCoordinate (double absoluteDistanceFromOrigin)
    : juce::RelativeCoordinate (absoluteDistanceFromOrigin)
{
}

LRelativeCoordinate::LRelativeCoordinate (const juce::String& stringVersion)
    : juce::RelativeCoordinate (checkedExpressionText (stringVersion))
{
}

const juce::String& LRelativeCoordinate::checkedExpressionText (const juce::String& text)
{
    if (text.length() > maxExpressionLength)
        ZarvoBindingLimits::refuse ("RelativeCoordinate: an expression text is longer than " + std::to_string (maxExpressionLength) + " characters");

    int depth = 0, operators = 0;

    for (auto c : text)
    {
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = juce::jmax (0, depth - 1);

        // Signs in a row nest like brackets in the parser.
        operators = (c == '-' || c == '+' || c == '!') ? operators + 1 : (c == ' ' ? operators : 0);

        if (depth > maxExpressionDepth || operators > maxExpressionDepth)
            ZarvoBindingLimits::refuse ("RelativeCoordinate: an expression text nests deeper than " + std::to_string (maxExpressionDepth) + " levels");
    }

    return text;
}

void LRelativeCoordinate::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Expression;
    using juce::RelativeCoordinate;
    using juce::RelativeParallelogram;
    using juce::RelativePoint;
    using Point = juce::Point<float>;

    module (state)
    [
        class_<RelativePoint, CheckedRelativePoint> ("RelativePoint")
            .def (constructor<>())
            .def (constructor<Point>())
            .def (constructor<float, float>())
            .def (constructor<const RelativeCoordinate&, const RelativeCoordinate&>())
            .def (constructor<const juce::String&>())
            .def ("resolve", &RelativePoint::resolve)
            .def ("moveToAbsolute", &RelativePoint::moveToAbsolute)
            .def ("toString", &RelativePoint::toString)
            .def ("isDynamic", &RelativePoint::isDynamic),

        class_<RelativeCoordinate> ("JRelativeCoordinate"),

        class_<LRelativeCoordinate, RelativeCoordinate> ("RelativeCoordinate")
            .def (constructor<const Expression&>())
            .def (constructor<const RelativeCoordinate&>())
            .def (constructor<double>())
            .def (constructor<const juce::String&>())
            .def ("resolve", &RelativeCoordinate::resolve)
            .def ("isRecursive", &RelativeCoordinate::isRecursive)
            .def ("isDynamic", &RelativeCoordinate::isDynamic)
            .def ("moveToAbsolute", &RelativeCoordinate::moveToAbsolute)
            .def ("getExpression", &RelativeCoordinate::getExpression)
            .def ("toString", &RelativeCoordinate::toString),

        class_<RelativeParallelogram, CheckedRelativeParallelogram> ("RelativeParallelogram")
            .def (constructor<>())
            .def (constructor<const juce::Rectangle<float>&>())
            .def (constructor<const RelativePoint&, const RelativePoint&, const RelativePoint&>())
            .def (constructor<const juce::String&, const juce::String&, const juce::String&>())
            .def ("resolveThreePoints", +[] (const RelativeParallelogram& p, Point* points, Expression::Scope* scope)
                                          { p.resolveThreePoints (const_cast<Point*> (checkedCorners (points)), scope); })
            .def ("resolveFourCorners", +[] (const RelativeParallelogram& p, Point* points, Expression::Scope* scope)
                                          { p.resolveFourCorners (const_cast<Point*> (checkedCorners (points)), scope); })
            .def ("getBounds", &RelativeParallelogram::getBounds)
            .def ("getPath", &RelativeParallelogram::getPath)
            .def ("resetToPerpendicular", &RelativeParallelogram::resetToPerpendicular)
            .scope
            [
                def ("getInternalCoordForPoint", +[] (Corners corners, Point point)
                                                   { return RelativeParallelogram::getInternalCoordForPoint (checkedCorners (corners), point); }),
                def ("getPointForInternalCoord", +[] (Corners corners, Point point)
                                                   { return RelativeParallelogram::getPointForInternalCoord (checkedCorners (corners), point); }),
                def ("getBoundingBox", +[] (Corners corners) { return RelativeParallelogram::getBoundingBox (checkedCorners (corners)); })
            ]
    ];
}
