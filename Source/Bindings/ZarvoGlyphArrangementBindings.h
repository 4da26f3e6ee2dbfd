#pragma once

struct lua_State;

/** The framework's glyph arrangement for Lua: "GlyphArrangement".
*/
class ZarvoGlyphArrangementBindings final
{
public:
    ZarvoGlyphArrangementBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
