/*
 * Runs short Lua snippets that build ZarvoMidiMessage objects and compares what scripts read back
 * with fixed bytes, types and numbers. Each test first stores its object in a Lua global through
 * runCode, and later evaluate calls read that same global, so the two steps must stay in this
 * order. The tables of cases cover hex text, byte tables and a wrapped MidiMessage, and further
 * tests cover setters, unusable input and tables that raise errors. Warnings are read from the log
 * capture of the panel's manager.
 */
#include "MIDI/ZarvoMidiMessage.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

namespace
{
class ZarvoMidiMessageLuaTest : public ::testing::Test
{
protected:
    /** Gives a Lua expression's value as text (or the error text). */
    juce::String evaluate (const juce::String& expression)  { return panel.run (expression); }

    ZarvoLuaManager& luaManager()                            { return *panel.panel.getLuaManager(); }

    ZarvoTest::LuaSnippetPanel panel;
    // Refers into panel, so it must stay declared after it: members are built in declaration
    // order.
    ZarvoTest::LogCapture& logCapture = panel.manager.capture;
};
} // namespace

TEST_F (ZarvoMidiMessageLuaTest, ScriptsBuildMessagesAndReadThem)
{
    struct Case
    {
        // Pasted between the parentheses of the constructor call, so text cases carry their own
        // Lua quotes: the first one runs as m = ZarvoMidiMessage ('b2 07 64').
        const char* construction;
        const char* bytes;
        const char* type;
        int size, channel, number, value;
    };

    // Channels count from 1 and come from the low four bits of the status byte: b2 gives 3, 9f
    // gives 16. A pitch wheel sends its low seven bits first, so 'e0 28 46' reads as 70 * 128 + 40
    // = 9000. A note on with velocity 0 turns into a note off, 90 40 00 into 80 40 00. A reading
    // of -1 stands for no number or value, as with the number of a pitch wheel.
    const Case cases[] = {
        { "'b2 07 64'", "b2 07 64", "CC", 3, 3, 7, 100 },
        { "'a0 3c 20'", "a0 3c 20", "Aftertouch", 3, 1, 60, 32 },
        { "'d1 55'", "d1 55", "ChannelPressure", 2, 2, -1, 85 },
        { "'91 40 7f'", "91 40 7f", "NoteOn", 3, 2, 64, 127 },
        { "'90 40 00'", "80 40 00", "NoteOff", 3, 1, 64, 0 },
        { "'f0 41 10 f7'", "f0 41 10 f7", "SysEx", 4, 1, 1, -1 },
        { "'c5 11'", "c5 11", "ProgramChange", 2, 6, 17, 17 },
        { "'e0 28 46'", "e0 28 46", "PitchWheel", 3, 1, -1, 9000 },
        { "'f2 00 00'", "", "None", 0, 1, 1, 0 },
        { "'f8'", "f8", "MidiClock", 1, 1, -1, -1 },
        { "'fb'", "fb", "MidiClockContinue", 1, 1, -1, -1 },
        { "'fc'", "fc", "MidiClockStop", 1, 1, -1, -1 },
        { "'fa'", "fa", "MidiClockStart", 1, 1, -1, -1 },
        { "{ 0xb0, 74, 127 }", "b0 4a 7f", "CC", 3, 1, 74, 127 },
        { "{ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }", "f0 7e 7f 06 01 f7", "SysEx", 6, 1, 1, -1 },
        { "{ 0x9f, 0x30, 0x40 }", "9f 30 40", "NoteOn", 3, 16, 48, 64 },
        { "MidiMessage (0xe3, 0x00, 0x40, 0)", "e3 00 40", "PitchWheel", 3, 4, -1, 8192 },
    };

    for (const auto& c : cases)
    {
        // Has to end the test on failure: m would still hold the message of the previous case, and
        // the checks below would read that one.
        ASSERT_TRUE (luaManager().runCode (juce::String ("m = ZarvoMidiMessage (") + c.construction + ")"))
            << c.construction << ": " << luaManager().getLastError();

        EXPECT_EQ (evaluate ("m:toString()"), c.bytes) << c.construction;
        // The comparison runs inside Lua, so a missing enumeration name gives an error text
        // instead of "true" and fails here too.
        EXPECT_EQ (evaluate ("m:getType() == ZarvoMidiMessage." + juce::String (c.type)), "true") << c.construction;
        EXPECT_EQ (evaluate ("m:getMidiMessageType() == m:getType()"), "true") << c.construction;
        EXPECT_EQ (evaluate ("m:getSize()"), juce::String (c.size)) << c.construction;
        EXPECT_EQ (evaluate ("m:getChannel()"), juce::String (c.channel)) << c.construction;
        EXPECT_EQ (evaluate ("m:getNumber()"), juce::String (c.number)) << c.construction;
        EXPECT_EQ (evaluate ("m:getValue()"), juce::String (c.value)) << c.construction;
        EXPECT_EQ (evaluate ("m:getInitializationResult():wasOk()"), "true") << c.construction;
    }
}

