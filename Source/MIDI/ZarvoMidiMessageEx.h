#pragma once

#include "MIDI/ZarvoSysexToken.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** One complete message inside a ZarvoMidiMessage: its bytes, the SysEx tokens it was built from,
    and how the owning message's value and number map onto its data bytes.
*/
class ZarvoMidiMessageEx final
{
public:
    /** Makes an item holding the framework's default message, F0 F7. */
    ZarvoMidiMessageEx();

    /** Makes an item holding a copy of the message; every other field at its default. */
    explicit ZarvoMidiMessageEx (const juce::MidiMessage& midiMessage);

    /** Writes a value into the data byte that carries it (by the status of the message). */
    void setValue (int value);

    /** Writes a number into the data byte that carries it; a program change keeps its program. */
    void setNumber (int number);

    /** Sets the channel (1 to 16) of a channel message; system messages stay as they are. */
    void setChannel (int channel);

    /** Returns the mapped data value of a channel message, or -1. */
    int getValue() const;

    /** Returns the mapped number of a note, key pressure, controller or program change, or -1. */
    int getNumber() const;

    /** Returns the value part of v as this item's value byte takes it. */
    int valuePart (int value) const;

    /** Returns the number part of n as this item's number byte takes it. */
    int numberPart (int number) const;

    /** Returns the share of the message value that a data value b of this item holds. */
    int valueBits (int dataValue) const;

    /** Returns the raw data value: velocity, controller value, pressure, program or 14-bit position; -1 otherwise. */
    int getDataValue() const;

    /** True when the item carries the message number as its value (valueOverride -2). */
    bool isNumberAsValue() const noexcept   { return valueOverride == -2; }

    /** True when the item's message is system exclusive (first byte F0). */
    bool isSysEx() const noexcept;

    /** Maps x through a token type: the 7- and 4-bit halves, anything else unchanged. */
    static int map (int x, int tokenType) noexcept;

    int valueTokenType = ZarvoSysexTokenType::ByteValue;
    int numberTokenType = ZarvoSysexTokenType::ByteValue;
    int valueOverride = -1;
    int numberOverride = -1;
    juce::MidiMessage message;
    juce::Array<ZarvoSysexToken> tokens;

private:
    int byteAt (int index) const noexcept;

    /** The upper four bits of the status byte; -1 for an empty message. */
    int statusKind() const noexcept;

    void setBytes (int status, int data1, int data2);

    JUCE_LEAK_DETECTOR (ZarvoMidiMessageEx)
};
