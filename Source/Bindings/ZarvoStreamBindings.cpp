/*
 * Makes two input stream types known to luabind, so that their objects can pass through scripts,
 * which get no constructor for them here.
 */
#include "Bindings/ZarvoStreamBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

void ZarvoStreamBindings::wrapMemoryInputStream (lua_State* state)
{
    luabind::module (state)
    [
        luabind::class_<juce::MemoryInputStream> ("MemoryInputStream")
    ];
}

void ZarvoStreamBindings::wrapInputStream (lua_State* state)
{
    luabind::module (state)
    [
        luabind::class_<juce::InputStream> ("InputStream")
    ];
}
