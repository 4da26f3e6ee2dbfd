/*
 * Keeps two linked containers under one lock: a multimap sorted by index, and a hash map from a
 * modulator to its iterator in that multimap. Edits change both under the write lock and then
 * refresh the cached largest index. Lookups take the read lock, while the two index getters read
 * only the atomic. A second lock is held for the length of a host call, so an owner removes a
 * modulator, waits for host calls and only then deletes it.
 */
#include "Model/ZarvoManagerVst.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"

namespace
{
const juce::String dumpHeading ("---------- modulators by vst indexes ----------");
} // namespace

ZarvoManagerVst::ZarvoManagerVst()
{
    ZarvoLog::logToGlobal ("ZarvoManagerVst::ctor", LogDebug);
}

void ZarvoManagerVst::set (ZarvoModulator& modulator, int index)
{
    if (! (bool) modulator.getProperty (Ids::modulatorVstExported))
        return;

    const juce::ScopedWriteLock writeLock (lock);
    // A new entry holds a placeholder iterator until the emplace below fills it, all under the
    // same write lock.
    const auto [entry, isNew] = entries.try_emplace (&modulator);

    if (! isNew)
    {
        if (index == -1)
            return;

        // Erasing from a multimap invalidates only the erased iterator, so those stored for other
        // modulators stay usable.
        modulators.erase (entry->second);
    }

    // A multimap inserts after the entries of an equal key, so the index keeps its order.
    entry->second = modulators.emplace (index, &modulator);
    entriesChanged();
}

void ZarvoManagerVst::remove (ZarvoModulator& modulator)
{
    const juce::ScopedWriteLock writeLock (lock);
    removeWhileLocked (modulator);
}

void ZarvoManagerVst::removeWhileLocked (const ZarvoModulator& modulator)
{
    const auto found = entries.find (&modulator);

    if (found == entries.end())
        return;

    modulators.erase (found->second);
    entries.erase (found);
    entriesChanged();
}

void ZarvoManagerVst::entriesChanged() noexcept
{
    // Keys are sorted, so the last one is the largest: indices -1, 3 and 7 store 7.
    largestIndex = modulators.empty() ? noIndex : modulators.rbegin()->first;
}

ZarvoModulator* ZarvoManagerVst::get (int index) const
{
    const juce::ScopedReadLock readLock (lock);
    const auto it = modulators.find (index);
    return it != modulators.end() ? it->second : nullptr;
}

void ZarvoManagerVst::waitForHostCalls() const
{
    // The write lock is granted only after the readers inside callForHost have left, and is
    // released at once.
    const juce::ScopedWriteLock hostLock (hostCallLock);
}

bool ZarvoManagerVst::isMapped (const ZarvoModulator& modulator) const
{
    const juce::ScopedReadLock readLock (lock);
    return entries.count (&modulator) > 0;
}

int ZarvoManagerVst::getNextFreeIndex() const noexcept
{
    const auto largest = largestIndex.load();
    // A map holding only -1 also gives 0.
    return largest == noIndex ? 0 : (int) (largest + 1);
}

int ZarvoManagerVst::getLargestIndex() const noexcept
{
    const auto largest = largestIndex.load();
    return largest == noIndex ? 0 : (int) largest;
}

juce::StringArray ZarvoManagerVst::getDebugData() const
{
    juce::StringArray lines { "ZarvoManagerVst::dumpDebugData", dumpHeading };

    {
        const juce::ScopedReadLock readLock (lock);

        for (const auto& [index, modulator] : modulators)
            lines.add ("[" + juce::String (index) + "]: " + modulator->getName());
    }

    lines.add ("\t largest index " + juce::String (getLargestIndex()));
    lines.add (dumpHeading);
    return lines;
}

void ZarvoManagerVst::dumpDebugData() const
{
   #if JUCE_DEBUG
    for (const auto& line : getDebugData())
        ZarvoLog::logToGlobal (line, LogDebug);
   #endif
}
