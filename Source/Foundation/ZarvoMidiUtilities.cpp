/*
 * Classifies, describes and rechannels MIDI messages from their raw bytes, and converts between
 * values, hex text, byte patterns and numeric keys. The classifying and printing functions read
 * message bytes through byteAt, so a missing byte counts as 0, and they branch on the whole status
 * byte or on its upper half, which leaves the channel out. midiMessageToType decides what
 * getMidiNumber returns, while midiMessageToString decodes the status on its own. Nothing is kept
 * between calls except one constant list of type names.
 */
#include "Foundation/ZarvoMidiUtilities.h"
#include "Foundation/ZarvoSysexTokenType.h"
#include "Foundation/ZarvoMidiMessageType.h"

#include <cstdio>
#include <limits>

namespace
{
/** Byte i of a message, or 0 past its end, so short or empty messages read safely. */
int byteAt (const juce::MidiMessage& message, int index) noexcept
{
    return index >= 0 && index < message.getRawDataSize() ? (int) message.getRawData()[index] : 0;
}

int statusOf (const juce::MidiMessage& message) noexcept
{
    return byteAt (message, 0);
}

// The format must hold exactly one int conversion; text beyond 63 characters is cut off.
juce::String printed (const char* format, int number)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, number);
    return juce::String (text);
}

juce::String nameOf (const juce::MidiMessage& message)
{
    const auto status = statusOf (message);
    const auto kind = status & 0xf0;
    const auto size = message.getRawDataSize();

    // The order matters where conditions overlap: controllers 123 and 120 come before the general
    // controller, a full frame before system exclusive, and a note on with velocity 0 before the
    // real note on. B0 7B 00 is therefore named "All notes off", not "Controller".
    if (status == 0xfe)                                   return " [Active Sense]";
    if (kind == 0xa0)                                     return " [Aftertouch]";
    if (kind == 0xb0 && byteAt (message, 1) == 123)       return " [All notes off]";
    if (kind == 0xb0 && byteAt (message, 1) == 120)       return " [All sound off]";
    if (kind == 0xd0)                                     return " [Channel pressure]";
    if (kind == 0xb0)                                     return " [Controller]";
    // Byte 2 may hold anything. A message of fewer than ten bytes fails here and gets the system
    // exclusive name further down.
    if (status == 0xf0 && byteAt (message, 1) == 0x7f && size >= 10
        && byteAt (message, 3) == 0x01 && byteAt (message, 4) == 0x01)
                                                          return " [Full frame]";
    if (status == 0xff)                                   return " [Meta event]";
    if (status == 0xf8)                                   return " [MIDI Clock]";
    if (status == 0xfb)                                   return " [MIDI Continue]";
    if (status == 0xfa)                                   return " [MIDI Start]";
    if (status == 0xfc)                                   return " [MIDI Stop]";
    if (kind == 0x80 || (kind == 0x90 && byteAt (message, 2) == 0))
                                                          return " [Note off]";
    if (kind == 0x90)                                     return " [Note on]";
    if (kind == 0xe0)                                     return " [Pitch wheel]";
    if (kind == 0xc0)                                     return " [Program change]";
    if (status == 0xf1)                                   return " [Quarter frame]";
    if (status == 0xf0)                                   return " [System exclusive]";
    return " [Yet unknown]";
}
} // namespace

int midiMessageToType (const juce::MidiMessage& message)
{
    const auto status = statusOf (message);
    const auto kind = status & 0xf0;

    if (kind == 0xb0)                                     return ZarvoMidiMessageType::CC;
    if (status == 0xf0)                                   return ZarvoMidiMessageType::SysEx;
    // The velocity decides: 90 3C 40 is a NoteOn, while 90 3C 00 fails this test and becomes a
    // NoteOff on the next line.
    if (kind == 0x90 && byteAt (message, 2) > 0)          return ZarvoMidiMessageType::NoteOn;
    if (kind == 0x80 || kind == 0x90)                     return ZarvoMidiMessageType::NoteOff;
    if (kind == 0xa0)                                     return ZarvoMidiMessageType::Aftertouch;
    if (kind == 0xd0)                                     return ZarvoMidiMessageType::ChannelPressure;
    if (kind == 0xc0)                                     return ZarvoMidiMessageType::ProgramChange;
    if (kind == 0xe0)                                     return ZarvoMidiMessageType::PitchWheel;
    if (status == 0xf8)                                   return ZarvoMidiMessageType::MidiClock;
    if (status == 0xfb)                                   return ZarvoMidiMessageType::MidiClockContinue;
    if (status == 0xfa)                                   return ZarvoMidiMessageType::MidiClockStart;
    if (status == 0xfc)                                   return ZarvoMidiMessageType::MidiClockStop;
    if (status == 0xfe)                                   return ZarvoMidiMessageType::ActiveSense;
    // Whatever is left, such as F1, FF or an empty message (its status reads as 0), counts as
    // SysEx.
    return ZarvoMidiMessageType::SysEx;
}

