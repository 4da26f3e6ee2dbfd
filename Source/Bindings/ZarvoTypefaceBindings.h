#pragma once

struct lua_State;

/** The framework's typefaces for Lua: "TypefacePtr", the reference-counted pointer that carries a typeface through scripts, and "Typeface".
*/
class ZarvoTypefaceBindings final
{
public:
    ZarvoTypefaceBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
