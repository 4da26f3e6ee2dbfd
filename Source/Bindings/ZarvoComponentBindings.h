#pragma once

struct lua_State;

/** The component classes for Lua: "ZarvoComponent" (with "ZarvoLuaObject" and "Component" as its
    bases) and the widget classes, "ZarvoCustomComponent", the framework's "GroupComponent" and
    "DragAndDropSourceDetails", after the
    program's own objects that scripts use with them: the audio converter (and the global
    "converter"), the big integer, memory block, rectangle and component animator.
*/
class ZarvoComponentBindings final
{
public:
    ZarvoComponentBindings() = delete;

    /** Registers the classes in the state, which holds the framework's component classes already. */
    static void wrapForLua (lua_State* state);
};
