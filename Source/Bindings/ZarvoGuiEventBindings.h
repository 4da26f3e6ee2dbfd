#pragma once

struct lua_State;

/** The framework's component classes for Lua: "Component" and "Slider", with what the component
    callbacks hand to panel methods.
*/
class ZarvoGuiEventBindings final
{
public:
    ZarvoGuiEventBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
