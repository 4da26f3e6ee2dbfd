#pragma once

#include "Model/Matching/ZarvoMatchCache.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Matching/ZarvoPatternMap.h"

#include <array>
#include <map>

class ZarvoModulator;

/** The input matching of single messages: controllers, key and channel pressure, notes, program
    changes and pitch wheel by number, SysEx by pattern, each table with a cache of its last hits.
    Callers serialise all operations (the owning input thread's lock).
*/
class ZarvoMidiInputComparatorSingle final
{
public:
    /** Makes empty tables for the modulators' messages of a ZarvoMIDIDeviceType source. */
    explicit ZarvoMidiInputComparatorSingle (int source);

    /** Files a modulator under the number or SysEx pattern of its message of the given type. */
    void addMatchTarget (ZarvoModulator& modulator, const ZarvoMidiMessage& message, int messageType);

    /** Gives every modulator that the message belongs to its value from it. */
    void match (const juce::MidiMessage& message);

    /** Empties every table and cache. */
    void clear();

    /** Returns the text form of the tables, for the panel's MIDI debug dump. */
    juce::String dumpTables() const;

private:
    struct ZarvoCacheDataSingle
    {
        int number = 0;
        const ZarvoMapData* targets = nullptr;

        bool isEmpty() const noexcept                                   { return targets == nullptr; }
        bool isSameAs (const ZarvoCacheDataSingle& other) const noexcept { return ! isEmpty() && ! other.isEmpty() && number == other.number; }
    };

    static constexpr int numNumberMaps = 8;

    static int getMapIndex (int messageType) noexcept;
    void matchSysEx (const juce::MidiMessage& message);
    void matchNumber (const juce::MidiMessage& message, int mapIndex);
    bool deliverToChannel (const ZarvoMapData& entry, int channel, const juce::MidiMessage& message);
    void deliver (ZarvoModulator& target, const juce::MidiMessage& message);
    ZarvoMidiMessage& remakeCurrentMessage (const juce::MidiMessage& message);

    ZarvoMidiMessage currentMessage;
    bool currentMessageMade = false;
    ZarvoPatternMap sysexMap;
    ZarvoPatternMap::HitCache sysexCache;
    std::array<std::map<int, ZarvoMapData>, numNumberMaps> numberMaps;
    std::array<ZarvoMatchCache<ZarvoCacheDataSingle>, numNumberMaps> numberCaches;
    const int source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMidiInputComparatorSingle)
};
