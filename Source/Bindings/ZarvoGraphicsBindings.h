#pragma once

struct lua_State;

/** The framework's graphics context for Lua: "Graphics". Scripts make one on a valid image; a
    transparency layer ends only where one was begun, and saved states and layers nest.
*/
class ZarvoGraphicsBindings final
{
public:
    ZarvoGraphicsBindings() = delete;

    /** Registers the class in the state. */
    static void wrapForLua (lua_State* state);
};
