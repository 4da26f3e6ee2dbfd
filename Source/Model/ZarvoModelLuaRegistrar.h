#pragma once

struct lua_State;
class ZarvoPanel;
class ZarvoPanelResourceManager;

/** The registration of the model's and MIDI's classes in a panel's Lua state, and the globals
    through which a panel's scripts reach the panel's own objects.
*/
class ZarvoModelLuaRegistrar final
{
public:
    /** Registers the native platform object's class, the value map, modulator, panel, MIDI
        message, MIDI device and device manager, and the panel resource classes. */
    static void registerClasses (lua_State* state);

    /** Sets the global "resources" of a state to the resources. */
    static void setPanelGlobals (lua_State* state, ZarvoPanelResourceManager& resources);

    /** Sets the globals of a panel's state that name the panel's objects, "resources" and "panel",
        and the program's objects: "native" (the native platform object) and "devices" (the MIDI
        device manager). */
    static void setPanelGlobals (lua_State* state, ZarvoPanel& panel);

private:
    ZarvoModelLuaRegistrar() = delete;
};
