/*
 * Checks the free functions that describe, compare, convert and merge MIDI data, mostly with
 * tables of cases that run through one loop. Raw bytes go in as integer lists and are narrowed to
 * make framework messages, and results are compared as text, numbers or byte lists. The pattern
 * tests belong together: a message becomes a pattern with 0xff for its variable bytes, the pattern
 * can be turned into a big integer and back, and the wildcard comparison matches it against real
 * data. Only the merge test needs a log and a running message loop.
 */
#include "Foundation/ZarvoMidiUtilities.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "MIDI/ZarvoMidiMessageUtilities.h"
#include "MIDI/ZarvoSysexFormula.h"
#include "Support/MessageLoop.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each integer is narrowed to one byte, so the list has to hold values from 0 to 255. The time
// becomes the message's own timestamp, which the text tests read back.
juce::MidiMessage bytes (std::initializer_list<int> list, double time = 0.0)
{
    std::vector<juce::uint8> data;
    for (auto b : list)
        data.push_back ((juce::uint8) b);
    return juce::MidiMessage (data.data(), (int) data.size(), time);
}
} // namespace

using ZarvoTest::blockOf;
using ZarvoTest::bytesOf;

TEST (ZarvoMidiUtilities, TypesNamesAndNumbersOfFrameworkMessages)
{
    // A number of -1 stands for a message without a controller or note number. Program change
    // counts among these here, although the text test prints its program under No.
    struct Case { juce::MidiMessage message; int type; const char* name; int number; };
    // A note on with velocity 0 counts as a note off, while controllers 120 and 123 keep the type
    // CC and differ only in name. The last case is a lone status byte, whose missing number reads
    // as 0.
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
        // Only the first flag is set, so the result is the name part alone, with its leading
        // space.
        EXPECT_EQ (midiMessageToString (c.message, 0, true, false, false, false, false, false, false, false), c.name);
        EXPECT_EQ (getMidiNumber (c.message), c.number);
    }
}

TEST (ZarvoMidiUtilities, MessageTextParts)
{
    // A time of 0 or more is printed as a whole number padded to six digits, as 128 gives 000128.
    // With -1 the message's own timestamp is printed with six decimals instead.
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
        const auto* f = c.flags;
        EXPECT_EQ (midiMessageToString (c.message, c.time, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]), c.text);
    }
}

TEST (ZarvoMidiUtilities, TypeNames)
{
    const auto names = getMidiMessageTypeNames();
    // Fifteen names make 0 to 14 the valid types; the values just outside, -1 and 15, give "None".
    ASSERT_EQ (names.size(), 15);
    EXPECT_EQ (names[11], "MidiContinue");
    EXPECT_EQ (getMidiMessageTypeName (ZarvoMidiMessageType::MidiClockStart), "MidiStart");
    EXPECT_EQ (getMidiMessageTypeName (14), "ActiveSense");
    EXPECT_EQ (getMidiMessageTypeName (15), "None");
    EXPECT_EQ (getMidiMessageTypeName (-1), "None");
}

