#pragma once

struct lua_State;

/** The Lua class Range: the framework's range of integers. */
class ZarvoRangeBindings final
{
public:
    ZarvoRangeBindings() = delete;

    /** Registers Range in the state. */
    static void wrapForLua (lua_State* state);
};
