#pragma once

struct lua_State;

/** The framework's colour for Lua: "Colour" with its builders in the class table.
*/
class ZarvoColourBindings final
{
public:
    ZarvoColourBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
