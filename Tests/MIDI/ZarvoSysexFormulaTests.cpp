/*
 * Checks the path from SysEx formula text to bytes and back to a value. The text is split into
 * tokens, each with a type, a position and extra data, and a template message is made with one
 * byte for each token. A processor then overwrites the template in place with the value, channel,
 * owner data and checksums. Reading goes the other way and adds up the parts that the value tokens
 * point at.
 */
#include "MIDI/ZarvoSysexFormula.h"
#include "MIDI/ZarvoSysexProcessor.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

#include <limits>

using ZarvoTest::bytesOf;
using ZarvoTest::FakeMidiOwner;

namespace
{
// Starts from a fresh template on each call, so no byte from an earlier case can show through
// where a token leaves its byte alone.
std::vector<int> written (ZarvoSysexProcessor& processor, const juce::String& formula, int value, int channel)
{
    auto item = sysExMessageFromFormula (formula);
    processor.updateMessageBytes (item.tokens, item.message, value, channel);
    return bytesOf (item.message);
}
} // namespace

TEST (ZarvoSysexFormula, TokenClassification)
{
    using namespace ZarvoSysexTokenType;
    struct Case { const char* text; int type; };
    // Letters are case-sensitive, so XX and Ls are constants. A y needs a character before it to
    // mean a channel, while k, n, o and p count as global variables even when alone.
    const Case cases[] = {
        { "xx", ByteValue }, { "yy", ChannelByte }, { "3y", ChannelNibble }, { "ky", ChannelNibble },
        { "zy", ChannelNibble }, { "y", Constant }, { "k1", GlobalVariable }, { "p", GlobalVariable },
        { "nF", GlobalVariable }, { "oS", GlobalVariable }, { "z5", ChecksumComplement }, { "w3", ChecksumSum },
        { "u1", LUA }, { "v2", Formula }, { "LS", LSB7bitValue }, { "MS", MSB7bitValue }, { "ii", Ignore },
        { "ls", LSB4bitValue }, { "ms", MSB4bitValue }, { "r1", HexDigit1 }, { "r2", HexDigit2 },
        { "r3", HexDigit3 }, { "r4", HexDigit4 }, { "tp", CurrentProgram }, { "tb", CurrentBank },
        { "XX", Constant }, { "Ls", Constant }, { "", Constant }, { "F7", Constant },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sysExTokenTypeFromString (c.text), c.type) << c.text;
}

TEST (ZarvoSysexFormula, TokenTypeNamesOfListItems)
{
    using namespace ZarvoSysexTokenType;
    EXPECT_EQ (sysExTokenTypeFromName ("MSB7bitValue"), MSB7bitValue);
    EXPECT_EQ (sysExTokenTypeFromName ("LSB4bitValue"), LSB4bitValue);
    EXPECT_EQ (sysExTokenTypeFromName ("GlobalVariable"), GlobalVariable);
    EXPECT_EQ (sysExTokenTypeFromName ("LUA"), LUA);
    EXPECT_EQ (sysExTokenTypeFromName ("Formula"), Formula);
    // Names must match exactly; anything else falls back to ByteValue.
    EXPECT_EQ (sysExTokenTypeFromName ("msb7bitvalue"), ByteValue);
    EXPECT_EQ (sysExTokenTypeFromName (""), ByteValue);
}

