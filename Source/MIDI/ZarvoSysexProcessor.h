#pragma once

#include "MIDI/ZarvoMidiMessageEx.h"
#include "MIDI/ZarvoMidiMessageOwner.h"

/** Writes values, channels, global variables and checksums into the bytes of a SysEx formula item,
    and reads the value back from received bytes.
*/
class ZarvoSysexProcessor
{
public:
    using Tokens = juce::Array<ZarvoSysexToken>;

    ZarvoSysexProcessor() = default;
    virtual ~ZarvoSysexProcessor() = default;

    /** Writes every checksum token from the bytes before it, as they are at that moment. */
    virtual void applyChecksums (const Tokens& tokens, juce::MidiMessage& message);

    /** Writes the current program and bank tokens; the base writes nothing. */
    virtual void setProgramAndBankBytes (const Tokens& tokens, juce::MidiMessage& message);

    /** Writes value, channel, global-variable, program, bank and checksum bytes in place;
        nothing when the token count differs from the byte count.
    */
    virtual void updateMessageBytes (const Tokens& tokens, juce::MidiMessage& message, int value, int channel);

    /** Returns the global variables that global-variable tokens read; the base has an empty list. */
    virtual ZarvoGlobalVariables& getGlobalVariables();

    /** Writes the byte of one token; nothing for a null byte or a token that writes nothing. */
    virtual void setValueForToken (const ZarvoSysexToken& token, juce::uint8* byte, int value, int channel);

    /** Decodes the value of an item: the sum of its value bytes' shares. */
    virtual double getValueFromData (const Tokens& tokens, const ZarvoMidiMessageEx& item);

    /** The decoding sum over an item's value tokens, started from the given value. */
    static double sumValueBytes (const Tokens& tokens, const ZarvoMidiMessageEx& item, double start);

    /** Returns the writable bytes of a message whose byte count matches the tokens, else null. */
    static juce::uint8* getWritableBytes (const Tokens& tokens, juce::MidiMessage& message);

private:
    ZarvoGlobalVariables globalVariables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSysexProcessor)
};
