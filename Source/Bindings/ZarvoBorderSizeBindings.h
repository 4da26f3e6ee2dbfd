#pragma once

struct lua_State;

/** The framework's integer border size for Lua: "BorderSize", an opaque value that other code hands to scripts.
*/
class ZarvoBorderSizeBindings final
{
public:
    ZarvoBorderSizeBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
