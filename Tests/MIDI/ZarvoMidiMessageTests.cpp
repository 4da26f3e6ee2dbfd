/*
 * Checks how a MIDI message object keeps its bytes in step with a property tree. Most tests write
 * type, channel, number, value, list or formula into the tree and read the rebuilt bytes back as
 * hex text. The setters take the other path: they change the bytes and leave the tree as it was.
 * Further tests start from raw bytes, hex text, a saved tree or another message, and check what
 * the tree holds afterwards. Order counts in these steps, because a change of type starts the
 * value again from zero.
 */
#include "MIDI/ZarvoMidiMessage.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Support/MessageLoop.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

using ZarvoTest::blockOf;
using ZarvoTest::bytesOf;

namespace
{
// Each colon-separated item gives a message type, a token type for each of its two data bytes,
// then the two data themselves. A datum of -2 stands for the message's number and -1 for its
// value; others are literal. Number 300 is 2 * 128 + 44, so controllers 99 and 98 carry 02 and 2c;
// value 1000 is 7 * 128 + 104, so controllers 6 and 38 carry 07 and 68.
const char* const nrpnList = "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:"
                             "CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1";

// Goes through the tree, not a setter, so the message has to notice the change and rebuild its
// bytes. The null argument means that no undo manager records the write.
void set (ZarvoMidiMessage& m, const juce::Identifier& property, const juce::var& value)
{
    m.getMidiTree().setProperty (property, value, nullptr);
}

juce::String hexOf (ZarvoMidiMessage& m)
{
    return m.toString();
}
} // namespace

TEST (ZarvoMidiMessage, NewMessageHasTheDefaults)
{
    ZarvoMidiMessage m;
    const auto tree = m.getMidiTree();
    EXPECT_EQ (tree.getType(), Ids::midi);
    ASSERT_EQ (tree.getNumProperties(), 7);
    EXPECT_EQ (tree.getPropertyName (0), Ids::midiMessageType);
    EXPECT_EQ (tree.getPropertyName (6), Ids::midiMessageSysExFormula);
    EXPECT_EQ ((int) tree[Ids::midiMessageType], 9);
    EXPECT_TRUE (m.getMidiMessageArray().isEmpty());
    EXPECT_EQ (m.getValue(), 0);
    EXPECT_EQ (m.getNumber(), 1);
    EXPECT_EQ (m.getChannel(), 1);
    EXPECT_EQ (m.toString(), "");
    EXPECT_TRUE (m.getInitializationResult().wasOk());
    EXPECT_EQ (ZarvoMidiMessage (Ids::controllerMIDI).getMidiTree().getType(), Ids::controllerMIDI);
}

