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
