/*
 * Pairs host parameter indices with exported modulators, each modulator under one index at most;
 * set and remove keep that pairing, while get and the index queries only read it.
 */
#include "Core/ZarvoManagerVst.h"

#include "Core/ZarvoIDs.h"
#include "Core/ZarvoLog.h"
#include "Core/ZarvoModulator/ZarvoModulator.h"

ZarvoManagerVst::ZarvoManagerVst()
{
    if (auto* log = ZarvoLog::globalLog.load())
        log->logMessage ("ZarvoManagerVst::ctor", LogDebug);
}

void ZarvoManagerVst::set (ZarvoModulator& modulator, int index)
{
    if (! (bool) modulator.getProperty (Ids::modulatorVstExported))
        return;

    const auto mapped = std::find_if (modulators.begin(), modulators.end(),
                                      [&modulator] (const auto& entry) { return entry.second == &modulator; });

    // With index -1 a modulator that is already mapped keeps its place.
    if (mapped != modulators.end() && index == -1)
        return;

    // The old index goes first, or the modulator would be found under both; another modulator
    // already at the new index is replaced.
    remove (modulator);
    modulators[index] = &modulator;
}

void ZarvoManagerVst::remove (ZarvoModulator& modulator)
{
    for (auto it = modulators.begin(); it != modulators.end();)
    {
        if (it->second == &modulator)
        {
            it = modulators.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

ZarvoModulator* ZarvoManagerVst::get (int index) const
{
    const auto it = modulators.find (index);
    return it != modulators.end() ? it->second : nullptr;
}

int ZarvoManagerVst::getNextFreeIndex() const
{
    // Counts on from the highest key and leaves gaps alone: 0, 1 and 5 give 6.
    return modulators.empty() ? 0 : modulators.rbegin()->first + 1;
}

int ZarvoManagerVst::getLargestIndex() const
{
    return modulators.empty() ? 0 : modulators.rbegin()->first;
}
