#include "MIDI/ZarvoSysexProcessor.h"
#include "Foundation/ZarvoMidiUtilities.h"

namespace
{
int channelBits (int channel) noexcept
{
    return juce::jlimit (1, 16, channel) - 1;
}

/** A hex digit of a value; digits of a negative value that come out negative are written as 0x7F. */
juce::uint8 hexDigit (int value, int divisor) noexcept
{
    const auto digit = (value / divisor) % 16;
    return (juce::uint8) (digit < 0 ? 0x7f : digit);
}
} // namespace

juce::uint8* ZarvoSysexProcessor::getWritableBytes (const Tokens& tokens, juce::MidiMessage& message)
{
    if (tokens.size() != message.getRawDataSize() || tokens.isEmpty())
        return nullptr;

    // The message owns these bytes; the framework offers no writable view of them.
    return const_cast<juce::uint8*> (message.getRawData());
}

void ZarvoSysexProcessor::updateMessageBytes (const Tokens& tokens, juce::MidiMessage& message, int value, int channel)
{
    auto* bytes = getWritableBytes (tokens, message);

    if (bytes == nullptr)
        return;

    for (int i = 0; i < tokens.size(); ++i)
        setValueForToken (tokens.getReference (i), bytes + i, value, channel);

    setProgramAndBankBytes (tokens, message);
    applyChecksums (tokens, message);
}

void ZarvoSysexProcessor::setValueForToken (const ZarvoSysexToken& token, juce::uint8* byte, int v, int c)
{
    if (byte == nullptr)
        return;

    using namespace ZarvoSysexTokenType;

    switch (token.getType())
    {
        case ByteValue:     *byte = (juce::uint8) (v & 0xff); break;
        case ChannelByte:   *byte = (juce::uint8) channelBits (c); break;
        case ChannelNibble: *byte = (juce::uint8) (((token.getAdditionalData() & 7) << 4) | channelBits (c)); break;
        case LSB7bitValue:
        case MSB7bitValue:
        case LSB4bitValue:
        case MSB4bitValue:  *byte = (juce::uint8) (sysexValueToByte (v, token.getType()) & 0xff); break;
        case HexDigit1:     *byte = hexDigit (v, 4096); break;
        case HexDigit2:     *byte = hexDigit (v, 256); break;
        case HexDigit3:     *byte = hexDigit (v, 16); break;
        case HexDigit4:     *byte = hexDigit (v, 1); break;
        case GlobalVariable:
        {
            const auto global = getGlobalVariables()[token.getAdditionalData()];

            if (global >= 0)
                *byte = (juce::uint8) (global & 0xff);

            break;
        }
        default: break;
    }
}

void ZarvoSysexProcessor::applyChecksums (const Tokens& tokens, juce::MidiMessage& message)
{
    auto* bytes = getWritableBytes (tokens, message);

    if (bytes == nullptr)
        return;

    for (int p = 0; p < tokens.size(); ++p)
    {
        const auto type = tokens.getReference (p).getType();

        if (type != ZarvoSysexTokenType::ChecksumComplement && type != ZarvoSysexTokenType::ChecksumSum)
            continue;

        // A count reaching before the first byte sums from the first byte.
        int sum = 0;
        for (int i = juce::jmax (0, p - tokens.getReference (p).getAdditionalData()); i < p; ++i)
            sum += bytes[i];

        if (type == ZarvoSysexTokenType::ChecksumSum)
        {
            bytes[p] = (juce::uint8) (sum & 0x7f);
        }
        else
        {
            const auto remainder = sum % 128;
            bytes[p] = (juce::uint8) (remainder == 0 ? 0 : 128 - remainder);
        }
    }
}

void ZarvoSysexProcessor::setProgramAndBankBytes (const Tokens&, juce::MidiMessage&)
{
}

ZarvoGlobalVariables& ZarvoSysexProcessor::getGlobalVariables()
{
    return globalVariables;
}

double ZarvoSysexProcessor::getValueFromData (const Tokens& tokens, const ZarvoMidiMessageEx& item)
{
    return sumValueBytes (tokens, item, 0.0);
}

double ZarvoSysexProcessor::sumValueBytes (const Tokens& tokens, const ZarvoMidiMessageEx& item, double start)
{
    const auto* bytes = item.message.getRawData();
    const auto size = item.message.getRawDataSize();
    auto sum = start;

    // Value tokens past the end of the bytes add nothing.
    for (int i = 0; i < juce::jmin (size, tokens.size()); ++i)
    {
        const auto& token = tokens.getReference (i);

        if (token.isValueToken())
            sum += sysexByteToValuePart (bytes[i], token.getType());
    }

    return sum;
}
