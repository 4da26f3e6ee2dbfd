#pragma once

struct lua_State;

/** The members of the "ZarvoPanel" and "ZarvoModulator" Lua classes that hand out component or
    memory-block objects: the panel's component getters (by modulator name, typed or not), the
    packing of modulator values into memory blocks and back, and the modulator's "getComponent".
    The model registers the classes themselves first.
*/
class ZarvoPanelBindings final
{
public:
    ZarvoPanelBindings() = delete;

    /** Adds the members to the classes already registered in the state. */
    static void wrapForLua (lua_State* state);
};
