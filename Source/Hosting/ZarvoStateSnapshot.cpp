/*
 * Turns tree changes on the message thread into a finished chunk and name map that other threads
 * can copy. A change starts a timer, the timer calls refresh() once the changes rest or have gone
 * on too long, and store() swaps the result in under the lock. A chunk set by the host takes
 * precedence over the made one until restored() drops it.
 */
#include "Hosting/ZarvoStateSnapshot.h"
#include "Hosting/ZarvoStateChunk.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoManagerVst.h"

ZarvoStateSnapshot::ZarvoStateSnapshot (ZarvoManager& ownerManager)
    : manager (ownerManager),
      managerTree (ownerManager.getManagerTree())
{
    managerTree.addListener (this);
}

ZarvoStateSnapshot::~ZarvoStateSnapshot()
{
    managerTree.removeListener (this);
    stopTimer();
}

void ZarvoStateSnapshot::refresh()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::MemoryBlock made;

    {
        // The panels' Lua gives their custom data meanwhile; what it changes is in this state.
        const juce::ScopedValueSetter<bool> makingNow (making, true);

        // A null state leaves the block empty, which store() keeps and copyChunkTo() reports as
        // false.
        if (auto state = manager.createState())
            copyXmlToStateChunk (*state, made);
    }

    store (made);
    // A making of 100 ms leaves the limit at 1000 ms; one of 400 ms raises it to 2000 ms.
    longestWaitMs = juce::jmax (1000.0, 5.0 * (juce::Time::getMillisecondCounterHiRes() - started));
}

void ZarvoStateSnapshot::store (const juce::MemoryBlock& madeChunk)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    std::map<int, juce::String> names;
    auto& map = *manager.getManagerVst();

    // Indices may have gaps; those without a modulator get no entry, so getParameterName() returns
    // false for them.
    for (int index = 0; index <= map.getLargestIndex(); ++index)
        if (auto* modulator = map.get (index))
            names.emplace (index, modulator->getVstParameterName());

    // The chunk is made from the trees as they are now: the changes waiting for one are in it.
    stopTimer();
    // The copy is made before the lock is taken, and the old data, swapped into these locals, is
    // freed after it is released.
    auto newChunk = madeChunk;
    const juce::ScopedLock sl (lock);
    chunk.swapWith (newChunk);
    parameterNames.swap (names);
}

void ZarvoStateSnapshot::keepIncoming (const void* data, size_t size, juce::int64 number)
{
    juce::MemoryBlock kept (data, size);
    const juce::ScopedLock sl (lock);
    incoming.swapWith (kept);
    incomingNumber = number;
    hasIncoming = true;
}

void ZarvoStateSnapshot::restored (juce::int64 upToNumber)
{
    // The new chunk is in place before the incoming one is dropped, so a reader never gets the
    // state from before the restore in between.
    refresh();
    juce::MemoryBlock released;
    const juce::ScopedLock sl (lock);

    // If chunk 5 arrived while 4 was being restored, restored (4) leaves 5 as the state.
    if (hasIncoming && incomingNumber > upToNumber)
        return;

    hasIncoming = false;
    incoming.swapWith (released);
}

bool ZarvoStateSnapshot::copyIncomingTo (juce::MemoryBlock& destination) const
{
    const juce::ScopedLock sl (lock);

    if (! hasIncoming)
        return false;

    destination = incoming;
    return true;
}

bool ZarvoStateSnapshot::copyChunkTo (juce::MemoryBlock& destination) const
{
    const juce::ScopedLock sl (lock);

    if (hasIncoming)
    {
        destination = incoming;
        return true;
    }

    if (chunk.isEmpty())
        return false;

    destination = chunk;
    return true;
}

bool ZarvoStateSnapshot::getParameterName (int index, juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    const auto found = parameterNames.find (index);

    if (found == parameterNames.end())
        return false;

    name = found->second;
    return true;
}

void ZarvoStateSnapshot::changed()
{
    // Changes made while the state is being created are already in it; counting them would start
    // another making each time.
    if (making)
        return;

    lastChangeMs = juce::Time::getMillisecondCounter();

    if (! isTimerRunning())
    {
        firstChangeMs = lastChangeMs;
        startTimer (50);
    }
}

void ZarvoStateSnapshot::timerCallback()
{
    constexpr juce::uint32 restMs = 200;
    const auto now = juce::Time::getMillisecondCounter();

    // With a limit of 1000 ms, changes every 50 ms are stored about a second after the first, and
    // a single change after about 200 ms. The unsigned differences stay right when the counter
    // wraps.
    if (now - lastChangeMs < restMs && (double) (now - firstChangeMs) < longestWaitMs)
        return;

    // This also stops the timer, through store(), so the next change begins a new waiting period.
    refresh();
}