TEST_F (ZarvoMidiMessageLuaTest, TypeEnumerationHoldsTheLuaNames)
{
    const char* names[] = { "CC", "Aftertouch", "ChannelPressure", "NoteOn", "NoteOff", "SysEx", "Multi",
                            "ProgramChange", "PitchWheel", "None", "MidiClock", "MidiClockContinue",
                            "MidiClockStop", "MidiClockStart" };

    // The position in the list is the expected number, from CC at 0 to MidiClockStart at 13, so a
    // new type can't be put in the middle without shifting those after it.
    for (int type = 0; type < (int) std::size (names); ++type)
        EXPECT_EQ (evaluate (juce::String ("ZarvoMidiMessage.") + names[type]), juce::String (type)) << names[type];

    // Reading a static the class doesn't have raises a Lua error instead of giving nil, and
    // evaluate hands back its text.
    for (const auto* absent : { "ActiveSense", "MidiContinue", "MidiStop", "MidiStart" })
        EXPECT_TRUE (evaluate (juce::String ("ZarvoMidiMessage.") + absent).contains ("no static '" + juce::String (absent) + "'")) << absent;
}

TEST_F (ZarvoMidiMessageLuaTest, SettersChangeTheBytesButNotTheTree)
{
    // A value above seven bits is limited, so 200 is stored as 7f. Channel 4 goes into the status
    // byte as 3, which turns b0 into b3.
    ASSERT_TRUE (luaManager().runCode ("m = ZarvoMidiMessage ('b0 07 00')\n"
                                                "m:setValue (200)\n"
                                                "m:setNumber (9)\n"
                                                "m:setChannel (4)"));
    EXPECT_EQ (evaluate ("m:toString()"), "b3 09 7f");
    EXPECT_EQ (evaluate ("m:getValue() .. ' ' .. m:getNumber() .. ' ' .. m:getChannel()"), "127 9 4");

    auto* state = panel.getState();
    // The pointer leads to the object Lua owns, so it is usable only while the global m keeps that
    // object alive.
    auto* message = luabind::object_cast<ZarvoMidiMessage*> (luabind::globals (state)["m"]);
    // The tree still describes 'b0 07 00' as it was constructed, with value 0, number 7 and
    // channel 1, although the bytes are now b3 09 7f. The current state has to be read from the
    // message.
    const auto tree = message->getMidiTree();
    EXPECT_EQ ((int) tree[Ids::midiMessageZarvoValue], 0);
    EXPECT_EQ ((int) tree[Ids::midiMessageZarvoNumber], 7);
    EXPECT_EQ ((int) tree[Ids::midiMessageChannel], 1);

    // A pitch wheel has 14 bits, so its limit is 16383 rather than 127: 20000 ends as 7f 7f.
    ASSERT_TRUE (luaManager().runCode ("p = ZarvoMidiMessage ('e0 00 00')\np:setValue (20000)"));
    EXPECT_EQ (evaluate ("p:toString()"), "e0 7f 7f");
}

