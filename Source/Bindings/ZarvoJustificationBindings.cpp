/*
 * Publishes the framework's justification class to Lua, where a script builds a value from integer
 * flags and can split it again into its horizontal and vertical parts.
 */
#include "Bindings/ZarvoJustificationBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoJustificationBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Justification;

    // The flags are bits, and the combined names are sums of the basic ones: horizontallyCentred 4
    // plus verticallyCentred 32 is centred 36. For centredLeft, 33, getOnlyVerticalFlags gives 32
    // and getOnlyHorizontalFlags gives 1. The enum values reach Lua as plain numbers, which is why
    // the constructor takes an int.
    module (state)
    [
        class_<Justification> ("Justification")
            .def (constructor<int>())
            .def ("getFlags", &Justification::getFlags)
            .def ("testFlags", &Justification::testFlags)
            .def ("getOnlyVerticalFlags", &Justification::getOnlyVerticalFlags)
            .def ("getOnlyHorizontalFlags", &Justification::getOnlyHorizontalFlags)
            .enum_ ("Flags")
            [
                value ("left", Justification::left),
                value ("right", Justification::right),
                value ("horizontallyCentred", Justification::horizontallyCentred),
                value ("top", Justification::top),
                value ("bottom", Justification::bottom),
                value ("verticallyCentred", Justification::verticallyCentred),
                value ("horizontallyJustified", Justification::horizontallyJustified),
                value ("centred", Justification::centred),
                value ("centredLeft", Justification::centredLeft),
                value ("centredRight", Justification::centredRight),
                value ("centredTop", Justification::centredTop),
                value ("centredBottom", Justification::centredBottom),
                value ("topLeft", Justification::topLeft),
                value ("topRight", Justification::topRight),
                value ("bottomLeft", Justification::bottomLeft),
                value ("bottomRight", Justification::bottomRight)
            ]
    ];
}
