#pragma once

#include "Model/ZarvoPanel.h"
#include "Foundation/ZarvoLuabind.h"

namespace ZarvoTest
{
/** The text of a global in the panel's Lua state; empty when it is neither a string nor a number. */
inline juce::String luaGlobal (ZarvoPanel& panel, const char* name)
{
    auto* state = panel.getLuaManager()->getLuaState();
    lua_getglobal (state, name);
    const auto text = lua_isstring (state, -1) ? juce::String (lua_tostring (state, -1)) : juce::String();
    lua_pop (state, 1);
    return text;
}
} // namespace ZarvoTest
