#pragma once

/** The kinds of MIDI message a ZarvoMidiMessage carries; stored as plain ints in its tree. */
namespace ZarvoMidiMessageType
{
enum Type : int
{
    CC = 0,
    Aftertouch = 1,
    ChannelPressure = 2,
    NoteOn = 3,
    NoteOff = 4,
    SysEx = 5,
    Multi = 6,
    ProgramChange = 7,
    PitchWheel = 8,
    None = 9,
    MidiClock = 10,
    MidiClockContinue = 11,
    MidiClockStop = 12,
    MidiClockStart = 13,
    ActiveSense = 14
};
} // namespace ZarvoMidiMessageType