juce::StringArray getMidiMessageTypeNames()
{
    // Each name must stand at the position of its ZarvoMidiMessageType value, because
    // getMidiMessageTypeName uses the type as the index.
    return { "CC", "Aftertouch", "ChannelPressure", "NoteOn", "NoteOff", "SysEx", "Multi",
             "ProgramChange", "PitchWheel", "None", "MidiClock", "MidiContinue", "MidiStop",
             "MidiStart", "ActiveSense" };
}

juce::String getMidiMessageTypeName (int type)
{
    // Built on the first call and kept, so later calls only index into it.
    static const auto names = getMidiMessageTypeNames();
    return juce::isPositiveAndBelow (type, names.size()) ? names[type] : juce::String ("None");
}

int getMidiNumber (const juce::MidiMessage& message)
{
    switch (midiMessageToType (message))
    {
        case ZarvoMidiMessageType::CC:
        case ZarvoMidiMessageType::Aftertouch:
        case ZarvoMidiMessageType::NoteOn:
        case ZarvoMidiMessageType::NoteOff:
            return byteAt (message, 1);
        // Program changes end up here too, although midiMessageToString prints their program as
        // the number.
        default:
            return -1;
    }
}

juce::String midiMessageToString (const juce::MidiMessage& message, double time,
                                  bool showName, bool showChannel, bool showNumber, bool showValue,
                                  bool showTime, bool showRaw, bool rawInDecimal, bool showSize)
{
    const auto status = statusOf (message);
    const auto kind = status & 0xf0;
    // Statuses 80 to EF carry the channel in their lower half, counted from 0: B3 is a controller
    // on channel 3 + 1 = 4.
    const bool hasChannel = message.getRawDataSize() > 0 && status >= 0x80 && status < 0xf0;
    juce::String text;

    if (showTime)
    {
        if (time >= 0.0)
        {
            // Capping before the cast matters, since converting a double beyond the int range is
            // undefined. A position of 480 prints as "Time(000480)".
            text << printed (" Time(%.6d)", (int) juce::jmin (time, (double) std::numeric_limits<int>::max()));
        }
        else
        {
            char stamp[64];
            std::snprintf (stamp, sizeof (stamp), " Time(%.6f)", message.getTimeStamp());
            text << stamp;
        }
    }

    if (showSize)
        text << printed (" Size:[%6d]", message.getRawDataSize());

    if (showName)
        text << nameOf (message);

    if (showChannel)
        text << (hasChannel ? printed (" Ch:[%2d]", (status & 0x0f) + 1) : juce::String (" Ch:[--]"));

    if (showNumber)
    {
        const bool numbered = hasChannel && (kind == 0xa0 || kind == 0xb0 || kind == 0x80 || kind == 0x90 || kind == 0xc0);
        text << (numbered ? printed (" No:[%4d]", byteAt (message, 1)) : juce::String (" No:[----]"));
    }

    if (showValue)
    {
        // -1 means "no value"; bytes are never negative, so a real 0 still prints. Program changes
        // and messages without a channel keep the -1. The pitch wheel joins two 7-bit halves, the
        // low one sent first: E0 00 40 gives 64 * 128 + 0 = 8192.
        int value = -1;

        if (hasChannel)
        {
            if (kind == 0xa0 || kind == 0xb0 || kind == 0x80 || kind == 0x90)
                value = byteAt (message, 2);
            else if (kind == 0xe0)
                value = byteAt (message, 2) * 128 + byteAt (message, 1);
            else if (kind == 0xd0)
                value = byteAt (message, 1);
        }

        text << (value >= 0 ? printed (" Val:[%4d]", value) : juce::String (" Val:[----]"));
    }

    if (showRaw)
    {
        text << " RAW:[";

        for (int i = 0; i < message.getRawDataSize(); ++i)
        {
            if (i > 0)
                text << " ";

            // Both forms have a fixed width per byte: 7 prints as 007 in decimal and as 07 in hex.
            text << (rawInDecimal ? printed ("%.3d", byteAt (message, i))
                                  : juce::String::toHexString (byteAt (message, i)).paddedLeft ('0', 2));
        }

        text << "]";
    }

    return text;
}

//==============================================================================
float normalizeValue (double value, double minimum, double maximum)
{
    // An empty range would divide by zero below. Values outside the range are not clamped: 150 in
    // 0 to 100 gives 1.5.
    if (maximum == minimum)
        return 0.0f;

    return (float) ((value - minimum) / (maximum - minimum));
}

double denormalizeValue (float normalised, double minimum, double maximum)
{
    // The result is narrowed to float before it is rounded. With 0.5 in the range 0 to 5 this is
    // 2.5, which rounds to the even 2.
    const auto value = (float) (minimum + (double) normalised * (maximum - minimum));
    return (double) juce::roundToInt (value);
}