TEST (ZarvoSysexFormula, TemplateBytesAndTokenData)
{
    struct Case { const char* formula; std::vector<int> bytes; };
    // A template byte is the token's hex digits with other characters skipped, so 3y gives 03 and
    // tb gives 0b. Values above ff are held at ff, as with 123. Two separators in a row, or one at
    // the end, enclose an empty token that still takes up a 00 byte. Double quotes keep a space
    // inside one token.
    const Case cases[] = {
        { "F7 xx 3y k1 tb z5 123", { 0xf7, 0x00, 0x03, 0x01, 0x0b, 0x05, 0xff } },
        { "F0  F7",                { 0xf0, 0x00, 0xf7 } },
        { " ",                     { 0x00, 0x00 } },
        { "F0 F7 ",                { 0xf0, 0xf7, 0x00 } },
        { "F0:41;F7",              { 0xf0, 0x41, 0xf7 } },
        { "",                      {} },
        { "\"a b\" F7",            { 0xab, 0xf7 } },
        { "FFFFFFFFFFFFFFFFFFFF",  { 0xff } },
    };

    for (const auto& c : cases)
    {
        const auto item = sysExMessageFromFormula (c.formula);
        EXPECT_EQ (bytesOf (item.message), c.bytes) << c.formula;
        EXPECT_EQ (item.message.getTimeStamp(), 1.0);
    }

    const auto tokens = sysExFormulaToTokens ("9y k1 o2 pF n z3 wx F0");
    ASSERT_EQ (tokens.size(), 8);
    // Global variables are numbered in blocks of 16: k starts at 0, o at 16, p at 32 and n at 48.
    // So o2 is 18, pF is 32 + 15 = 47, and a bare n is 48.
    const int data[] = { 9, 1, 18, 47, 48, 3, 0, 0 };
    for (int i = 0; i < tokens.size(); ++i)
    {
        EXPECT_EQ (tokens[i].getPosition(), i);
        EXPECT_EQ (tokens[i].getAdditionalData(), data[i]) << i;
    }

    // An index out of range gives a default token, whose position -1 points at no byte.
    EXPECT_EQ (tokens[99].getPosition(), -1);
    EXPECT_EQ (tokens[99].getType(), ZarvoSysexTokenType::Constant);
}

