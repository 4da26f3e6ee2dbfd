#pragma once

struct lua_State;

/** The framework's floating line for Lua: "Line".
*/
class ZarvoLineBindings final
{
public:
    ZarvoLineBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
