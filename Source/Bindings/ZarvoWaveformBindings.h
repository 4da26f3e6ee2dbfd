#pragma once

struct lua_State;

/** The waveform for Lua: "ZarvoWaveform", with the component and the scriptable object as its
    bases. Sizes and offsets a script passes are checked; a refused one ends the call with a Lua
    error that says why.
*/
class ZarvoWaveformBindings final
{
public:
    ZarvoWaveformBindings() = delete;

    /** Registers the class in the state, after the component classes. */
    static void wrapForLua (lua_State* state);
};
