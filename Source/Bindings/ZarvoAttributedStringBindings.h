#pragma once

struct lua_State;

/** The framework's attributed string for Lua: "AttributedString", with "Attribute" in its class table.
*/
class ZarvoAttributedStringBindings final
{
public:
    ZarvoAttributedStringBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
