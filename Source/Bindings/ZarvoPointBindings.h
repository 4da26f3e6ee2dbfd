#pragma once

struct lua_State;

/** The framework's floating point for Lua: "Point", with its coordinates as the fields x and y.
*/
class ZarvoPointBindings final
{
public:
    ZarvoPointBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
