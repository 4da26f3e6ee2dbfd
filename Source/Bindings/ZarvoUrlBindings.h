#pragma once

struct lua_State;

/** The Lua class URL: the framework's URL with its parameters, POST data and downloads. */
class ZarvoUrlBindings final
{
public:
    ZarvoUrlBindings() = delete;

    /** Registers URL in the state. */
    static void wrapForLua (lua_State* state);
};
