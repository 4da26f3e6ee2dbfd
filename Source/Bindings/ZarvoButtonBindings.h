#pragma once

struct lua_State;

/** The framework's buttons for Lua: "Button" (with "Component" and "SettableTooltipClient" as its
    bases, and "ButtonState"), "TextButton" and "ToggleButton". A script's listener is a table of
    functions named buttonClicked and buttonStateChanged (ZarvoLuaWidgetListeners).
*/
class ZarvoButtonBindings final
{
public:
    ZarvoButtonBindings() = delete;

    /** Registers "SettableTooltipClient", "ButtonState" and "Button" in the state. */
    static void wrapButton (lua_State* state);

    /** Registers "TextButton", made from a name and, optionally, a tooltip. */
    static void wrapTextButton (lua_State* state);

    /** Registers "ToggleButton", made without arguments or from its text. */
    static void wrapToggleButton (lua_State* state);
};
