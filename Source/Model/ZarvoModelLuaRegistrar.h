#pragma once

struct lua_State;
class ZarvoPanelResourceManager;

/** The registration of the model's and MIDI's classes in a panel's Lua state, and the globals
    through which a panel's scripts reach the panel's own objects.
*/
class ZarvoModelLuaRegistrar final
{
public:
    /** Registers the value map, modulator, MIDI message, MIDI device and device manager, and the
        panel resource classes. */
    static void registerClasses (lua_State* state);

    /** Sets the globals of a panel's state that name the panel's objects: "resources". */
    static void setPanelGlobals (lua_State* state, ZarvoPanelResourceManager& resources);

private:
    ZarvoModelLuaRegistrar() = delete;
};
