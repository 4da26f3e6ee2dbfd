/*
 * Registers the border size without constructors or methods, so a script can only pass it along.
 */
#include "Bindings/ZarvoBorderSizeBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

void ZarvoBorderSizeBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<juce::BorderSize<int>> ("BorderSize")
    ];
}
