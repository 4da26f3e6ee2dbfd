#pragma once

struct lua_State;

/** The window style constants for Lua: fields of the table "ComponentPeer", a class with no
    constructor and no member, for Component:addToDesktop. */
class ZarvoComponentPeerBindings final
{
public:
    ZarvoComponentPeerBindings() = delete;

    /** Registers "ComponentPeer" in the state. */
    static void wrapForLua (lua_State* state);
};
