#pragma once

struct lua_State;

/** The framework's component and input classes for Lua: "Component", "Slider", "ModifierKeys",
    "MouseEvent" and "KeyPress", with what the component callbacks hand to panel methods.
*/
class ZarvoGuiEventBindings final
{
public:
    ZarvoGuiEventBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