TEST (ZarvoMidiMessage, BytesOutAndValuesBackForEveryType)
{
    // The loop sets channel 3, so channel messages have 2 in the low half of the status byte.
    // Seven-bit values are clamped: 200 gives 7f and -5 gives 00. The pitch wheel clamps at 16383
    // and sends its low part first: 9000 is 70 * 128 + 40, hence 28 46. A program change has one
    // data byte, so number and value both read back as 12 and the 50 is ignored. A -1 means that
    // the message has no such datum.
    struct Case { int type; int number; int value; const char* bytes; int valueBack; int numberBack; };
    const Case cases[] = {
        { ZarvoMidiMessageType::CC,                7,  100,   "b2 07 64",    100,  7 },
        { ZarvoMidiMessageType::CC,                7,  200,   "b2 07 7f",    127,  7 },
        { ZarvoMidiMessageType::CC,                7,  -5,    "b2 07 00",    0,    7 },
        { ZarvoMidiMessageType::Aftertouch,        60, 33,    "a2 3c 21",    33,   60 },
        { ZarvoMidiMessageType::ChannelPressure,   60, 90,    "d2 5a",       90,   -1 },
        { ZarvoMidiMessageType::NoteOn,            64, 127,   "92 40 7f",    127,  64 },
        { ZarvoMidiMessageType::NoteOff,           64, 10,    "82 40 0a",    10,   64 },
        { ZarvoMidiMessageType::ProgramChange,     50, 12,    "c2 0c",       12,   12 },
        { ZarvoMidiMessageType::PitchWheel,        1,  9000,  "e2 28 46",    9000, -1 },
        { ZarvoMidiMessageType::PitchWheel,        1,  20000, "e2 7f 7f",    16383, -1 },
        { ZarvoMidiMessageType::None,              1,  5,     "",            0,    1 },
        { ZarvoMidiMessageType::MidiClock,         1,  5,     "f8",          -1,   -1 },
        { ZarvoMidiMessageType::MidiClockContinue, 1,  5,     "fb",          -1,   -1 },
        { ZarvoMidiMessageType::MidiClockStop,     1,  5,     "fc",          -1,   -1 },
        { ZarvoMidiMessageType::MidiClockStart,    1,  5,     "fa",          -1,   -1 },
        { ZarvoMidiMessageType::ActiveSense,       1,  5,     "f0 f7",       -1,   -1 },
        { 42,                                      1,  5,     "",            0,    1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        ZarvoMidiMessage m;
        // The type goes in before the value, since a later change of type would put the value byte
        // back to zero.
        set (m, Ids::midiMessageType, c.type);
        set (m, Ids::midiMessageChannel, 3);
        set (m, Ids::midiMessageZarvoNumber, c.number);
        set (m, Ids::midiMessageZarvoValue, c.value);
        EXPECT_EQ (m.toString(), c.bytes);
        // The stored type is reported as it stands, even for 42, which makes no bytes at all.
        EXPECT_EQ (m.getMidiMessageType(), c.type);
        EXPECT_EQ (m.getValue(), c.valueBack);
        EXPECT_EQ (m.getNumber(), c.numberBack);

        // The same unclamped value goes through the setter here, so the setter has to clamp as the
        // tree path does: 200 must give 7f again.
        m.setValue (c.value);
        EXPECT_EQ (m.toString(), c.bytes) << "setValue leaves the bytes as the tree made them";
    }
}

TEST (ZarvoMidiMessage, TypeChangeStartsFromValueZero)
{
    ZarvoMidiMessage m;
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::CC);
    EXPECT_EQ (hexOf (m), "b0 01 00");
    set (m, Ids::midiMessageZarvoValue, 64);
    // The 64 written just before does not carry over into the note's velocity, while the default
    // number 1 does stay as the note.
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::NoteOn);
    EXPECT_EQ (hexOf (m), "90 01 00");
    EXPECT_EQ (m.getValue(), 0);

    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::ProgramChange);
    m.setValue (5);
    // A program change has no separate number, so this must not disturb the 5, which is also what
    // the number getter then returns.
    m.setNumber (99);
    EXPECT_EQ (hexOf (m), "c0 05");
    EXPECT_EQ (m.getNumber(), 5);
}

