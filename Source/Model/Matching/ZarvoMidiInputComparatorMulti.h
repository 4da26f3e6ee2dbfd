#pragma once

#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Matching/ZarvoPatternMap.h"

#include <juce_events/juce_events.h>
#include <array>

class ZarvoMidiInputPanel;
class ZarvoModulator;

/** The input matching of message lists (such as NRPN): incoming messages of the types that a
    filed list uses are collected until their bytes match a list's pattern, reach the longest
    list's length, or stop arriving for 200 ms. Callers serialise the operations with the lock
    given at construction, which the timer takes too.
*/
class ZarvoMidiInputComparatorMulti final : private juce::Timer
{
public:
    /** Makes empty tables for the lists of a ZarvoMIDIDeviceType source, guarded by tableLock. */
    ZarvoMidiInputComparatorMulti (ZarvoMidiInputPanel& panel, int source, juce::ReadWriteLock& tableLock);

    ~ZarvoMidiInputComparatorMulti() override;

    /** Files a modulator under the pattern of its message list. */
    void addMatchTarget (ZarvoModulator& modulator, const ZarvoMidiMessage& message);

    /** Collects a message and gives every modulator whose list the collected messages complete its value. */
    void match (const juce::MidiMessage& message);

    /** Empties the tables, the cache and the collected messages. */
    void clear();

    /** Returns the text form of the table, for the panel's MIDI debug dump. */
    juce::String dumpTables() const;

    /** Returns the number of bytes collected so far; takes the lock. */
    int getNumCollectedBytes() const;

private:
    static constexpr int numTypes = 15;

    void timerCallback() override;
    bool isCollected (int messageType) const noexcept;
    const ZarvoPatternMap::Entry* findMatch (const ZarvoMidiMessage& candidate);

    ZarvoMidiInputPanel& panel;
    ZarvoPatternMap patternMap;
    ZarvoMidiMessage accumulatedMessage;
    std::array<int, numTypes> typeFlags {};
    juce::SortedSet<int> patternLengths;
    juce::SortedSet<int> listMessageKeys; // keyOf each message of a filed list
    ZarvoPatternMap::HitCache patternCache;
    const int source;
    juce::ReadWriteLock& lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMidiInputComparatorMulti)
};