//==============================================================================
bool compareWithWildcard (const juce::MemoryBlock& pattern, const juce::MemoryBlock& data)
{
    if (pattern.getSize() != data.getSize())
        return false;

    // The cast is needed where char is signed, since 0xff would then compare as -1. Only the
    // pattern's FF is a wildcard: F0 FF 10 matches the data F0 22 10, but not the other way round.
    for (size_t i = 0; i < pattern.getSize(); ++i)
        if ((juce::uint8) pattern[i] != 0xff && pattern[i] != data[i])
            return false;

    return true;
}

juce::BigInteger memoryBlockToBigInteger (const juce::MemoryBlock& data)
{
    juce::BigInteger key;
    key.loadFromMemoryBlock (data);
    // A number does not show its leading zeros, so 01 and 01 00 would both be key 1; with the
    // marker at bit 8 or 16 they become 0x101 and 0x10001. An empty block gives key 1. The bit is
    // set after the load because loading replaces the contents.
    key.setBit ((int) data.getSize() * 8);
    return key;
}

juce::MemoryBlock bigIntegerToMemoryBlock (const juce::BigInteger& key)
{
    const auto marker = key.getHighestBit();

    // A key of 0 has no marker bit, so there is no size to recover and the block stays empty.
    if (marker < 0)
        return {};

    // The marker's position gives the size: bit 16 means two bytes. toMemoryBlock returns three in
    // that case, the last holding just the marker, and setSize cuts it off.
    auto bytes = key.toMemoryBlock();
    bytes.setSize ((size_t) (marker / 8), true);
    return bytes;
}

// Splits a value over two bytes: 300 gives 300 & 127 = 44 and 300 >> 7 = 2, and 0xa7 in 4-bit
// parts gives 7 and 10. The high 7-bit part is not masked, so it fits seven bits only for values
// from 0 to 16383. Other token types pass the value through.
int sysexValueToByte (int value, int tokenType)
{
    switch (tokenType)
    {
        case ZarvoSysexTokenType::LSB7bitValue: return value & 0x7f;
        case ZarvoSysexTokenType::MSB7bitValue: return value >> 7;
        case ZarvoSysexTokenType::LSB4bitValue: return value & 0x0f;
        case ZarvoSysexTokenType::MSB4bitValue: return (value >> 4) & 0x0f;
        default:                                return value;
    }
}

// Reverses sysexValueToByte for one token. The low and high shares use different bits, so adding
// them restores the value: 44 + (2 << 7) = 300, and 7 + (10 << 4) = 167.
int sysexByteToValuePart (int byte, int tokenType)
{
    switch (tokenType)
    {
        case ZarvoSysexTokenType::LSB7bitValue: return byte & 0x7f;
        case ZarvoSysexTokenType::MSB7bitValue: return (byte & 0x7f) << 7;
        case ZarvoSysexTokenType::LSB4bitValue: return byte & 0x0f;
        case ZarvoSysexTokenType::MSB4bitValue: return (byte & 0x0f) << 4;
        default:                                return byte;
    }
}

juce::BigInteger sysexByteToValueBits (int byte, int tokenType)
{
    return juce::BigInteger (sysexByteToValuePart (byte, tokenType));
}

//==============================================================================
void copyMidiBufferToChannel (juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, bool forceChannel)
{
    if (! forceChannel)
    {
        // After the swap the source holds what the destination held before.
        source.swapWith (destination);
        return;
    }

    for (const auto metadata : source)
    {
        // getMessage returns a copy, so the source stays as it was. The events keep their order
        // although they share one position, because addEvent puts a new event behind those already
        // there.
        auto message = metadata.getMessage();
        const auto status = metadata.numBytes > 0 ? (int) metadata.data[0] : 0;

        // The channel is limited to the range setChannel accepts: 0 becomes 1 and 20 becomes 16.
        if (status >= 0x80 && status < 0xf0)
            message.setChannel (juce::jlimit (1, 16, channel));

        destination.addEvent (message, 1);
    }
}

juce::MidiMessage midiMessageFromHexString (const juce::String& text)
{
    juce::MemoryBlock data;
    // Characters that are not hex digits are skipped and an unpaired last digit is dropped: "C0 05
    // 7" gives the bytes C0 05.
    data.loadFromHexString (text);

    if (data.getSize() == 0)
        return {};

    return juce::MidiMessage (data.getData(), (int) data.getSize(), 0.0);
}

// Looks at the characters only, not at pairs: "F" passes, yet midiMessageFromHexString turns it
// into the default message.
bool isHexString (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("abcdefABCDEF0123456789 ");
}

juce::String memoryBlockToHexString (const juce::MemoryBlock& data)
{
    return juce::String::toHexString (data.getData(), (int) data.getSize(), 1);
}

juce::String getHexDump (const juce::MemoryBlock& data, int byteCount)
{
    // A negative count becomes 0 and one that is too large becomes the size, while the number in
    // parentheses stays the full size. F0 01 02 F7 with a count of 2 gives "(4)f0 01".
    const auto count = juce::jlimit (0, (int) data.getSize(), byteCount);
    return "(" + juce::String ((int) data.getSize()) + ")" + juce::String::toHexString (data.getData(), count, 1);
}
