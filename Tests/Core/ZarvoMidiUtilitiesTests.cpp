/*
 * Tables of raw MIDI messages are run through the functions that give a message its type, its
 * number and its log text. Each row is built from plain bytes, so the expected results don't
 * depend on the framework's factory methods. A last test checks the list of type names and what an
 * index outside it returns.
 */
#include "Core/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessageType.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Takes ints so that values such as 0xb0 can be listed without casts. MidiMessage copies the data,
// so the local vector may go away on return.
juce::MidiMessage bytes (std::initializer_list<int> list, double time = 0.0)
{
    std::vector<juce::uint8> data;
    for (auto b : list)
        data.push_back ((juce::uint8) b);
    return juce::MidiMessage (data.data(), (int) data.size(), time);
}
} // namespace

TEST (ZarvoMidiUtilities, TypesNamesAndNumbersOfFrameworkMessages)
{
    // A note on with velocity 0 counts as a note off. System messages without a type of their own,
    // such as 0xf6 and 0xf1, fall back to SysEx, and only their name tells them apart. The number
    // is -1 for messages that carry neither a note nor a controller; a controller status byte on
    // its own gives 0.
    struct Case { juce::MidiMessage message; int type; const char* name; int number; };
    const Case cases[] = {
        { bytes ({ 0xb0, 7, 100 }),   ZarvoMidiMessageType::CC,               " [Controller]",        7 },
        { bytes ({ 0xb3, 123, 0 }),   ZarvoMidiMessageType::CC,               " [All notes off]",     123 },
        { bytes ({ 0xb0, 120, 0 }),   ZarvoMidiMessageType::CC,               " [All sound off]",     120 },
        { bytes ({ 0x90, 64, 10 }),   ZarvoMidiMessageType::NoteOn,           " [Note on]",           64 },
        { bytes ({ 0x90, 64, 0 }),    ZarvoMidiMessageType::NoteOff,          " [Note off]",          64 },
        { bytes ({ 0x85, 60, 3 }),    ZarvoMidiMessageType::NoteOff,          " [Note off]",          60 },
        { bytes ({ 0xa0, 61, 5 }),    ZarvoMidiMessageType::Aftertouch,       " [Aftertouch]",        61 },
        { bytes ({ 0xd2, 40 }),       ZarvoMidiMessageType::ChannelPressure,  " [Channel pressure]",  -1 },
        { bytes ({ 0xc1, 5 }),        ZarvoMidiMessageType::ProgramChange,    " [Program change]",    -1 },
        { bytes ({ 0xe0, 0, 0x40 }),  ZarvoMidiMessageType::PitchWheel,       " [Pitch wheel]",       -1 },
        { bytes ({ 0xf0, 0x41, 0xf7 }), ZarvoMidiMessageType::SysEx,          " [System exclusive]",  -1 },
        { bytes ({ 0xf0, 0x7f, 0x7f, 1, 1, 0, 0, 0, 0, 0xf7 }), ZarvoMidiMessageType::SysEx, " [Full frame]", -1 },
        { bytes ({ 0xf8 }),           ZarvoMidiMessageType::MidiClock,        " [MIDI Clock]",        -1 },
        { bytes ({ 0xfb }),           ZarvoMidiMessageType::MidiClockContinue, " [MIDI Continue]",    -1 },
        { bytes ({ 0xfa }),           ZarvoMidiMessageType::MidiClockStart,   " [MIDI Start]",        -1 },
        { bytes ({ 0xfc }),           ZarvoMidiMessageType::MidiClockStop,    " [MIDI Stop]",         -1 },
        { bytes ({ 0xfe }),           ZarvoMidiMessageType::ActiveSense,      " [Active Sense]",      -1 },
        { bytes ({ 0xf6 }),           ZarvoMidiMessageType::SysEx,            " [Yet unknown]",       -1 },
        { bytes ({ 0xf1, 0x21 }),     ZarvoMidiMessageType::SysEx,            " [Quarter frame]",     -1 },
        { bytes ({ 0xff, 0x2f, 0 }),  ZarvoMidiMessageType::SysEx,            " [Meta event]",        -1 },
        { bytes ({ 0xb0 }),           ZarvoMidiMessageType::CC,               " [Controller]",        0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.message.getRawData(), c.message.getRawDataSize()).toStdString());
        EXPECT_EQ (midiMessageToType (c.message), c.type);
        // Only the name flag is set, so the whole text is the name with its leading space.
        EXPECT_EQ (midiMessageToString (c.message, 0, true, false, false, false, false, false, false, false), c.name);
        EXPECT_EQ (getMidiNumber (c.message), c.number);
    }
}

