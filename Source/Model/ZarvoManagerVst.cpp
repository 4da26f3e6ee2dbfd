#include "Model/ZarvoManagerVst.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoManagerVst::ZarvoManagerVst()
{
    ZarvoLog::logToGlobal ("ZarvoManagerVst::ctor", LogDebug);
}

void ZarvoManagerVst::set (ZarvoModulator& modulator, int index)
{
    if (! (bool) modulator.getProperty (Ids::modulatorVstExported))
        return;

    const juce::ScopedWriteLock writeLock (lock);

    if (indices.count (&modulator) > 0 && index == -1)
        return;

    removeWhileLocked (modulator);

    // Another modulator mapped to this index loses it.
    if (const auto previous = modulators.find (index); previous != modulators.end())
        indices.erase (previous->second);

    modulators[index] = &modulator;
    indices[&modulator] = index;
}

void ZarvoManagerVst::remove (ZarvoModulator& modulator)
{
    const juce::ScopedWriteLock writeLock (lock);
    removeWhileLocked (modulator);
}

void ZarvoManagerVst::removeWhileLocked (ZarvoModulator& modulator)
{
    const auto found = indices.find (&modulator);

    if (found == indices.end())
        return;

    modulators.erase (found->second);
    indices.erase (found);
}

ZarvoModulator* ZarvoManagerVst::get (int index) const
{
    const juce::ScopedReadLock readLock (lock);
    const auto it = modulators.find (index);
    return it != modulators.end() ? it->second : nullptr;
}

int ZarvoManagerVst::getNextFreeIndex() const
{
    const juce::ScopedReadLock readLock (lock);
    return modulators.empty() ? 0 : modulators.rbegin()->first + 1;
}

int ZarvoManagerVst::getLargestIndex() const
{
    const juce::ScopedReadLock readLock (lock);
    return modulators.empty() ? 0 : modulators.rbegin()->first;
}
