/*
 * Lets scripts build colour gradients and the fills made from them. A gradient may be empty while
 * a script is still filling it, so the check for colours sits on its uses: making a fill from it,
 * setting it on a fill and reading a colour between its stops. These go through one function,
 * which is public so that other bindings can apply the same rule.
 */
#include "Bindings/ZarvoFillTypeBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using juce::ColourGradient;
using juce::FillType;

// A fill type that scripts make of a gradient checks the gradient first.
void constructFillType (const luabind::argument& self, const ColourGradient& gradient)
{
    // The argument is checked before construct runs, so a refused gradient leaves no half-made
    // fill type behind.
    ZarvoCheckedConstruction::construct<FillType> (self, ZarvoFillTypeBindings::checkedGradient (gradient));
}
} // namespace

const ColourGradient& ZarvoFillTypeBindings::checkedGradient (const ColourGradient& gradient)
{
    // A script gets a count of 0 from the constructor without arguments or from clearColours. One
    // addColour call is enough to pass.
    if (gradient.getNumColours() == 0)
        ZarvoBindingLimits::refuse ("ColourGradient: the gradient has no colours");

    // This is the caller's own gradient and not a copy, so the check can be wrapped around an
    // argument, but the result lasts no longer than what was passed in.
    return gradient;
}

void ZarvoFillTypeBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AffineTransform;
    using juce::Colour;
    using juce::Image;

    // Members bound by plain pointer go straight to the framework; the lambdas are there where the
    // gradient has to be checked first.
    module (state)
    [
        class_<ColourGradient> ("ColourGradient")
            .def (constructor<Colour, float, float, Colour, float, float, bool>())
            .def (constructor<>())
            .def ("clearColours", &ColourGradient::clearColours)
            .def ("addColour", &ColourGradient::addColour)
            .def ("removeColour", &ColourGradient::removeColour)
            .def ("multiplyOpacity", &ColourGradient::multiplyOpacity)
            .def ("getNumColours", &ColourGradient::getNumColours)
            .def ("getColourPosition", &ColourGradient::getColourPosition)
            .def ("getColour", &ColourGradient::getColour)
            .def ("setColour", &ColourGradient::setColour)
            .def ("getColourAtPosition", +[] (const ColourGradient& g, double position)
                                           { return checkedGradient (g).getColourAtPosition (position); })
            .def ("isOpaque", &ColourGradient::isOpaque)
            .def ("isInvisible", &ColourGradient::isInvisible),

        class_<FillType> ("FillType")
            .def (constructor<const FillType&>())
            .def (constructor<Colour>())
            .def (ZarvoCheckedConstruction::constructorName, &constructFillType)
            .def (constructor<const Image&, const AffineTransform&>())
            .def ("isColour", &FillType::isColour)
            .def ("isGradient", &FillType::isGradient)
            .def ("isTiledImage", &FillType::isTiledImage)
            .def ("setColour", &FillType::setColour)
            .def ("setGradient", +[] (FillType& f, const ColourGradient& g) { f.setGradient (checkedGradient (g)); })
            .def ("setTiledImage", &FillType::setTiledImage)
            .def ("setOpacity", &FillType::setOpacity)
            .def ("getOpacity", &FillType::getOpacity)
            .def ("isInvisible", &FillType::isInvisible)
    ];
}
