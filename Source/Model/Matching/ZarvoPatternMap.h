#pragma once

#include "Model/Matching/ZarvoMatchCache.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class ZarvoModulator;

/** The modulators filed under one key of an input-matching table, in filing order. */
struct ZarvoMapData
{
    juce::Array<ZarvoModulator*> targets;
};

/** An ordered map from match patterns (bytes, 0xFF matching any byte) to the modulators filed
    under them, ascending by the pattern's key (memoryBlockToBigInteger).

    Lookups do not walk the patterns: patterns of one length with their wildcards in the same
    places are indexed by their fixed bytes, so a lookup costs one hash probe per such shape.
*/
class ZarvoPatternMap final
{
public:
    /** One filed pattern with its targets. */
    struct Entry
    {
        juce::MemoryBlock pattern;
        ZarvoMapData data;
    };

    /** A place of a cache of recent hits: the entry hit, or null. */
    struct Hit
    {
        const Entry* entry = nullptr;

        bool isEmpty() const noexcept                   { return entry == nullptr; }
        bool isSameAs (const Hit& other) const noexcept { return ! isEmpty() && entry == other.entry; }
    };

    using HitCache = ZarvoMatchCache<Hit>;

    ZarvoPatternMap() = default;

    /** Files a modulator under a pattern, after the modulators already filed under it. */
    void add (const juce::MemoryBlock& pattern, ZarvoModulator* target);

    /** Returns the entry of smallest key whose pattern matches the bytes, or null. */
    const Entry* findFirstMatch (const void* data, size_t numBytes) const;

    /** Returns the first entry of the cache whose pattern matches the bytes; without one, the entry
        of findFirstMatch, which is then put into the cache. Null when nothing matches.
    */
    const Entry* findFirstMatch (const void* data, size_t numBytes, HitCache& cache) const;

    /** Removes every entry. */
    void clear();

    /** Returns the number of patterns filed. */
    int size() const noexcept  { return (int) entries.size(); }

    /** Calls the function for every entry in ascending key order. */
    template <typename Function>
    void forEachEntry (Function&& function) const
    {
        for (const auto& item : entries)
            function (item.second);
    }

private:
    struct KeyOrder
    {
        bool operator() (const juce::BigInteger& a, const juce::BigInteger& b) const  { return a.compare (b) < 0; }
    };

    using EntryMap = std::map<juce::BigInteger, Entry, KeyOrder>;

    struct Shape
    {
        std::string wildcards; // 1 where the pattern byte is 0xFF
        std::unordered_map<std::string, EntryMap::const_iterator> entriesByFixedBytes;
    };

    static bool matches (const juce::MemoryBlock& pattern, const void* data, size_t numBytes);
    static std::string fixedBytes (const void* data, size_t numBytes, const std::string& wildcards);

    EntryMap entries;
    std::vector<Shape> shapes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPatternMap)
};
