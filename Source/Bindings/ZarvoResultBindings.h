#pragma once

struct lua_State;

/** The Lua class Result: the framework's success or failure with a message. */
class ZarvoResultBindings final
{
public:
    ZarvoResultBindings() = delete;

    /** Registers Result in the state. */
    static void wrapForLua (lua_State* state);
};
