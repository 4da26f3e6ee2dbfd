/*
 * Binds the framework's colour as a value type for scripts. The methods that alter a colour, such
 * as withAlpha or brighter, return a new one and leave the original alone, so a script has to keep
 * the result. The functions in the class scope need no object and are called on the class table,
 * as in Colour.fromRGB (255, 0, 0).
 */
#include "Bindings/ZarvoColourBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

// Colour has no base class here, so this needs no other class to be registered before it.
void ZarvoColourBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Colour;
    using juce::uint8;

    // The one-argument constructors are told apart by type, a number or another Colour. The number
    // holds alpha, red, green and blue from the highest byte down, while the four-argument form
    // puts alpha last: 0xff0000ff and (0, 0, 255, 255) are both opaque blue. The lambdas for
    // withAlpha and contrasting each pick one of several C++ overloads; withAlpha takes the float
    // form, where 1.0 is opaque.
    module (state)
    [
        class_<Colour> ("Colour")
            .def (constructor<juce::uint32>())
            .def (constructor<const Colour&>())
            .def (constructor<uint8, uint8, uint8, uint8>())
            .def ("getRed", &Colour::getRed)
            .def ("getGreen", &Colour::getGreen)
            .def ("getBlue", &Colour::getBlue)
            .def ("getFloatRed", &Colour::getFloatRed)
            .def ("getFloatGreen", &Colour::getFloatGreen)
            .def ("getFloatBlue", &Colour::getFloatBlue)
            .def ("getARGB", &Colour::getARGB)
            .def ("getAlpha", &Colour::getAlpha)
            .def ("getFloatAlpha", &Colour::getFloatAlpha)
            .def ("isOpaque", &Colour::isOpaque)
            .def ("isTransparent", &Colour::isTransparent)
            .def ("withAlpha", +[] (const Colour& c, float alpha) { return c.withAlpha (alpha); })
            .def ("withMultipliedAlpha", &Colour::withMultipliedAlpha)
            .def ("overlaidWith", &Colour::overlaidWith)
            .def ("interpolatedWith", &Colour::interpolatedWith)
            .def ("getHue", &Colour::getHue)
            .def ("getSaturation", &Colour::getSaturation)
            .def ("withHue", &Colour::withHue)
            .def ("withSaturation", &Colour::withSaturation)
            .def ("withBrightness", &Colour::withBrightness)
            .def ("withRotatedHue", &Colour::withRotatedHue)
            .def ("withMultipliedSaturation", &Colour::withMultipliedSaturation)
            .def ("withMultipliedBrightness", &Colour::withMultipliedBrightness)
            .def ("brighter", &Colour::brighter)
            .def ("darker", &Colour::darker)
            .def ("toString", &Colour::toString)
            .def ("toDisplayString", &Colour::toDisplayString)
            .scope
            [
                def ("fromRGB", &Colour::fromRGB),
                def ("fromRGBA", &Colour::fromRGBA),
                def ("fromFloatRGBA", &Colour::fromFloatRGBA),
                def ("fromHSV", &Colour::fromHSV),
                def ("contrasting", +[] (Colour a, Colour b) { return Colour::contrasting (a, b); }),
                def ("greyLevel", &Colour::greyLevel),
                def ("fromString", &Colour::fromString)
            ]
    ];
}
