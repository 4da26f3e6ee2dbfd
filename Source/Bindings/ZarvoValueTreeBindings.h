#pragma once

struct lua_State;

/** The Lua classes Identifier, ValueTree and var: property names, the framework's value trees and its variants. */
class ZarvoValueTreeBindings final
{
public:
    ZarvoValueTreeBindings() = delete;

    /** Registers Identifier, ValueTree and var in the state. */
    static void wrapForLua (lua_State* state);
};
