#pragma once

struct lua_State;

/** The framework's justification flags for Lua: "Justification" with the flag constants.
*/
class ZarvoJustificationBindings final
{
public:
    ZarvoJustificationBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
