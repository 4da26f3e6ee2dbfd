#pragma once

struct lua_State;

/** The framework's input events for Lua: "ModifierKeys", "MouseCursor", "MouseEvent" and "KeyPress", with their constants.
*/
class ZarvoInputEventBindings final
{
public:
    ZarvoInputEventBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
