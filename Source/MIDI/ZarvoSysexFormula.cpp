#include "MIDI/ZarvoSysexFormula.h"
#include "MIDI/ZarvoSysexProcessor.h"

namespace
{
const char* const separators = " :;";

juce::StringArray splitFormula (const juce::String& formula, const char* quotes)
{
    juce::StringArray parts;
    parts.addTokens (formula, separators, quotes);
    return parts;
}

int hexValueOf (juce::juce_wchar character)
{
    return juce::jmax (0, juce::CharacterFunctions::getHexDigitValue (character));
}

juce::uint8 templateByte (const juce::String& tokenText)
{
    int value = 0;

    for (auto p = tokenText.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
            value = juce::jmin (256, value * 16 + digit);
    }

    return (juce::uint8) juce::jmin (255, value);
}
} // namespace

int sysExTokenTypeFromString (const juce::String& t)
{
    using namespace ZarvoSysexTokenType;

    if (t == "xx")                                          return ByteValue;
    if (t.endsWithChar ('y') && ! t.startsWithChar ('y'))   return ChannelNibble;
    if (t.startsWithChar ('k') || t.startsWithChar ('p')
        || t.startsWithChar ('n') || t.startsWithChar ('o')) return GlobalVariable;
    if (t.startsWithChar ('z'))                             return ChecksumComplement;
    if (t.startsWithChar ('w'))                             return ChecksumSum;
    if (t.startsWithChar ('u'))                             return LUA;
    if (t.startsWithChar ('v'))                             return Formula;
    if (t == "yy")                                          return ChannelByte;
    if (t == "LS")                                          return LSB7bitValue;
    if (t == "MS")                                          return MSB7bitValue;
    if (t == "ii")                                          return Ignore;
    if (t == "ls")                                          return LSB4bitValue;
    if (t == "ms")                                          return MSB4bitValue;
    if (t == "r1")                                          return HexDigit1;
    if (t == "r2")                                          return HexDigit2;
    if (t == "r3")                                          return HexDigit3;
    if (t == "r4")                                          return HexDigit4;
    if (t == "tp")                                          return CurrentProgram;
    if (t == "tb")                                          return CurrentBank;
    return Constant;
}

int sysExTokenTypeFromName (const juce::String& name)
{
    using namespace ZarvoSysexTokenType;

    if (name == "ByteValue")        return ByteValue;
    if (name == "LSB7bitValue")     return LSB7bitValue;
    if (name == "MSB7bitValue")     return MSB7bitValue;
    if (name == "LSB4bitValue")     return LSB4bitValue;
    if (name == "MSB4bitValue")     return MSB4bitValue;
    if (name == "GlobalVariable")   return GlobalVariable;
    if (name == "LUA")              return LUA;
    if (name == "Formula")          return Formula;
    return ByteValue;
}

juce::Array<ZarvoSysexToken> sysExFormulaToTokens (const juce::String& formula)
{
    const auto parts = splitFormula (formula, "\"'");
    juce::Array<ZarvoSysexToken> tokens;
    tokens.ensureStorageAllocated (parts.size());

    for (int i = 0; i < parts.size(); ++i)
    {
        const auto& text = parts[i];
        const auto type = sysExTokenTypeFromString (text);
        int data = 0;

        if (type == ZarvoSysexTokenType::ChannelNibble)
            data = hexValueOf (text[0]);
        else if (type == ZarvoSysexTokenType::GlobalVariable
                 || type == ZarvoSysexTokenType::ChecksumComplement
                 || type == ZarvoSysexTokenType::ChecksumSum)
            data = text.length() > 1 ? hexValueOf (text[1]) : 0;

        tokens.add (ZarvoSysexToken (i, (char) text[0], type, data));
    }

    return tokens;
}

ZarvoMidiMessageEx sysExMessageFromFormula (const juce::String& formula)
{
    const auto parts = splitFormula (formula, "\"");
    juce::HeapBlock<juce::uint8> bytes ((size_t) parts.size() + 1, true);

    for (int i = 0; i < parts.size(); ++i)
        bytes[i] = templateByte (parts[i]);

    ZarvoMidiMessageEx item (juce::MidiMessage (bytes.get(), parts.size(), 1.0));
    item.tokens = sysExFormulaToTokens (formula);
    return item;
}

double sysExValueFromData (const juce::Array<ZarvoSysexToken>& tokens, const ZarvoMidiMessageEx& item)
{
    return ZarvoSysexProcessor::sumValueBytes (tokens, item, -1.0);
}
