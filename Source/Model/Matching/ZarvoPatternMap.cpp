/*
 * Files modulators under byte patterns and finds the pattern of smallest key that fits a message.
 * Entries live in an ordered map; each shape, meaning a length with its wildcard places, has a
 * hash index pointing into that map. A lookup masks the message once per shape of its length and
 * compares the keys of the hits.
 */
#include "Model/Matching/ZarvoPatternMap.h"
#include "Foundation/ZarvoMidiUtilities.h"

void ZarvoPatternMap::add (const juce::MemoryBlock& pattern, ZarvoModulator* target)
{
    const auto key = memoryBlockToBigInteger (pattern);
    auto found = entries.find (key);

    if (found != entries.end())
    {
        found->second.data.targets.add (target);
        return;
    }

    // Iterators of a std::map survive later insertions, so the shape's index can keep this one.
    found = entries.emplace (key, Entry { pattern, {} }).first;
    found->second.data.targets.add (target);

    std::string wildcards (pattern.getSize(), '\0');

    // The cast matters: MemoryBlock yields char, which may be signed and would then never equal
    // 0xff.
    for (size_t i = 0; i < pattern.getSize(); ++i)
        wildcards[i] = (juce::uint8) pattern[i] == 0xff ? '\1' : '\0';

    auto shape = std::find_if (shapes.begin(), shapes.end(), [&] (const Shape& s) { return s.wildcards == wildcards; });

    if (shape == shapes.end())
        shape = shapes.insert (shapes.end(), Shape { wildcards, {} });

    shape->entriesByFixedBytes.emplace (fixedBytes (pattern.getData(), pattern.getSize(), wildcards), found);
}

const ZarvoPatternMap::Entry* ZarvoPatternMap::findFirstMatch (const void* data, size_t numBytes) const
{
    const EntryMap::value_type* best = nullptr;

    for (const auto& shape : shapes)
    {
        if (shape.wildcards.size() != numBytes)
            continue;

        const auto found = shape.entriesByFixedBytes.find (fixedBytes (data, numBytes, shape.wildcards));

        // Shapes are kept in the order they were first seen, so a hit in an early one may still
        // lose to a smaller key in a later one.
        if (found != shape.entriesByFixedBytes.end() && (best == nullptr || found->second->first.compare (best->first) < 0))
            best = &*found->second;
    }

    return best != nullptr ? &best->second : nullptr;
}

const ZarvoPatternMap::Entry* ZarvoPatternMap::findFirstMatch (const void* data, size_t numBytes, HitCache& cache) const
{
    if (const auto* hit = cache.findFirst ([&] (const Hit& cached) { return matches (cached.entry->pattern, data, numBytes); }))
        return hit->entry;

    const auto* entry = findFirstMatch (data, numBytes);

    if (entry != nullptr)
        cache.update ({ entry });

    return entry;
}

bool ZarvoPatternMap::matches (const juce::MemoryBlock& pattern, const void* data, size_t numBytes)
{
    if (pattern.getSize() != numBytes)
        return false;

    const auto* patternBytes = static_cast<const juce::uint8*> (pattern.getData());
    const auto* bytes = static_cast<const juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        if (patternBytes[i] != 0xff && patternBytes[i] != bytes[i])
            return false;

    return true;
}

// The shapes hold iterators into entries, so they go first. A HitCache holds plain pointers to
// entries and must not be used after this without being emptied.
void ZarvoPatternMap::clear()
{
    shapes.clear();
    entries.clear();
}

// Overwrites the wildcard places with 0xff so that pattern and message give the same hash key: for
// pattern B0 07 FF, the message B0 07 40 becomes B0 07 FF.
std::string ZarvoPatternMap::fixedBytes (const void* data, size_t numBytes, const std::string& wildcards)
{
    std::string bytes (static_cast<const char*> (data), numBytes);

    for (size_t i = 0; i < numBytes; ++i)
        if (wildcards[i] != '\0')
            bytes[i] = '\xff';

    return bytes;
}
