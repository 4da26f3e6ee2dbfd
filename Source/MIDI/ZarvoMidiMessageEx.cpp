/*
 * Keeps one MIDI message and rewrites its data bytes as a value, number or channel changes.
 * Setters read the current bytes, pass the new input through valuePart or numberPart, where a
 * non-negative override beats the input and a token type selects its bits, and then rebuild the
 * message in setBytes. The status byte decides which data byte is affected. SysEx and other system
 * messages pass through the setters unchanged.
 */
#include "MIDI/ZarvoMidiMessageEx.h"

ZarvoMidiMessageEx::ZarvoMidiMessageEx()
    : message (juce::MidiMessage(), 1.0)
{
}

// The second argument replaces the source's timestamp, so each item starts at time 1.0 whatever
// time the source carried.
ZarvoMidiMessageEx::ZarvoMidiMessageEx (const juce::MidiMessage& midiMessage)
    : message (midiMessage, 1.0)
{
}

int ZarvoMidiMessageEx::map (int x, int tokenType) noexcept
{
    switch (tokenType)
    {
        case ZarvoSysexTokenType::LSB7bitValue: return x & 0x7f;
        case ZarvoSysexTokenType::MSB7bitValue: return x >> 7;
        case ZarvoSysexTokenType::LSB4bitValue: return x & 0x0f;
        case ZarvoSysexTokenType::MSB4bitValue: return (x >> 4) & 0x0f;
        default:                                return x;
    }
}

// A negative override, including the -2 marker, falls through to the given value. Negative values
// become 0 before the bit selection.
int ZarvoMidiMessageEx::valuePart (int value) const
{
    return map (valueOverride >= 0 ? valueOverride : juce::jmax (0, value), valueTokenType);
}

int ZarvoMidiMessageEx::numberPart (int number) const
{
    return map (numberOverride >= 0 ? numberOverride : number, numberTokenType);
}

// Reverses map for one item, so the shares of a split value can be combined: 300 is stored as 44
// (low) and 2 (high), which give back 44 and 256.
int ZarvoMidiMessageEx::valueBits (int dataValue) const
{
    switch (valueTokenType)
    {
        case ZarvoSysexTokenType::LSB7bitValue: return dataValue & 0x7f;
        case ZarvoSysexTokenType::MSB7bitValue: return (dataValue & 0x7f) << 7;
        case ZarvoSysexTokenType::LSB4bitValue: return dataValue & 0x0f;
        case ZarvoSysexTokenType::MSB4bitValue: return (dataValue & 0x0f) << 4;
        default:                                return dataValue;
    }
}

// A missing byte reads as 0, so short and empty messages need no length check in callers. The
// index must not be negative.
int ZarvoMidiMessageEx::byteAt (int index) const noexcept
{
    return index < message.getRawDataSize() ? (int) message.getRawData()[index] : 0;
}

int ZarvoMidiMessageEx::statusKind() const noexcept
{
    return message.getRawDataSize() == 0 ? -1 : (byteAt (0) & 0xf0);
}

bool ZarvoMidiMessageEx::isSysEx() const noexcept
{
    return message.getRawDataSize() > 0 && byteAt (0) == 0xf0;
}

void ZarvoMidiMessageEx::setBytes (int status, int data1, int data2)
{
    const auto kind = status & 0xf0;
    const auto time = message.getTimeStamp();

    // Program change and channel pressure have a single data byte, hence the shorter constructor.
    // The masks keep data bytes below 0x80.
    const auto replacement = kind == 0xc0 || kind == 0xd0 ? juce::MidiMessage (status, data1 & 0x7f, time)
                                                          : juce::MidiMessage (status, data1 & 0x7f, data2 & 0x7f, time);

    // Copied, not moved: the framework's move assignment never frees the bytes of a message
    // longer than eight bytes that it replaces.
    message = static_cast<const juce::MidiMessage&> (replacement);
}

int ZarvoMidiMessageEx::getDataValue() const
{
    switch (statusKind())
    {
        case 0x80:
        case 0x90:
        case 0xa0:
        case 0xb0: return byteAt (2);
        case 0xc0:
        case 0xd0: return byteAt (1);
        case 0xe0: return byteAt (1) | (byteAt (2) << 7);
        default:   return -1;
    }
}

void ZarvoMidiMessageEx::setValue (int value)
{
    if (message.getRawDataSize() == 0)
        return;

    const auto status = byteAt (0);
    const auto part = valuePart (value);

    switch (status & 0xf0)
    {
        case 0x80:
        case 0x90: setBytes (status, byteAt (1), juce::jmin (part, 127)); break;
        case 0xa0:
        case 0xb0: setBytes (status, numberPart (byteAt (1)), juce::jmin (part, 127)); break;
        case 0xc0:
        case 0xd0: setBytes (status, juce::jmin (part, 127), 0); break;
        case 0xe0:
        {
            // Limited before the split, because the masks in setBytes would wrap 16384 to 0.
            // Position 10000 becomes low byte 16 and high byte 78.
            const auto position = juce::jmin (part, 16383);
            setBytes (status, position, position >> 7);
            break;
        }
        default: break;
    }
}

void ZarvoMidiMessageEx::setNumber (int number)
{
    if (message.getRawDataSize() == 0)
        return;

    const auto status = byteAt (0);

    switch (status & 0xf0)
    {
        case 0x80:
        case 0x90: setBytes (status, numberPart (number), byteAt (2)); break;
        case 0xa0:
        case 0xb0: setBytes (status, numberPart (number), valuePart (byteAt (2))); break;
        case 0xc0: setBytes (status, valuePart (byteAt (1)), 0); break;
        default: break;
    }
}

void ZarvoMidiMessageEx::setChannel (int channel)
{
    const auto status = byteAt (0);

    if (message.getRawDataSize() == 0 || status < 0x80 || status >= 0xf0)
        return;

    message.setChannel (juce::jlimit (1, 16, channel));
}

int ZarvoMidiMessageEx::getValue() const
{
    const auto data = getDataValue();
    // The -1 is tested before mapping, since valuePart would turn it into 0.
    return data >= 0 ? valuePart (data) : -1;
}

int ZarvoMidiMessageEx::getNumber() const
{
    switch (statusKind())
    {
        case 0x80:
        case 0x90:
        case 0xa0:
        case 0xb0:
        case 0xc0: return numberPart (byteAt (1));
        default:   return -1;
    }
}
