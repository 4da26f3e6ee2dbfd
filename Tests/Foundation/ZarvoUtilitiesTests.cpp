/*
 * Pins down the exact results of the free utility functions: text escaping, value tree dumps and
 * copies, generated ids, version numbers, flags, Lua table conversion and the Lua error handler.
 * Most tests compare fixed inputs with literal outputs, edge cases included, so a change of format
 * or rounding of a rule shows at once. The Lua tests each own a fresh state, and the error handler
 * is run through lua_pcall as a real script error would run it.
 */
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"
#include "Support/MessageLoop.h"
#include "Support/ScopedLuaState.h"

#include <gtest/gtest.h>

namespace
{
/** Loads the chunk under the given name and runs it with add_file_and_line as the handler. */
juce::String runWithHandler (ZarvoTest::ScopedLuaState& lua, const char* code, const char* chunkName)
{
    // The handler has to lie below the chunk, because lua_pcall takes its stack index and removes
    // only the function it calls.
    lua_pushcfunction (lua.state, add_file_and_line);
    const auto handler = lua_gettop (lua.state);
    EXPECT_EQ (luaL_loadbuffer (lua.state, code, strlen (code), chunkName), 0);
    EXPECT_NE (lua_pcall (lua.state, 0, 0, handler), 0);
    // The text is copied into a juce::String before the stack is cleared, as Lua may collect its
    // own string once nothing refers to it.
    const auto message = juce::String::fromUTF8 (lua_tostring (lua.state, -1));
    lua_settop (lua.state, 0);
    return message;
}

struct LogCollector final : public ZarvoLog::Listener
{
    void messageLogged (ZarvoLogMessage message) override  { messages.add (message); }
    juce::Array<ZarvoLogMessage> messages;
};
} // namespace

