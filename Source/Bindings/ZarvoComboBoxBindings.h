#pragma once

struct lua_State;

/** The framework's combo box for Lua: "ComboBox" (with "Component" as its base), made without
    arguments or from a name. A script's listener is a table with a function comboBoxChanged
    (ZarvoLuaWidgetListeners). The popup opens only from a script on the message thread.
*/
class ZarvoComboBoxBindings final
{
public:
    ZarvoComboBoxBindings() = delete;

    /** Registers "ComboBox" in the state. */
    static void wrapForLua (lua_State* state);
};
