#pragma once

#include "MIDI/ZarvoMidiMessageOwner.h"
#include "MIDI/ZarvoSysexToken.h"

#include <juce_audio_basics/juce_audio_basics.h>

class ZarvoMidiMessage;
class ZarvoMidiMessageEx;

/** Returns the match pattern of one sub-message: its bytes with 0xFF wherever received bytes may differ. */
juce::MemoryBlock getMidiPattern (const ZarvoMidiMessageEx& item, const juce::Array<ZarvoSysexToken>& tokens,
                                  ZarvoGlobalVariables& globalVariables);

/** Copies the bytes of every sub-message of the source over the destination's, when both hold
    the same number of sub-messages; otherwise logs a warning and changes nothing.
*/
void mergeMidiData (const ZarvoMidiMessage& source, ZarvoMidiMessage& destination);

/** Adds every sub-message to the buffer at sample position 1. */
void addMidiMessagesToBuffer (juce::MidiBuffer& buffer, const ZarvoMidiMessage& message);

/** Returns the hex dump of the joined bytes of a message's sub-messages. */
juce::String getHexDump (const ZarvoMidiMessage& message, int byteCount);

/** Returns the manufacturer of an identity reply as two upper-case hex digits, or six for the three-byte form. */
juce::String getManufacturerFromIdentityReply (const ZarvoMidiMessage& message);
