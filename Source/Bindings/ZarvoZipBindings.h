#pragma once

struct lua_State;

/** The Lua classes ZipEntry and ZipFile: the framework's ZIP archive reader. */
class ZarvoZipBindings final
{
public:
    ZarvoZipBindings() = delete;

    /** Registers ZipEntry, then ZipFile in the state. */
    static void wrapForLua (lua_State* state);
};
