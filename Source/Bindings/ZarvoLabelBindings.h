#pragma once

struct lua_State;

/** The framework's label for Lua: "Label" (with "Component" as its base and its colour ids as
    constants). Scripts meet labels inside components and make them through the look-and-feel's
    createLabel. A script's listener is a table of functions named labelTextChanged, editorShown
    and editorHidden (ZarvoLuaWidgetListeners).
*/
class ZarvoLabelBindings final
{
public:
    ZarvoLabelBindings() = delete;

    /** Registers "Label" in the state. */
    static void wrapForLua (lua_State* state);
};
