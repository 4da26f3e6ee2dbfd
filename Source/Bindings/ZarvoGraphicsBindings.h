#pragma once

struct lua_State;

/** The framework's drawing classes for Lua: "Colour" and "Graphics", with what panel methods
    need to paint a component (colours, fills and outlines).
*/
class ZarvoGraphicsBindings final
{
public:
    ZarvoGraphicsBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
