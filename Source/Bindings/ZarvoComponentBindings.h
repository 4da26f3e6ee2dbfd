#pragma once

struct lua_State;

/** The component classes for Lua: "ZarvoComponent" (with "ZarvoLuaObject" and "Component" as its
    bases), "ZarvoSlider", "ZarvoCustomComponent" and "DragAndDropSourceDetails".
*/
class ZarvoComponentBindings final
{
public:
    ZarvoComponentBindings() = delete;

    /** Registers the classes in the state; the framework's component classes come first. */
    static void wrapForLua (lua_State* state);
};
