#pragma once

#include "MIDI/ZarvoMidiMessageOwner.h"
#include "MIDI/ZarvoSysexToken.h"

#include <juce_audio_basics/juce_audio_basics.h>

class ZarvoMidiMessage;
class ZarvoMidiMessageEx;
class ZarvoModulatorInfo;

/** Returns the ZarvoMidiMessageType of a framework message; a note on with velocity 0 is a NoteOff. */
int midiMessageToType (const juce::MidiMessage& message);

/** Returns the name text of a message type ("CC", "MidiStop", ...); "None" outside 0 to 14. */
juce::String getMidiMessageTypeName (int type);

/** Returns the fifteen message type names, indexed by type. */
juce::StringArray getMidiMessageTypeNames();

/** Returns the controller number of a controller, the key of a note or key pressure message, else -1. */
int getMidiNumber (const juce::MidiMessage& message);

/** Describes a message as the log and the MIDI monitor print it; each shown part begins with a space.
    A time of 0 or more is printed as a whole sample position, a negative time shows the message's
    own time stamp in seconds.
*/
juce::String midiMessageToString (const juce::MidiMessage& message, double time,
                                  bool showName, bool showChannel, bool showNumber, bool showValue,
                                  bool showTime, bool showRaw, bool rawInDecimal, bool showSize);

/** Returns the message type of a modulator's message (which 2: the controller message, else the main one):
    the stored type for a sub-message index of 0 or less, else the type of that sub-message; None when
    there is no such message.
*/
int getModulatorMidiMessageType (ZarvoModulatorInfo* modulator, int subMessageIndex, int which);

/** Returns the controller or note number of a modulator's message of exactly one sub-message, else -1. */
int getModulatorMidiNumber (ZarvoModulatorInfo* modulator, int which);

/** Expands a display format: %n name, %N visible name and %s component text (only with a component),
    %v value, %h value in hex, %x message bytes, %g custom name group. A null modulator gives "".
*/
juce::String formatModulatorText (ZarvoModulatorInfo* modulator, const juce::String& format);

/** Maps a value into 0..1 for the host; 0 when maximum equals minimum. */
float normalizeValue (double value, double minimum, double maximum);

/** Maps a host value back into the range, rounded to the nearest whole number (halfway to even). */
double denormalizeValue (float normalised, double minimum, double maximum);

/** Returns the match pattern of one sub-message: its bytes with 0xFF wherever received bytes may differ. */
juce::MemoryBlock getMidiPattern (const ZarvoMidiMessageEx& item, const juce::Array<ZarvoSysexToken>& tokens,
                                  ZarvoGlobalVariables& globalVariables);

/** True when both have the same size and every byte matches, a pattern byte 0xFF matching anything. */
bool compareWithWildcard (const juce::MemoryBlock& pattern, const juce::MemoryBlock& data);

/** Makes the key of a pattern: its bytes, first byte lowest, with a marker bit above the last byte so
    that keys of trailing 00 bytes stay distinct and turn back into the same bytes.
*/
juce::BigInteger memoryBlockToBigInteger (const juce::MemoryBlock& data);

/** Turns a key of memoryBlockToBigInteger back into exactly the bytes it was made from. */
juce::MemoryBlock bigIntegerToMemoryBlock (const juce::BigInteger& key);

/** Returns the byte that a value token of the given type writes for a value. */
int sysexValueToByte (int value, int tokenType);

/** Returns the share of the value that a byte of a value token of the given type holds. */
int sysexByteToValuePart (int byte, int tokenType);

/** Returns sysexByteToValuePart as a BigInteger. */
juce::BigInteger sysexByteToValueBits (int byte, int tokenType);

/** Copies the bytes of every sub-message of the source over the destination's, when both hold
    the same number of sub-messages; otherwise logs a warning and changes nothing.
*/
void mergeMidiData (const ZarvoMidiMessage& source, ZarvoMidiMessage& destination);

/** Adds every sub-message to the buffer at sample position 1. */
void addMidiMessagesToBuffer (juce::MidiBuffer& buffer, const ZarvoMidiMessage& message);

/** With forceChannel, adds every source event to the destination on the given channel (system
    messages keep theirs) at sample position 1; without it the two buffers exchange contents.
*/
void copyMidiBufferToChannel (juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, bool forceChannel);

/** Makes a message of the hex digit pairs of a text; a text without a pair gives the default message F0 F7. */
juce::MidiMessage midiMessageFromHexString (const juce::String& text);

/** True when the text is not empty and holds only hex digits and blanks. */
bool isHexString (const juce::String& text);

/** Returns the bytes as lower-case hex pairs separated by blanks. */
juce::String memoryBlockToHexString (const juce::MemoryBlock& data);

/** Returns "(" + the size + ")" followed by the hex text of at most the first byteCount bytes. */
juce::String getHexDump (const juce::MemoryBlock& data, int byteCount);

/** Returns the hex dump of the joined bytes of a message's sub-messages. */
juce::String getHexDump (const ZarvoMidiMessage& message, int byteCount);

/** Returns the manufacturer of an identity reply as two upper-case hex digits, or six for the three-byte form. */
juce::String getManufacturerFromIdentityReply (const ZarvoMidiMessage& message);