TEST (ZarvoSysexFormula, BytesWrittenForEveryTokenKind)
{
    FakeMidiOwner owner (4);
    owner.globals.set (1, 5);
    owner.globals.set (2, -1);
    owner.program = 7;
    owner.bank = 0x42;

    struct Case { const char* formula; int value; int channel; std::vector<int> bytes; };
    // xx keeps the low eight bits, so 300 gives 2c. MS is not cut to seven: 20000 / 128 is 156, or
    // 9c. The channel is clamped before 1 is taken off, so the smallest int cannot overflow. The
    // lone 9y gives 10, since a first byte of 90 is cut to seven bits. A negative value gives 7f
    // for each hex digit token. A zF with just one byte before it sums that one.
    const Case cases[] = {
        { "F0 xx F7",             200,    1,  { 0xf0, 0xc8, 0xf7 } },
        { "F0 xx F7",             300,    1,  { 0xf0, 0x2c, 0xf7 } },
        { "F0 LS MS F7",          20000,  1,  { 0xf0, 0x20, 0x9c, 0xf7 } },
        { "F0 yy 3y F7",          0,      2,  { 0xf0, 0x01, 0x31, 0xf7 } },
        { "F0 yy 3y F7",          0,      20, { 0xf0, 0x0f, 0x3f, 0xf7 } },
        { "F0 yy 3y F7",          0,      0,  { 0xf0, 0x00, 0x30, 0xf7 } },
        { "F0 yy 3y F7",          0, std::numeric_limits<int>::min(), { 0xf0, 0x00, 0x30, 0xf7 } },
        { "9y",                   0,      1,  { 0x10 } },
        { "F0 r1 r2 r3 r4 F7",    0x1234, 1,  { 0xf0, 0x01, 0x02, 0x03, 0x04, 0xf7 } },
        { "F0 r1 r2 r3 r4 F7",    -0x1234, 1, { 0xf0, 0x7f, 0x7f, 0x7f, 0x7f, 0xf7 } },
        { "F0 ls ms F7",          0xab,   1,  { 0xf0, 0x0b, 0x0a, 0xf7 } },
        { "41 10 00 00 60 z5",    0,      1,  { 0x41, 0x10, 0x00, 0x00, 0x60, 0x4f } },
        { "40 40 z2",             0,      1,  { 0x40, 0x40, 0x00 } },
        { "7F 7F 02 w3",          0,      1,  { 0x7f, 0x7f, 0x02, 0x00 } },
        { "10 20 z0 w0",          0,      1,  { 0x10, 0x20, 0x00, 0x00 } },
        { "01 zF",                0,      1,  { 0x01, 0x7f } },
        { "F0 41 10 LS MS z2 F7", 300,    1,  { 0xf0, 0x41, 0x10, 0x2c, 0x02, 0x52, 0xf7 } },
        { "10 z1 w2",             0,      1,  { 0x10, 0x70, 0x00 } },
        { "k1 k2 kF o2 F7",       0,      1,  { 0x05, 0x02, 0x00, 0x00, 0xf7 } },
        { "tp tb z2",             0,      1,  { 0x07, 0x42, 0x37 } },
        { "ii u1 v2 F7",          99,     1,  { 0x00, 0x01, 0x02, 0xf7 } },
        { "F0 'x y' F7",          99,     1,  { 0xf0, 0x00, 0x00, 0xf7 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (written (owner.processor, c.formula, c.value, c.channel), c.bytes) << c.formula << " " << c.value;

    ZarvoSysexProcessor plain;
    // With no owner, program and bank keep their template bytes, 00 and 0b, but a global variable
    // is written as 00 and not left at 01.
    EXPECT_EQ (written (plain, "tp tb k1 F7", 0, 1), (std::vector<int> { 0x00, 0x0b, 0x00, 0xf7 }));
}

TEST (ZarvoSysexFormula, GlobalVariablesFollowTheOwnerAtEveryWrite)
{
    FakeMidiOwner owner (32);
    auto item = sysExMessageFromFormula ("F0 k1 o2 F7");

    owner.globals.set (1, 0x1ff);
    owner.globals.set (18, 3);
    owner.processor.updateMessageBytes (item.tokens, item.message, 0, 1);
    EXPECT_EQ (bytesOf (item.message), (std::vector<int> { 0xf0, 0xff, 0x03, 0xf7 }));

    owner.globals.set (1, -1);
    owner.processor.updateMessageBytes (item.tokens, item.message, 0, 1);
    // A negative variable means "leave the byte", so ff from the previous write remains, not the
    // template's 01.
    EXPECT_EQ (bytesOf (item.message), (std::vector<int> { 0xf0, 0xff, 0x03, 0xf7 }));
}

TEST (ZarvoSysexFormula, ValuesReadBackFromBytes)
{
    FakeMidiOwner owner;
    struct Case { const char* formula; std::vector<int> bytes; double withProcessor; };
    const Case cases[] = {
        { "F0 41 10 LS MS z2 F7", { 0xf0, 0x41, 0x10, 0x2c, 0x02, 0x52, 0xf7 }, 300 },
        { "F0 ls ms F7",          { 0xf0, 0x0b, 0x0a, 0xf7 },                   171 },
        { "F0 xx F7",             { 0xf0, 0xc8, 0xf7 },                         200 },
        { "F0 LS LS F7",          { 0xf0, 0x7f, 0x7f, 0xf7 },                   254 },
        { "F0 41 F7",             { 0xf0, 0x41, 0xf7 },                         0 },
        { "F0 LS MS F7",          { 0xf0 },                                     0 },
    };

    for (const auto& c : cases)
    {
        const auto tokens = sysExFormulaToTokens (c.formula);
        ZarvoMidiMessageEx item (juce::MidiMessage (std::vector<juce::uint8> (c.bytes.begin(), c.bytes.end()).data(),
                                                    (int) c.bytes.size()));
        EXPECT_EQ (owner.processor.getValueFromData (tokens, item), c.withProcessor) << c.formula;
        // The function that works without a processor returns one less, so 300 reads as 299 and no
        // value as -1.
        EXPECT_EQ (sysExValueFromData (tokens, item), c.withProcessor - 1) << c.formula;
    }
}
