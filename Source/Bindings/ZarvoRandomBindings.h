#pragma once

struct lua_State;

/** The Lua class Random: the framework's random number generator. */
class ZarvoRandomBindings final
{
public:
    ZarvoRandomBindings() = delete;

    /** Registers Random in the state. */
    static void wrapForLua (lua_State* state);
};