TEST (ZarvoUtilitiesTests, EscapeControlCharacters)
{
    struct Case
    {
        juce::String text;
        bool useNames;
        juce::String expected;
    };

    // The literal is split after \x01 because A is a hex digit and would otherwise join the
    // escape. Tab, newline, vertical tab and carriage return stay as they are, as do DEL and
    // letters beyond ASCII; other control characters become a name in brackets, or the replacement
    // character when names are off.
    const Case cases[] = {
        { "\x01" "A\r", true, "[SOH]A\r" },
        { "\x01" "A\r", false, ".A\r" },
        { "\t\n\v\r", true, "\t\n\v\r" },
        { "\x1b[0m\x1f\x0c", true, "[ESC][0m[US][FF]" },
        { "\x1b\x08", false, ".." },
        { juce::String::fromUTF8 ("\x7f\xc3\xa9"), true, juce::String::fromUTF8 ("\x7f\xc3\xa9") },
        { {}, true, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (escapeControlCharacters (c.text, c.useNames, '.'), c.expected) << c.text.quoted();
}

TEST (ZarvoUtilitiesTests, DumpTreeAndParseBack)
{
    EXPECT_EQ (dumpTree ({}), "dumpTree: INVALID TREE");

    juce::ValueTree tree (Ids::modulator);
    tree.setProperty (Ids::name, "cutoff", nullptr);
    tree.setProperty (Ids::modulatorValue, 64, nullptr);
    tree.appendChild (juce::ValueTree (Ids::midi), nullptr);

    const auto text = dumpTree (tree);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // XML attributes hold text, so the integer 64 may come back as a string; juce::var compares
    // the two as equal, which lets the trees match.
    const auto parsed = valueTreeFromXmlString (text);
    EXPECT_TRUE (parsed.isEquivalentTo (tree));

    // Empty text, text that is no XML and an element that is never closed each give an invalid
    // tree, not a partial one.
    EXPECT_FALSE (valueTreeFromXmlString ("").isValid());
    EXPECT_FALSE (valueTreeFromXmlString ("not xml").isValid());
    EXPECT_FALSE (valueTreeFromXmlString ("<open>").isValid());
}

TEST (ZarvoUtilitiesTests, RestorePropertiesWithAndWithoutPrefix)
{
    juce::ValueTree source (Ids::modulator);
    source.setProperty (Ids::name, "source", nullptr);
    source.setProperty (Ids::modulatorValue, 12, nullptr);
    source.setProperty (Ids::modulatorMax, 127, nullptr);

    juce::ValueTree prefixed (Ids::modulator);
    prefixed.setProperty (Ids::name, "kept", nullptr);
    prefixed.setProperty (Ids::componentVisibleName, "stays", nullptr);
    // Only properties whose names begin with the prefix are copied: "name" keeps its old value,
    // and a property the source lacks is left alone.
    restoreProperties (source, prefixed, nullptr, "modulator");
    EXPECT_EQ (prefixed[Ids::modulatorValue], juce::var (12));
    EXPECT_EQ (prefixed[Ids::modulatorMax], juce::var (127));
    EXPECT_EQ (prefixed[Ids::name], juce::var ("kept"));
    EXPECT_EQ (prefixed[Ids::componentVisibleName], juce::var ("stays"));

    juce::ValueTree all (Ids::modulator);
    juce::UndoManager undo;
    // An empty prefix copies everything. The properties arrive in the reverse of the source's
    // order, with modulatorMax first and name last.
    restoreProperties (source, all, &undo, {});
    EXPECT_EQ (all[Ids::name], juce::var ("source"));
    EXPECT_EQ (all.getNumProperties(), 3);
    EXPECT_EQ (all.getPropertyName (0), Ids::modulatorMax);
    EXPECT_EQ (all.getPropertyName (2), Ids::name);

    // The copies share one undo transaction, so a single undo takes back all three.
    undo.undo();
    EXPECT_EQ (all.getNumProperties(), 0);

    juce::ValueTree caseSensitive (Ids::modulator);
    restoreProperties (source, caseSensitive, nullptr, "Modulator");
    EXPECT_EQ (caseSensitive.getNumProperties(), 0);
}

TEST (ZarvoUtilitiesTests, GenerateUidIsMemoryBlockBase64)
{
    const auto uid = generateUid ({});
    juce::MemoryBlock decoded;
    ASSERT_TRUE (decoded.fromBase64Encoding (uid)) << uid;
    EXPECT_GE (decoded.getSize(), 1u);
    EXPECT_LE (decoded.getSize(), 8u);
    // JUCE's base64 form starts with the byte count in decimal and a dot, so the part before the
    // dot must equal the decoded size.
    EXPECT_EQ (uid.upToFirstOccurrenceOf (".", false, false), juce::String ((int) decoded.getSize()));
}

TEST (ZarvoUtilitiesTests, GenerateFourCharCodeFollowsRand)
{
    const juce::String alphabet ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

    // Seeding std::rand twice with the same value must give the same code, which fails if the
    // characters come from another random source.
    std::srand (42);
    const auto first = generateFourCharCode();
    std::srand (42);
    EXPECT_EQ (generateFourCharCode(), first);

    ASSERT_EQ (first.length(), 4);
    for (auto c : first)
        EXPECT_GE (alphabet.indexOfChar (c), 0);
}

TEST (ZarvoUtilitiesTests, VersionStringToInt)
{
    // Up to three parts go into bits 16, 8 and 0: "5.5" is 5 * 65536 + 5 * 256 = 328960. A fourth
    // part shifts the sum left by 8 and is added; a fifth is ignored. Parts are not limited to a
    // byte, so 256 carries into the next one, and large values wrap as unsigned arithmetic does. A
    // part that is no number counts as 0, and a dot inside quotes does not split, so "1.2" in
    // quotes is one such part.
    const std::pair<const char*, int> cases[] = {
        { "5.5", 328960 },
        { "5.5.3", 328963 },
        { "1.2.3.4", 16909060 },
        { "1.2.3.4.5", 16909060 },
        { "", 0 },
        { "x.2", 512 },
        { "1.256", 65536 + 65536 },
        { "\"1.2\".3", 3 * 256 },
        { "99999.99999.99999.99999", (int) ((((99999u << 16) + (99999u << 8) + 99999u) << 8) + 99999u) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (versionStringToInt (c.first), c.second) << c.first;
}

TEST (ZarvoUtilitiesTests, FlagsAndNone)
{
    int mask = 0;
    setFlag (mask, 0x5, true);
    EXPECT_EQ (mask, 0x5);
    setFlag (mask, 0x4, false);
    EXPECT_EQ (mask, 0x1);
    // One shared bit is enough: 0x1 and 0x3 have bit 0 in common, while 0x1 and 0x6 have none. An
    // empty flag is never set.
    EXPECT_TRUE (isFlagSet (mask, 0x3));
    EXPECT_FALSE (isFlagSet (mask, 0x6));
    EXPECT_FALSE (isFlagSet (mask, 0));

    EXPECT_TRUE (isNoneOrEmpty ("-- None"));
    EXPECT_TRUE (isNoneOrEmpty (""));
    // The match is exact, so a leading space makes it an ordinary name.
    EXPECT_FALSE (isNoneOrEmpty (" -- None"));
    EXPECT_FALSE (isNoneOrEmpty ("onChange"));
}

TEST (ZarvoUtilitiesTests, LuaTableConverters)
{
    ZarvoTest::ScopedLuaState lua;

    EXPECT_EQ (luaTableToFloatArray (lua.evaluate ("{ 1.5, -2, 4 }")), juce::Array<float> ({ 1.5f, -2.0f, 4.0f }));
    // A value that is no table, or an object that was never assigned, gives an empty result
    // without throwing.
    EXPECT_TRUE (luaTableToFloatArray (lua.evaluate ("12")).isEmpty());
    EXPECT_TRUE (luaTableToFloatArray (lua.evaluate ("'text'")).isEmpty());
    EXPECT_TRUE (luaTableToFloatArray (luabind::object()).isEmpty());
    EXPECT_TRUE (luaTableToFloatArray (lua.evaluate ("{}")).isEmpty());

    // The zero in the middle must not end the block.
    const auto bytes = luaTableToMemoryBlock (lua.evaluate ("{ 0xf0, 0x41, 0, 0x7f, 0xf7 }"));
    const juce::uint8 expected[] = { 0xf0, 0x41, 0x00, 0x7f, 0xf7 };
    EXPECT_EQ (bytes, juce::MemoryBlock (expected, sizeof (expected)));
    EXPECT_EQ (luaTableToMemoryBlock (lua.evaluate ("nil")).getSize(), 0u);

    // Inside a table a wrong element type does throw, so callers have to expect cast_failed for
    // mixed tables.
    EXPECT_THROW (luaTableToFloatArray (lua.evaluate ("{ 1, 'x' }")), luabind::cast_failed);
    EXPECT_THROW (luaTableToMemoryBlock (lua.evaluate ("{ {} }")), luabind::cast_failed);
}

TEST (ZarvoUtilitiesTests, AddFileAndLineInNamedFunction)
{
    ZarvoTest::ScopedLuaState lua;
    // The "=" before the chunk name makes Lua report "panel" as it stands; without it the source
    // reads [string "chunk"], as in the next test.
    const auto message = runWithHandler (lua, "local a = 1\n"
                                              "function broken()\n"
                                              "  return nil + a\n"
                                              "end\n"
                                              "broken()\n",
                                              "=panel");

    EXPECT_EQ (message, "\nAt line [3]: panel\n"
                        "What: Lua\nNamewhat: global\nName: broken\n"
                        "Error message: panel:3: attempt to perform arithmetic on a nil value");
}

TEST (ZarvoUtilitiesTests, AddFileAndLineInMainChunk)
{
    ZarvoTest::ScopedLuaState lua;
    const auto message = runWithHandler (lua, "local t = nil\n"
                                              "local x = t.field\n",
                                              "chunk");

    // The main chunk has no function name, so the What, Namewhat and Name lines give way to an
    // empty line.
    EXPECT_EQ (message, "\nAt line [2]: [string \"chunk\"]\n"
                        "\nError message: [string \"chunk\"]:2: attempt to index local 't' (a nil value)");
}

TEST (ZarvoUtilitiesTests, AddFileAndLineWithoutCallerKeepsMessage)
{
    auto log = std::make_unique<ZarvoLog> (false);
    LogCollector collector;
    log->addListener (&collector);

    ZarvoTest::ScopedLuaState lua;
    lua_pushcfunction (lua.state, add_file_and_line);
    lua_pushnil (lua.state);
    // Calling nil straight from C leaves no calling function for the handler to look up, so it
    // returns the message unchanged and logs its own failure.
    EXPECT_NE (lua_pcall (lua.state, 0, 0, 1), 0);
    EXPECT_STREQ (lua_tostring (lua.state, -1), "attempt to call a nil value");

    // The log reaches its listeners through the message loop, so the loop has to run before the
    // collector is checked.
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return ! collector.messages.isEmpty(); }));
    ASSERT_EQ (collector.messages.size(), 1);
    EXPECT_EQ (collector.messages[0].text, "add_file_and_line() failed at lua_getstack, unknown error occured");
    EXPECT_EQ (collector.messages[0].level, (int) LogLuaError);

    // The collector is destroyed before the log, which was declared first, so it has to be taken
    // off here.
    log->removeListener (&collector);
}
