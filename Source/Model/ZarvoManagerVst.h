#pragma once

#include <juce_core/juce_core.h>
#include <map>

class ZarvoModulator;

/** The map from host parameter index to modulator; kept both ways. The message thread edits it;
    host threads may read it at any time, waiting only while an edit runs. */
class ZarvoManagerVst final
{
public:
    /** Makes an empty map. */
    ZarvoManagerVst();

    /** Maps the index (also -1) to an exported modulator, dropping its earlier entry; an already
        mapped modulator with the index -1 and a modulator not exported change nothing. */
    void set (ZarvoModulator& modulator, int index);

    /** Drops the modulator's entry and frees its index. */
    void remove (ZarvoModulator& modulator);

    /** Returns the modulator mapped to the index, or null. */
    ZarvoModulator* get (int index) const;

    /** Returns the largest used index plus 1, or 0 when none is used. */
    int getNextFreeIndex() const;

    /** Returns the largest used index, or 0 when none is used. */
    int getLargestIndex() const;

private:
    void removeWhileLocked (ZarvoModulator& modulator);

    juce::ReadWriteLock lock;
    std::map<int, ZarvoModulator*> modulators;
    std::map<ZarvoModulator*, int> indices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoManagerVst)
};
