#pragma once

struct lua_State;

/** The framework's font for Lua: "LFont", a memberless base declared for "Font", and "Font" with its style constants.
*/
class ZarvoFontBindings final
{
public:
    ZarvoFontBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
