#pragma once

struct lua_State;

/** The Lua classes MemoryInputStream and InputStream: the framework's input streams, which scripts
    receive from ZIP archives and hand on, without members of their own. */
class ZarvoStreamBindings final
{
public:
    ZarvoStreamBindings() = delete;

    /** Registers MemoryInputStream in the state. */
    static void wrapMemoryInputStream (lua_State* state);

    /** Registers InputStream in the state. */
    static void wrapInputStream (lua_State* state);
};
