#pragma once

struct lua_State;

/** The members of the Lua class ZarvoMidiMessage that give its bytes as a Lua MemoryBlock:
    getData and getLuaData. The MIDI layer registers the class without them, as it cannot know the
    script's block class; this adds them to the registered class.
*/
class ZarvoMidiMessageDataBindings final
{
public:
    ZarvoMidiMessageDataBindings() = delete;

    /** Adds getData and getLuaData to ZarvoMidiMessage, which must be registered in the state. */
    static void wrapForLua (lua_State* state);
};
