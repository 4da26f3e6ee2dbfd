#pragma once

struct lua_State;

/** The framework's text editor for Lua: "TextEditor" (with "Component" as its base), made without
    arguments or from a name. A script's listener is a table of functions named
    textEditorTextChanged, textEditorReturnKeyPressed, textEditorEscapeKeyPressed and
    textEditorFocusLost (ZarvoLuaWidgetListeners).
*/
class ZarvoTextEditorBindings final
{
public:
    ZarvoTextEditorBindings() = delete;

    /** Registers "TextEditor" in the state. */
    static void wrapForLua (lua_State* state);
};
