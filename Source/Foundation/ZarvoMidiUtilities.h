#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

/** Maps a value into 0..1 for the host; 0 when maximum equals minimum. */
float normalizeValue (double value, double minimum, double maximum);

/** Maps a host value back into the range, rounded to the nearest whole number (halfway to even). */
double denormalizeValue (float normalised, double minimum, double maximum);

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