TEST (ZarvoMidiUtilities, NormalisedValues)
{
    // The result is the distance from the minimum divided by the range: (-10 + 20) / 20 = 0.5.
    // Equal limits would divide by zero, so they give 0.
    EXPECT_FLOAT_EQ (normalizeValue (64, 0, 128), 0.5f);
    EXPECT_FLOAT_EQ (normalizeValue (-10, -20, 0), 0.5f);
    EXPECT_EQ (normalizeValue (5, 3, 3), 0.0f);

    struct Case { float normalised; double minimum, maximum, expected; };
    // Results are whole numbers, and the halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2
    // and 2.5 gives 2.
    const Case cases[] = { { 0.5f, 0, 1, 0 }, { 0.5f, 0, 3, 2 }, { 1.0f, 0, 127, 127 }, { 0.0f, -64, 63, -64 }, { 0.25f, 0, 10, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ (denormalizeValue (c.normalised, c.minimum, c.maximum), c.expected);
}

TEST (ZarvoMidiUtilities, PatternsAndWildcards)
{
    ZarvoGlobalVariables globals;
    // Globals are found by index in the order they are added: k0 reads -1 and k1 reads 7, while k2
    // has no entry.
    globals.add (-1);
    globals.add (7);

    struct Case { std::vector<int> bytes; const char* formula; std::vector<int> pattern; };
    // With no formula, channel messages keep their status and number and get 0xff for the value;
    // 0xff cannot be a data byte, which has only 7 bits. A note on with velocity 0 keeps its 0x90.
    // Pitch wheel and clock give an empty pattern. With the long formula, k0 is -1 and leaves the
    // message's 01, k1 puts in 07, and the unset k2 gives 00. In the last case the pattern has the
    // message's two bytes although the formula has four tokens.
    const Case cases[] = {
        { { 0x90, 60, 100 }, "", { 0x90, 60, 0xff } },
        { { 0x90, 60, 0 },   "", { 0x90, 60, 0xff } },
        { { 0x81, 60, 5 },   "", { 0x81, 60, 0xff } },
        { { 0xb0, 7, 100 },  "", { 0xb0, 7, 0xff } },
        { { 0xd0, 7 },       "", { 0xd0, 0xff } },
        { { 0xa3, 7, 9 },    "", { 0xa3, 7, 0xff } },
        { { 0xc0, 7 },       "", { 0xc0, 0xff } },
        { { 0xe0, 0, 64 },   "", {} },
        { { 0xf8 },          "", {} },
        { { 0xf0, 0x41, 0xf7 }, "", { 0xf0, 0x41, 0xf7 } },
        { { 0xf0, 0x01, 0x01, 0x02, 0x05, 0x00, 0x00, 0x00, 0xf7 }, "F0 k0 k1 k2 LS yy z2 tp F7",
          { 0xf0, 0x01, 0x07, 0x00, 0xff, 0xff, 0xff, 0xff, 0xf7 } },
        { { 0xf0, 0x00 }, "F0 xx ii F7", { 0xf0, 0xff } },
    };

    for (const auto& c : cases)
    {
        const std::vector<juce::uint8> raw (c.bytes.begin(), c.bytes.end());
        ZarvoMidiMessageEx item (juce::MidiMessage (raw.data(), (int) raw.size()));
        EXPECT_EQ (bytesOf (getMidiPattern (item, sysExFormulaToTokens (c.formula), globals)), c.pattern) << c.formula;
    }

    // The wildcard stands for exactly one byte: it matches 0x64, but blocks of different length
    // never match, even if only the wildcard is left over. Two empty blocks are equal.
    EXPECT_TRUE (compareWithWildcard (blockOf ({ 0xb0, 7, 0xff }), blockOf ({ 0xb0, 7, 0x64 })));
    EXPECT_FALSE (compareWithWildcard (blockOf ({ 0xb0, 7, 0xff }), blockOf ({ 0xb1, 7, 0x64 })));
    EXPECT_FALSE (compareWithWildcard (blockOf ({ 0xb0, 7, 0xff }), blockOf ({ 0xb0, 7 })));
    EXPECT_TRUE (compareWithWildcard ({}, {}));
}

// A number does not store leading zeros, so a plain conversion could drop zero bytes at one end of
// a block. The pattern b0 63 00 would then share a key with b0 63, and a single zero byte would
// look like an empty block. The round trip therefore has to keep the length too.
TEST (ZarvoMidiUtilities, PatternKeysKeepTrailingZeroBytes)
{
    const juce::MemoryBlock patterns[] = { blockOf ({ 0xb0, 0x63, 0x00 }), blockOf ({ 0xb0, 0x63 }),
                                           blockOf ({ 0xf0, 0x00, 0x00 }), blockOf ({ 0x00 }), {} };

    for (const auto& pattern : patterns)
        EXPECT_EQ (bigIntegerToMemoryBlock (memoryBlockToBigInteger (pattern)), pattern);

    EXPECT_NE (memoryBlockToBigInteger (patterns[0]), memoryBlockToBigInteger (patterns[1]));
    EXPECT_TRUE (compareWithWildcard (bigIntegerToMemoryBlock (memoryBlockToBigInteger (blockOf ({ 0xb0, 0x63, 0x00, 0xb0, 0x06, 0x00 }))),
                                      blockOf ({ 0xb0, 0x63, 0x00, 0xb0, 0x06, 0x00 })));
    EXPECT_TRUE (bigIntegerToMemoryBlock (juce::BigInteger()).isEmpty());
}

TEST (ZarvoMidiUtilities, SysExValueBytes)
{
    using namespace ZarvoSysexTokenType;
    struct Case { int value; int type; int byte; };
    // The 7-bit parts are a division by 128 and its remainder: 300 = 2 * 128 + 44. The high part
    // is not limited to 7 bits, as 20000 gives 156. A plain byte value passes through unchanged,
    // even above 255.
    const Case toByte[] = { { 300, MSB7bitValue, 2 }, { 300, LSB7bitValue, 44 }, { 20000, MSB7bitValue, 156 },
                            { 0xab, LSB4bitValue, 0x0b }, { 0xab, MSB4bitValue, 0x0a }, { 300, ByteValue, 300 } };
    for (const auto& c : toByte)
        EXPECT_EQ (sysexValueToByte (c.value, c.type), c.byte);

    // This is the opposite direction: the byte is masked and moved to its place in the value. For
    // the high 7 bits, 0xff becomes 0x7f and shifts up by 7 to 0x3f80; for the high nibble, 0x0f
    // shifts up by 4 to 0xf0.
    const Case toPart[] = { { 0xff, LSB7bitValue, 0x7f }, { 0xff, MSB7bitValue, 0x3f80 }, { 0xff, LSB4bitValue, 0x0f },
                            { 0xff, MSB4bitValue, 0xf0 }, { 0xff, Constant, 0xff } };
    for (const auto& c : toPart)
    {
        EXPECT_EQ (sysexByteToValuePart (c.value, c.type), c.byte);
        // The big integer form has to agree with the plain integer form for each token type in the
        // table.
        EXPECT_EQ (sysexByteToValueBits (c.value, c.type).toInteger(), c.byte);
    }
}

TEST (ZarvoMidiUtilities, MergeBuffersAndHex)
{
    struct Listener final : ZarvoLog::Listener
    {
        void messageLogged (ZarvoLogMessage m) override { lines.add (m.text); }
        juce::StringArray lines;
    } listener;

    // The log has to exist before the merge, which reports its refusal there. The listener is
    // declared first and so outlives the log, and it is removed before the log goes.
    auto log = std::make_unique<ZarvoLog> (false);
    log->addListener (&listener);

    ZarvoMidiMessage one (blockOf ({ 0xb0, 7, 1 }));
    ZarvoMidiMessage two;
    // A colon separates the sub messages. The fourth field is the controller number, and the value
    // of -1 leaves the byte at 0, hence b0 01 00 b0 02 00.
    two.setMultiList ("CC,ByteValue,ByteValue,1,-1:CC,ByteValue,ByteValue,2,-1");
    // One sub message cannot be merged into two, so the target keeps its bytes and a message is
    // logged.
    mergeMidiData (one, two);
    EXPECT_EQ (two.toString(), "b0 01 00 b0 02 00");
    // The log text is awaited through the message loop instead of being expected at once.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return listener.lines.size() > 0; }));
    EXPECT_EQ (listener.lines[0], "mergeMidiData two incompatible midi messages passed in (number of sub messages inside)");

    ZarvoMidiMessage shorter (blockOf ({ 0xf0, 0x41, 0xf7 }));
    ZarvoMidiMessage longer (blockOf ({ 0xf0, 0x00, 0x00, 0x00, 0xf7 }));
    // The source overwrites the front of the target, which keeps its length: three bytes of five
    // are replaced, including a 0xf7 in the middle, and the last two stay.
    mergeMidiData (shorter, longer);
    EXPECT_EQ (longer.toString(), "f0 41 f7 00 f7");
    log->removeListener (&listener);
    log.reset();

    juce::MidiBuffer buffer;
    // Each sub message becomes an event of its own, and the first one lies at sample 1, not 0.
    addMidiMessagesToBuffer (buffer, two);
    EXPECT_EQ (buffer.getNumEvents(), 2);
    EXPECT_EQ (buffer.getFirstEventTime(), 1);

    juce::MidiBuffer source, destination;
    source.addEvent (juce::MidiMessage::controllerEvent (1, 7, 5), 0);
    source.addEvent (juce::MidiMessage::midiClock(), 3);
    destination.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // Channel 20 is limited to 16, so the controller's status becomes 0xbf. The clock has no
    // channel and passes unchanged, and the note already in the destination stays in front.
    copyMidiBufferToChannel (source, destination, 20, true);
    std::vector<std::vector<int>> events;
    for (const auto metadata : destination)
        events.push_back (bytesOf (metadata.getMessage()));
    EXPECT_EQ (events, (std::vector<std::vector<int>> { { 0x90, 60, 100 }, { 0xbf, 7, 5 }, { 0xf8 } }));
    EXPECT_EQ (source.getNumEvents(), 2);
    // With false the destination's earlier events do not stay: it ends with two events, and the
    // source then holds three.
    copyMidiBufferToChannel (source, destination, 1, false);
    EXPECT_EQ (source.getNumEvents(), 3);
    EXPECT_EQ (destination.getNumEvents(), 2);

    // Spaces do not separate bytes: the digits are taken in pairs, so F0 1 F7 reads as F0, 1F and
    // a single 7 that is dropped. Text without hex digits gives an empty system exclusive message.
    EXPECT_EQ (bytesOf (midiMessageFromHexString ("F0 1 F7")), (std::vector<int> { 0xf0, 0x1f }));
    EXPECT_EQ (bytesOf (midiMessageFromHexString ("--")), (std::vector<int> { 0xf0, 0xf7 }));
    EXPECT_FALSE (isHexString (""));
    EXPECT_TRUE (isHexString ("F0 7E"));
    EXPECT_FALSE (isHexString ("F0,7E"));
    EXPECT_EQ (memoryBlockToHexString (blockOf ({ 0xf0, 0x0a })), "f0 0a");
    EXPECT_EQ (memoryBlockToHexString ({}), "");
    // The number in brackets is the full size, even when the limit cuts the listed bytes.
    EXPECT_EQ (getHexDump (blockOf ({ 1, 2, 3 }), 2), "(3)01 02");
    EXPECT_EQ (getHexDump (two, 100), "(6)b0 01 00 b0 02 00");

    struct Case { std::vector<int> bytes; const char* manufacturer; };
    // The manufacturer stands in the sixth byte. A 00 there announces an ID of three bytes, as 00
    // 20 33; if the message ends before the third, the result is all zeros.
    const Case replies[] = {
        { { 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x41, 0x10, 0xf7 }, "41" },
        { { 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x00, 0x20, 0x33, 0xf7 }, "002033" },
        { { 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x00, 0x20 }, "000000" },
        { { 0xf0, 0x7e, 0xf7 }, "F7" },
    };
    for (const auto& c : replies)
    {
        const std::vector<juce::uint8> raw (c.bytes.begin(), c.bytes.end());
        ZarvoMidiMessage reply;
        reply.addMidiMessage (juce::MidiMessage (raw.data(), (int) raw.size()));
        EXPECT_EQ (getManufacturerFromIdentityReply (reply), c.manufacturer);
    }
}
