#pragma once

#include "Model/Matching/ZarvoMidiInputComparatorMulti.h"
#include "Model/Matching/ZarvoMidiInputComparatorSingle.h"

/** Finds, for every message a panel receives from one source, the modulators whose MIDI message
    it is and lets each of them take its value from it: single messages by number or SysEx
    pattern, message lists by pattern. All operations run under the lock given at construction
    (the owning input thread's lock).
*/
class ZarvoMidiInputComparator final
{
public:
    /** Makes empty tables for a ZarvoMIDIDeviceType source (1 input, 2 controller), guarded by tableLock. */
    ZarvoMidiInputComparator (ZarvoMidiInputPanel& panel, int source, juce::ReadWriteLock& tableLock);

    /** Files a modulator under its message for the source; None and clock messages are not filed. */
    void addMatchTarget (ZarvoModulator& modulator);

    /** Matches every message of the buffer in order, then hands a non-empty buffer to the panel. */
    void match (const juce::MidiBuffer& buffer);

    /** Matches one message. */
    void match (const juce::MidiMessage& message);

    /** Empties every table. */
    void clear();

    /** Empties every table, then files the panel's modulators again unless the panel is in edit mode. */
    void clear (bool editMode);

    /** Files every modulator of the panel that is not static, in the panel's order. */
    void rebuild();

    /** Returns the text form of the tables, for the panel's MIDI debug dump. */
    juce::String dumpTables() const;

    /** Returns the number of bytes that the list matching holds collected. */
    int getNumCollectedBytes() const  { return multi.getNumCollectedBytes(); }

    /** Returns the source, 1 or 2. */
    int getSource() const noexcept  { return source; }

private:
    ZarvoMidiInputPanel& panel;
    ZarvoMidiInputComparatorSingle single;
    ZarvoMidiInputComparatorMulti multi;
    const int source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMidiInputComparator)
};