TEST (ZarvoMidiUtilities, MessageTextParts)
{
    // The flags follow the parameter order, but the text has its own: the time comes before the
    // channel and the size before the raw bytes. A time of 0 or more is printed as a six-digit
    // integer, and -1 prints the message's own time stamp with six decimals. The pitch wheel's
    // 8192 is 0x40 x 128 + 0, and status 0xdf is channel 15 + 1 = 16. A program change prints its
    // program as the number, although getMidiNumber returns -1 for it.
    struct Case { juce::MidiMessage message; double time; bool flags[8]; const char* text; };
    //                                                  name   chan   num    value  time   raw    dec    size
    const Case cases[] = {
        { bytes ({ 0xb0, 7, 100 }), 0,    { true,  true,  true,  true,  false, true,  false, false },
          " [Controller] Ch:[ 1] No:[   7] Val:[ 100] RAW:[b0 07 64]" },
        { bytes ({ 0xb0, 7, 100 }), 0,    { false, false, false, false, false, true,  true,  true },
          " Size:[     3] RAW:[176 007 100]" },
        { bytes ({ 0xe0, 0, 0x40 }), 0,   { false, true,  true,  true,  false, false, false, false },
          " Ch:[ 1] No:[----] Val:[8192]" },
        { bytes ({ 0xdf, 33 }), 0,        { false, true,  true,  true,  false, false, false, false },
          " Ch:[16] No:[----] Val:[  33]" },
        { bytes ({ 0xc0, 12 }), 0,        { false, false, true,  true,  false, false, false, false },
          " No:[  12] Val:[----]" },
        { bytes ({ 0xf8 }), 128,          { false, true,  false, false, true,  true,  false, false },
          " Time(000128) Ch:[--] RAW:[f8]" },
        { bytes ({ 0xf8 }, 0.0), -1,      { false, false, false, false, true,  false, false, false },
          " Time(0.000000)" },
        { bytes ({ 0xf8 }, 1.5), -1,      { false, false, false, false, true,  false, false, false },
          " Time(1.500000)" },
        { bytes ({ 0xf8 }), 0,            { false, false, false, false, false, false, false, false }, "" },
    };

    for (const auto& c : cases)
    {
        // Shorthand for passing the eight flags in order; with all of them false the text is
        // empty.
        const auto* f = c.flags;
        EXPECT_EQ (midiMessageToString (c.message, c.time, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]), c.text);
    }
}

TEST (ZarvoMidiUtilities, TypeNames)
{
    const auto names = getMidiMessageTypeNames();
    // The types serve as indices into this list, so 14 is the last valid one. A name added or
    // moved in the middle would shift the names of the types behind it.
    ASSERT_EQ (names.size(), 15);
    EXPECT_EQ (names[11], "MidiContinue");
    EXPECT_EQ (getMidiMessageTypeName (ZarvoMidiMessageType::MidiClockStart), "MidiStart");
    EXPECT_EQ (getMidiMessageTypeName (14), "ActiveSense");
    // One past the end and below zero both give "None", so callers get a printable name for
    // unknown types.
    EXPECT_EQ (getMidiMessageTypeName (15), "None");
    EXPECT_EQ (getMidiMessageTypeName (-1), "None");
}
