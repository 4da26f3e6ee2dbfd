#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

class ZarvoModulator;

/** The map from host parameter index to modulator. Several modulators may share an index: the
    one mapped first answers for it, and after it goes the next one does. The message thread
    edits the map; host threads may read it at any time, waiting only while an edit runs. */
class ZarvoManagerVst final
{
public:
    /** Makes an empty map. */
    ZarvoManagerVst();

    /** Maps an exported modulator to the index (also -1), after any others at that index,
        dropping its earlier entry; an already mapped modulator with the index -1 and a modulator
        not exported change nothing. */
    void set (ZarvoModulator& modulator, int index);

    /** Drops the modulator's entry; another modulator at its index then answers for it. */
    void remove (ZarvoModulator& modulator);

    /** Returns the modulator mapped first to the index, or null. */
    ZarvoModulator* get (int index) const;

    /** Calls the function with the modulator mapped first to the index (or null) and returns
        its result. Until it returns, a modulator that leaves the map is not deleted (see
        waitForHostCalls), so a host thread may use the modulator inside it. Any thread. */
    template <typename Function>
    auto callForHost (int index, Function&& function) const
    {
        const juce::ScopedReadLock hostLock (hostCallLock);
        return function (get (index));
    }

    /** Returns once no callForHost that may have found a modulator before it left the map still
        runs. The owner calls it after taking modulators out of the map and before deleting them,
        holding none of the locks a host call takes (lock order: this is the outermost). */
    void waitForHostCalls() const;

    /** True when the modulator has an entry. */
    bool isMapped (const ZarvoModulator& modulator) const;

    /** Returns the largest used index plus 1, or 0 when none is used; any thread, without waiting. */
    int getNextFreeIndex() const noexcept;

    /** Returns the largest used index, or 0 when none is used; any thread, without waiting. */
    int getLargestIndex() const noexcept;

    /** Returns the lines of the dump: a heading, "[index]: name" for each entry in map order, the
        largest index and the heading again. */
    juce::StringArray getDebugData() const;

    /** Writes the dump's lines to the log at DEBUG; a release build writes nothing. */
    void dumpDebugData() const;

private:
    using Entries = std::multimap<int, ZarvoModulator*>;

    void removeWhileLocked (const ZarvoModulator& modulator);
    void entriesChanged() noexcept;

    juce::ReadWriteLock hostCallLock;
    juce::ReadWriteLock lock;
    Entries modulators;
    std::unordered_map<const ZarvoModulator*, Entries::iterator> entries;
    // Wider than an index, so that no index is taken for "none used".
    static constexpr std::int64_t noIndex = std::numeric_limits<std::int64_t>::min();
    std::atomic<std::int64_t> largestIndex { noIndex }; // follows the entries under the write lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoManagerVst)
};