TEST_F (ZarvoMidiMessageLuaTest, UnusableTextOrEmptyTableGivesANoneMessage)
{
    struct Case
    {
        const char* construction;
        bool ok;
        const char* errorMessage;
    };

    // Text that gives no bytes counts as a failed initialization, while an empty table or a plain
    // number counts as a success with no content. Blanks pass the hex check that the empty string
    // fails, and are refused afterwards for their zero size.
    const Case cases[] = {
        { "'G0'", false, "Initial string is not a valid HEX data string" },
        { "''", false, "Initial string is not a valid HEX data string" },
        { "'   '", false, "String passed to constructor resulted in zero size memory" },
        { "{}", true, "" },
        { "42", true, "" },
    };

    // The capture may already hold warnings from setting up the panel, so only those added after
    // this count are examined.
    const auto warningsBefore = logCapture.getTexts (LogWarn).size();

    for (const auto& c : cases)
    {
        ASSERT_TRUE (luaManager().runCode (juce::String ("m = ZarvoMidiMessage (") + c.construction + ")"))
            << c.construction << ": " << luaManager().getLastError();
        EXPECT_EQ (evaluate ("m:getInitializationResult():wasOk()"), c.ok ? "true" : "false") << c.construction;
        EXPECT_EQ (evaluate ("m:getInitializationResult():getErrorMessage()"), c.errorMessage) << c.construction;
        EXPECT_EQ (evaluate ("m:getType() == ZarvoMidiMessage.None and m:getSize() == 0"), "true") << c.construction;
    }

    auto warnings = logCapture.getTexts (LogWarn);
    warnings.removeRange (0, warningsBefore);
    // Each case logs one warning, in the order of the table, so indexes 3 and 4 belong to {} and
    // 42.
    EXPECT_EQ (warnings.size(), 5);
    EXPECT_EQ (warnings[3], "ZarvoMidiMessage::ctor LUA input data is zero size");
    EXPECT_EQ (warnings[4], "ZarvoMidiMessage::ctor LUA input data is zero size");
}

TEST_F (ZarvoMidiMessageLuaTest, BadTablesRaiseLuaErrors)
{
    struct Case
    {
        const char* table;
        const char* error;
    };

    // Positions in the error count from 1, as Lua tables do: the 300 in { 0xb0, 7, 300 } is value
    // 3. The last two cases pass NaN and infinity, whose printed form differs between C libraries,
    // so only the fixed end of the message is compared.
    const Case cases[] = {
        { "{ 0xb0, 'x', 1 }", "value 2 of the table is a string, not a byte (0 to 255)" },
        { "{ 0xb0, 7, 300 }", "value 3 of the table is 300, not a byte (0 to 255)" },
        { "{ 256 }", "value 1 of the table is 256, not a byte (0 to 255)" },
        { "{ -1 }", "value 1 of the table is -1, not a byte (0 to 255)" },
        { "{ 0xf0, {}, 0xf7 }", "value 2 of the table is a table, not a byte (0 to 255)" },
        { "{ true }", "value 1 of the table is a boolean, not a byte (0 to 255)" },
        { "{ 0 / 0 }", "not a byte (0 to 255)" },
        { "{ 0xb0, 7, 1 / 0 }", "not a byte (0 to 255)" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (luaManager().runCode (juce::String ("m = ZarvoMidiMessage (") + c.table + ")")) << c.table;
        EXPECT_TRUE (luaManager().getLastError().contains (c.error)) << c.table << ": " << luaManager().getLastError();
    }

    // pcall catches the constructor's error, so the chunk itself succeeds and ok becomes false.
    // The valid table built afterwards shows that the class still works after an error.
    EXPECT_TRUE (luaManager().runCode ("ok, message = pcall (ZarvoMidiMessage, { 999 })"));
    EXPECT_EQ (evaluate ("ok"), "false");
    EXPECT_EQ (evaluate ("ZarvoMidiMessage ({ 0xc0, 5 }):toString()"), "c0 05");
}
