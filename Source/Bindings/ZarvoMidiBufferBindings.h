#pragma once

struct lua_State;

/** The Lua classes MidiBuffer and MidiBufferIterator: the framework's buffer of time-stamped MIDI messages. */
class ZarvoMidiBufferBindings final
{
public:
    ZarvoMidiBufferBindings() = delete;

    /** Registers MidiBuffer, then MidiBufferIterator in the state. */
    static void wrapForLua (lua_State* state);
};
