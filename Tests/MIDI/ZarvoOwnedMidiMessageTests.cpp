/*
 * Checks the message variant that takes its channel, program, bank, global variables and SysEx
 * processor from an owner. The tests change the fake owner's fields, cause a write through the
 * tree or a setter, and compare the bytes. Changing those fields alone rewrites nothing; their new
 * values show at the next write. The owner is declared before its messages, so it outlives them.
 */
#include "MIDI/ZarvoOwnedMidiMessage.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

using ZarvoTest::FakeMidiOwner;

namespace
{
void set (ZarvoMidiMessage& m, const juce::Identifier& property, const juce::var& value)
{
    m.getMidiTree().setProperty (property, value, nullptr);
}

// Sets the type first, so the formula arrives at a message that is already SysEx and its bytes are
// rebuilt at once.
void makeSysEx (ZarvoMidiMessage& m, const juce::String& formula)
{
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx);
    set (m, Ids::midiMessageSysExFormula, formula);
}
} // namespace

TEST (ZarvoOwnedMidiMessage, ChannelComesFromTheOwnerClamped)
{
    struct Case { int ownerChannel; bool overrideChannel; int messageChannel; int expected; };
    // Without the override the message's own 9 is ignored and the owner's channel is clamped to 1
    // to 16: 0 and -3 give 1, 17 gives 16. With the override the 9 counts.
    const Case cases[] = {
        { 5, false, 9, 5 }, { 0, false, 9, 1 }, { 17, false, 9, 16 }, { -3, false, 9, 1 }, { 5, true, 9, 9 },
    };

    for (const auto& c : cases)
    {
        FakeMidiOwner owner;
        owner.channel = c.ownerChannel;
        ZarvoOwnedMidiMessage m (owner);
        set (m, Ids::midiMessageChannelOverride, c.overrideChannel);
        set (m, Ids::midiMessageChannel, c.messageChannel);
        set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::CC);
        EXPECT_EQ (m.getChannel(), c.expected);
        EXPECT_EQ (m.getReference (0).message.getChannel(), c.expected);

        m.setChannel (3);
        EXPECT_EQ (m.getReference (0).message.getChannel(), c.expected) << "the owned channel wins";
    }

    FakeMidiOwner owner;
    ZarvoOwnedMidiMessage controller (owner, Ids::controllerMIDI);
    EXPECT_EQ (controller.getMidiTree().getType(), Ids::controllerMIDI);
}

TEST (ZarvoOwnedMidiMessage, SysExValuesThroughTheOwnersProcessor)
{
    FakeMidiOwner owner;
    owner.channel = 2;
    ZarvoOwnedMidiMessage m (owner);
    makeSysEx (m, "F0 41 yy LS MS z2 F7");

    struct Case { int value; const char* bytes; };
    // Channel 2 is written as 01. 300 splits into 2c and 02, and z2 makes the two bytes before it
    // add up to a multiple of 128: 128 - 46 = 82, or 52 in hex. For zero data the result 128 wraps
    // to 00.
    const Case cases[] = {
        { 300,   "f0 41 01 2c 02 52 f7" },
        { 0,     "f0 41 01 00 00 00 f7" },
        { 16383, "f0 41 01 7f 7f 02 f7" },
    };

    for (const auto& c : cases)
    {
        set (m, Ids::midiMessageZarvoValue, c.value);
        EXPECT_EQ (m.toString(), c.bytes);
        EXPECT_EQ (m.getValue(), c.value);
    }

    set (m, Ids::midiMessageSysExFormula, "F0 xx F7");
    // The value is still 16383, and xx takes its low eight bits, ff.
    EXPECT_EQ (m.toString(), "f0 ff f7") << "a new formula is written with the current value";

    ZarvoOwnedMidiMessage noTokens (owner);
    makeSysEx (noTokens, "F0 41 F7");
    EXPECT_EQ (noTokens.getValue(), 0);
}

TEST (ZarvoOwnedMidiMessage, ProgramAndBankTokensFollowThePanel)
{
    FakeMidiOwner owner;
    ZarvoOwnedMidiMessage m (owner);
    makeSysEx (m, "F0 tp tb z2 F7");

    owner.program = 5;
    owner.bank = 2;
    // Writing a value is what makes the message fetch the owner's program and bank again.
    m.setValue (0);
    EXPECT_EQ (m.toString(), "f0 05 02 79 f7");

    owner.program = 0x7e;
    owner.bank = 0x101;
    m.setValue (0);
    EXPECT_EQ (m.toString(), "f0 7e 01 01 f7");
}

TEST (ZarvoOwnedMidiMessage, GlobalVariablesInBytesAndPatterns)
{
    FakeMidiOwner owner (4);
    owner.globals.set (1, 0x22);
    ZarvoOwnedMidiMessage m (owner);
    makeSysEx (m, "F0 k1 k2 kF xx ii F7");

    m.setValue (3);
    // k1 has a value and k2 has none, so k2 keeps its template byte 02. kF lies beyond the four
    // variables and gives 00. ii is not written, yet the pattern below marks it as variable like
    // xx.
    EXPECT_EQ (m.toString(), "f0 22 02 00 03 00 f7");
    EXPECT_EQ (ZarvoTest::bytesOf (m.getPatternData()), (std::vector<int> { 0xf0, 0x22, 0x02, 0x00, 0xff, 0xff, 0xf7 }));

    owner.withProcessor = false;
    m.setValue (9);
    EXPECT_EQ (m.toString(), "f0 22 02 00 03 00 f7") << "without a processor the bytes stay";
}

TEST (ZarvoOwnedMidiMessage, MultiListWithSysExItem)
{
    FakeMidiOwner owner;
    ZarvoOwnedMidiMessage m (owner);
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
    // Both items draw on the one value: 300 gives 2c to the controller and 02 to the SysEx item.
    set (m, Ids::midiMessageMultiList, "CC,ByteValue,LSB7bitValue,7,-1:SysEx,,,,,F0 MS F7");
    set (m, Ids::midiMessageZarvoValue, 300);
    EXPECT_EQ (m.toString(), "b0 07 2c f0 02 f7");
}
