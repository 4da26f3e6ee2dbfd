#pragma once

struct lua_State;

/** The framework's drawables for Lua: "Drawable" and "DrawableComposite".
*/
class ZarvoDrawableBindings final
{
public:
    ZarvoDrawableBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
