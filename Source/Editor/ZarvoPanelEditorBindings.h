#pragma once

struct lua_State;

/** The panel editor's classes for Lua: "ZarvoPanelEditor" (a ZarvoLuaObject over the editor's
    settings, with its size, canvas and "reloadResources"), "ZarvoPanelCanvas" with its layer
    operations and "ZarvoPanelCanvasLayer", and the panel's "getPanelEditor" and "getCanvas". Like
    every component they reach Lua watched: an editor that closed (its window did) answers every
    further call with a Lua error.
*/
class ZarvoPanelEditorBindings final
{
public:
    ZarvoPanelEditorBindings() = delete;

    /** Registers the classes in the state; the component and panel classes come first. */
    static void wrapForLua (lua_State* state);
};
