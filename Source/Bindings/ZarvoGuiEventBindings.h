#pragma once

struct lua_State;

/** The framework's slider for Lua ("Slider", with "Component" as its base), which the panel's
    sliders hand to scripts.
*/
class ZarvoGuiEventBindings final
{
public:
    ZarvoGuiEventBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