TEST (ZarvoMidiMessage, MultiLists)
{
    struct Case { const char* list; int number; int value; const char* bytes; int valueBack; };
    // An item with too few fields, an unknown type or no text at all becomes the empty SysEx f0 f7
    // and keeps its place in the list. Unknown token names and non-numeric data are tolerated and
    // give zero bytes. A SysEx item takes its formula from the sixth field; without that field it
    // gives no bytes, and without a processor its LS stays 00. Literal data are independent of the
    // message's value, so the 60,100 note reads back 100 although 5 was set.
    const Case cases[] = {
        { nrpnList, 300, 1000, "b0 63 02 b0 62 2c b0 06 07 b0 26 68", 1000 },
        { "CC,ByteValue,MSB7bitValue,101,-2:CC,ByteValue,LSB7bitValue,100,-2:CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1",
          0x3fff, 0x3fff, "b0 65 7f b0 64 7f b0 06 7f b0 26 7f", 0x3fff },
        { "PitchWheel,ByteValue,ByteValue,-1,-1", 1, 9000, "e0 28 46", 9000 },
        { "NoteOn,ByteValue,ByteValue,60,100", 1, 5, "90 3c 64", 100 },
        { "ProgramChange,ByteValue,ByteValue,-1,-1:ChannelPressure,ByteValue,ByteValue,-1,-1", 1, 9, "c0 09 d0 09", 9 },
        { "CC,ByteValue", 1, 5, "f0 f7", 0 },
        { "Bogus,ByteValue,ByteValue,1,1", 1, 5, "f0 f7", 0 },
        { "CC,Nonsense,junk,abc,xyz", 3, 20, "b0 00 00", 0 },
        { "CC,ByteValue,ByteValue,7,-1::", 1, 20, "b0 07 14 f0 f7 f0 f7", 20 },
        { "SysEx,,,,,F0 41 LS F7", 1, 20, "f0 41 00 f7", 0 },
        { "SysEx,ByteValue,ByteValue,-1,-1", 1, 20, "", 0 },
        { "CC,ByteValue,ByteValue,99999999999999999999,-99999999999999999999", 1, 20, "", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        ZarvoMidiMessage m;
        set (m, Ids::midiMessageMultiList, c.list);
        set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
        set (m, Ids::midiMessageZarvoNumber, c.number);
        set (m, Ids::midiMessageZarvoValue, c.value);

        // A negative valueBack marks the row whose data are too long for an int. Its bytes and
        // value are not compared, only the number.
        if (c.valueBack >= 0)
        {
            EXPECT_EQ (m.toString(), c.bytes);
            EXPECT_EQ (m.getValue(), c.valueBack);
        }

        // For a list the number comes back whole, such as 300, and not as one of the seven-bit
        // parts found in the bytes.
        EXPECT_EQ (m.getNumber(), c.number);
    }
}

TEST (ZarvoMidiMessage, BlankListKeepsTheItems)
{
    ZarvoMidiMessage m;
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
    set (m, Ids::midiMessageMultiList, nrpnList);
    ASSERT_EQ (m.getMidiMessageArray().size(), 4);
    // Blank text is not taken as an empty list: the four items made from the earlier list stay.
    set (m, Ids::midiMessageMultiList, "   ");
    EXPECT_EQ (m.getMidiMessageArray().size(), 4);
}

TEST (ZarvoMidiMessage, MadeFromBytes)
{
    struct Case { juce::MemoryBlock data; int type; const char* bytes; int channel; int number; int value; };
    // The bytes are normalised as they are read. A note-on with velocity 0 turns into a note-off,
    // so 90 40 00 comes out as 80 40 00. A lone b0 gets zero data bytes, and fe comes out as the
    // empty SysEx. Pitch bytes 00 40 mean 64 * 128 = 8192. A status that is not handled, a stray
    // data byte and an empty block all end as None, with the default channel and number and no
    // failure reported.
    const Case cases[] = {
        { blockOf ({ 0xb2, 7, 100 }),  ZarvoMidiMessageType::CC,          "b2 07 64", 3, 7, 100 },
        { blockOf ({ 0x90, 0x40, 0 }), ZarvoMidiMessageType::NoteOff,     "80 40 00", 1, 64, 0 },
        { blockOf ({ 0xe1, 0, 0x40 }), ZarvoMidiMessageType::PitchWheel,  "e1 00 40", 2, -1, 8192 },
        { blockOf ({ 0xc5, 9 }),       ZarvoMidiMessageType::ProgramChange, "c5 09",  6, 9, 9 },
        { blockOf ({ 0xf8 }),          ZarvoMidiMessageType::MidiClock,   "f8",       1, -1, -1 },
        { blockOf ({ 0xfe }),          ZarvoMidiMessageType::ActiveSense, "f0 f7",    1, -1, -1 },
        { blockOf ({ 0xf2, 0, 0 }),    ZarvoMidiMessageType::None,        "",         1, 1, 0 },
        { blockOf ({ 0x12 }),          ZarvoMidiMessageType::None,        "",         1, 1, 0 },
        { blockOf ({ 0xf0, 0x41, 0x10, 0xf7 }), ZarvoMidiMessageType::SysEx, "f0 41 10 f7", 1, 1, -1 },
        { blockOf ({ 0xb0 }),          ZarvoMidiMessageType::CC,          "b0 00 00", 1, 0, 0 },
        { juce::MemoryBlock(),         ZarvoMidiMessageType::None,        "",         1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        ZarvoMidiMessage m (c.data);
        EXPECT_EQ (m.getMidiMessageType(), c.type);
        // The detected type must reach the tree too, or the next rebuild from the tree would make
        // a different message.
        EXPECT_EQ ((int) m.getMidiTree()[Ids::midiMessageType], c.type);
        EXPECT_EQ (m.toString(), c.bytes);
        EXPECT_EQ (m.getChannel(), c.channel);
        EXPECT_EQ (m.getNumber(), c.number);
        EXPECT_EQ (m.getValue(), c.value);
        EXPECT_TRUE (m.getInitializationResult().wasOk());
    }
}

TEST (ZarvoMidiMessage, MadeFromHexText)
{
    struct Case { const char* text; const char* bytes; const char* failure; };
    // Digits are paired across the spaces and an odd last digit is dropped: "F0 1 F7" is read as
    // F0 1F with the 7 left over. Text of spaces or a single digit passes the check for hex
    // characters but yields no byte, so it fails with the second error. Empty text already fails
    // with the first.
    const Case cases[] = {
        { "f0 41 10 f7", "f0 41 10 f7", "" },
        { "F0 1 F7",     "f0 1f",       "" },
        { "F0 4",        "f0",          "" },
        { "b0 07 64",    "b0 07 64",    "" },
        { "",            "",            "Initial string is not a valid HEX data string" },
        { "G0",          "",            "Initial string is not a valid HEX data string" },
        { "f0,f7",       "",            "Initial string is not a valid HEX data string" },
        { "   ",         "",            "String passed to constructor resulted in zero size memory" },
        { "7",           "",            "String passed to constructor resulted in zero size memory" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ZarvoMidiMessage m { juce::String (c.text) };
        EXPECT_EQ (m.toString(), c.bytes);
        EXPECT_EQ (m.getInitializationResult().getErrorMessage(), c.failure);

        if (juce::String (c.failure).isNotEmpty())
        {
            EXPECT_EQ (m.getMidiMessageType(), ZarvoMidiMessageType::None);
            // The failed constructor must still leave the object attached to its tree, so that a
            // change of type builds bytes as usual.
            set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::CC);
            EXPECT_EQ (m.toString(), "b0 01 00") << "a failed message stays usable";
        }
    }

    EXPECT_EQ (ZarvoMidiMessage (juce::String ("f0 41 10 f7")).getValue(), -1);
}

TEST (ZarvoMidiMessage, SysExFromTheFormulaWithoutProcessor)
{
    ZarvoMidiMessage m;
    // The formula is stored while the type is still the default, so the change of type below has
    // to pick it up. LS and MS start as 00 placeholders.
    set (m, Ids::midiMessageSysExFormula, "F0 41 LS MS F7");
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx);
    EXPECT_EQ (m.toString(), "f0 41 00 00 f7");
    set (m, Ids::midiMessageZarvoValue, 300);
    EXPECT_EQ (m.toString(), "f0 41 00 00 f7") << "only a processor writes formula bytes";
    // Without a processor a SysEx value reads one lower than its bytes say, so two zero bytes give
    // -1.
    EXPECT_EQ (m.getValue(), -1);
    EXPECT_EQ (m.getNumber(), 1);
    EXPECT_EQ (m.getPatternData().getSize(), 5u);
}

TEST (ZarvoMidiMessage, CopiesShareTheTree)
{
    ZarvoMidiMessage original;
    set (original, Ids::midiMessageType, (int) ZarvoMidiMessageType::CC);
    set (original, Ids::midiMessageZarvoNumber, 7);
    // The setter puts the number in the bytes ahead of the tree, which still holds 7 at this
    // point.
    original.setNumber (9);

    ZarvoMidiMessage copy (original);
    // Value trees compare equal only when they refer to the same shared data, so this shows that
    // the copy has no tree of its own.
    EXPECT_EQ (copy.getMidiTree(), original.getMidiTree());
    // Copying wrote the number found in the bytes into the shared tree, so the original's tree
    // moved from 7 to 9 as well.
    EXPECT_EQ ((int) original.getMidiTree()[Ids::midiMessageZarvoNumber], 9);
    EXPECT_EQ (original.getNumber(), 9);
    EXPECT_EQ (copy.toString(), "b0 09 00");
    EXPECT_TRUE (copy.getPatternData().isEmpty());
    EXPECT_TRUE (copy.getInitializationResult().wasOk());

    ZarvoMidiMessage list;
    set (list, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
    set (list, Ids::midiMessageMultiList, nrpnList);
    ZarvoMidiMessage listCopy (list);
    // A list must survive the copy as Multi. If the type were taken from its first item, the
    // shared tree would say CC and the original would lose its list.
    EXPECT_EQ ((int) list.getMidiTree()[Ids::midiMessageType], (int) ZarvoMidiMessageType::Multi);
    EXPECT_EQ (list.getMidiMessageArray().size(), 4);
    EXPECT_EQ (listCopy.getMidiMessageType(), (int) ZarvoMidiMessageType::Multi);

    ZarvoMidiMessage empty;
    set (empty, Ids::midiMessageChannel, 5);
    ZarvoMidiMessage emptyCopy (empty);
    EXPECT_EQ (emptyCopy.getInitializationResult().getErrorMessage(), "MessageArray is empty, initializing to empty NONE message");
    // Copying a message without bytes resets the shared tree to the defaults, so the original
    // loses its channel 5 too.
    EXPECT_EQ ((int) empty.getMidiTree()[Ids::midiMessageChannel], 1);
}

TEST (ZarvoMidiMessage, RestoreRebuildsFromTheFormula)
{
    juce::ValueTree saved (Ids::midi);
    // The type is text here, as in a tree read from XML, and the restore has to turn it into an
    // int.
    saved.setProperty (Ids::midiMessageType, "5", nullptr);
    saved.setProperty (Ids::midiMessageSysExFormula, "F0 41 xx F7", nullptr);
    saved.appendChild (juce::ValueTree ("extra"), nullptr);

    ZarvoMidiMessage m;
    m.restoreState (saved);
    EXPECT_TRUE (m.getMidiTree()[Ids::midiMessageType].isInt());
    EXPECT_EQ (m.getMidiMessageType(), ZarvoMidiMessageType::SysEx);
    EXPECT_EQ (m.toString(), "f0 41 00 f7");
    EXPECT_EQ (m.getMidiTree().getNumChildren(), 1);

    saved.setProperty (Ids::midiMessageType, 0, nullptr);
    ZarvoMidiMessage cc;
    cc.restoreState (saved);
    // The formula is dropped on restoring a type other than SysEx. Number and channel are absent
    // from the saved tree and fall back to 1.
    EXPECT_EQ (cc.getMidiTree()[Ids::midiMessageSysExFormula].toString(), "");
    EXPECT_EQ (cc.toString(), "b0 01 00");
}

TEST (ZarvoMidiMessage, PatternsMarkTheVariableBytes)
{
    ZarvoMidiMessage cc (blockOf ({ 0xb0, 7, 100 }));
    // 0xff marks a byte that changes with the value. It cannot be mistaken for a fixed data byte,
    // which is at most 0x7f.
    EXPECT_EQ (bytesOf (cc.getPatternData()), (std::vector<int> { 0xb0, 7, 0xff }));

    ZarvoMidiMessage nrpn;
    set (nrpn, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
    set (nrpn, Ids::midiMessageMultiList, nrpnList);
    set (nrpn, Ids::midiMessageZarvoNumber, 300);
    // Only the bytes fed from the value are marked. Those fed from the number, 02 and 2c for 300,
    // stay fixed and so identify the parameter.
    EXPECT_EQ (bytesOf (nrpn.getPatternData()),
               (std::vector<int> { 0xb0, 0x63, 0x02, 0xb0, 0x62, 0x2c, 0xb0, 0x06, 0xff, 0xb0, 0x26, 0xff }));
}

TEST (ZarvoMidiMessage, BuffersAndDirectEdits)
{
    ZarvoMidiMessage m;
    set (m, Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi);
    set (m, Ids::midiMessageMultiList, nrpnList);

    const auto buffer = m.getMidiBuffer (10);
    std::vector<int> positions;
    for (const auto metadata : buffer)
        positions.push_back (metadata.samplePosition);
    // Each item gets its own sample position, counted up from the given start, which keeps the
    // four controllers in order.
    EXPECT_EQ (positions, (std::vector<int> { 10, 11, 12, 13 }));
    EXPECT_EQ (m.getSize(), 12);

    m.addMidiMessage (juce::MidiMessage (0xf8, 0.0));
    EXPECT_EQ (m.getMidiMessageArray().size(), 5);
    EXPECT_EQ (m.getReference (4).message.getTimeStamp(), 1.0);
    // An index past the end gives a default message, which JUCE makes as an empty SysEx, instead
    // of reading outside the array.
    EXPECT_EQ (bytesOf (m.getReference (99).message), (std::vector<int> { 0xf0, 0xf7 }));
    m.clear();
    EXPECT_TRUE (m.getPatternData().isEmpty());
    EXPECT_EQ (m.toString(), "");

    ZarvoMidiMessage cc (blockOf ({ 0xb0, 7, 1 }));
    cc.setChannel (0);
    EXPECT_EQ (cc.toString(), "b0 07 01");
    // Channels above 16 are clamped: 17 becomes 16, which is status bf.
    cc.setChannel (17);
    EXPECT_EQ (cc.toString(), "bf 07 01");
    EXPECT_EQ ((int) cc.getMidiTree()[Ids::midiMessageChannel], 1) << "the setters leave the tree alone";
}

TEST (ZarvoMidiMessage, ConstructorFailuresAreLogged)
{
    struct Listener final : ZarvoLog::Listener
    {
        void messageLogged (ZarvoLogMessage m) override { lines.add (juce::String (m.level) + " " + m.text); }
        juce::StringArray lines;
    } listener;

    // The messages are not given a log, so one has to exist before they are constructed. The
    // listener is declared first and therefore outlives it.
    auto log = std::make_unique<ZarvoLog> (false);
    log->addListener (&listener);
    ZarvoMidiMessage notHex { juce::String ("G0") };
    ZarvoMidiMessage blank { juce::String ("  ") };
    // Listeners are called from the message loop, so the lines arrive only while it runs.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return listener.lines.size() >= 2; }));
    EXPECT_EQ (listener.lines.joinIntoString ("|"),
               "1 ZarvoMidiMessage::ctor initial string is not a valid HEX data string|"
               "1 ZarvoMidiMessage::ctor string passed to constructor resulted in zero size memory string:");
    log->removeListener (&listener);
}
