#pragma once

struct lua_State;

/** The Lua class Value: the framework's shared value. */
class ZarvoValueBindings final
{
public:
    ZarvoValueBindings() = delete;

    /** Registers Value in the state. */
    static void wrapForLua (lua_State* state);
};
