#pragma once

struct lua_State;

/** The Lua classes SmpteTimecodeType and MidiMessage: the framework's MIDI message with its factories and constants. */
class ZarvoMidiMessageBindings final
{
public:
    ZarvoMidiMessageBindings() = delete;

    /** Registers SmpteTimecodeType, then MidiMessage in the state. */
    static void wrapForLua (lua_State* state);
};
