#include "Model/Matching/ZarvoMidiInputComparatorMulti.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"

namespace
{
constexpr int collectionTimeoutMs = 200;

juce::String starLine()
{
    return "\n" + juce::String::repeatedString ("*", 77) + "\n";
}

juce::String boxLine()
{
    return "\n*" + juce::String::repeatedString (" ", 75) + "*\n";
}
} // namespace

ZarvoMidiInputComparatorMulti::ZarvoMidiInputComparatorMulti (ZarvoMidiInputPanel& ownerPanel, int inputSource,
                                                              juce::ReadWriteLock& tableLock)
    : panel (ownerPanel), source (inputSource), lock (tableLock)
{
}

ZarvoMidiInputComparatorMulti::~ZarvoMidiInputComparatorMulti()
{
    stopTimer();
}

void ZarvoMidiInputComparatorMulti::addMatchTarget (ZarvoModulator& modulator)
{
    const auto* message = modulator.getMidiMessagePtr (source);

    for (const auto& item : message->getMidiMessageArray())
        if (const auto type = midiMessageToType (item.message); juce::isPositiveAndBelow (type, numTypes))
            typeFlags[(size_t) type] = 1;

    patternLengths.add (message->getSize());
    patternMap.add (message->getPatternData(), &modulator);
}

bool ZarvoMidiInputComparatorMulti::isCollected (int messageType) const noexcept
{
    return juce::isPositiveAndBelow (messageType, numTypes) && typeFlags[(size_t) messageType] != 0;
}

void ZarvoMidiInputComparatorMulti::match (const juce::MidiMessage& message)
{
    const auto collected = isCollected (midiMessageToType (message));

    // With nothing collected, a message that is not collected has no window to extend.
    if (collected || accumulatedMessage.getMidiMessageArray().size() > 0)
        startTimer (collectionTimeoutMs);

    bool matched = false;

    if (collected)
    {
        // Only the bytes of the collected messages are read, so no match pattern is built for them.
        accumulatedMessage.getMidiMessageArray().add (ZarvoMidiMessageEx (message));

        if (patternLengths.contains (accumulatedMessage.getSize()))
        {
            if (const auto* entry = findMatch())
            {
                for (auto* target : entry->data.targets)
                {
                    target->getProcessor().setValueFromMIDI (accumulatedMessage, source);

                    // A copy shares its tree with its source and writes its first message into it,
                    // which would make the collected list a single message for the next target;
                    // the queue gets a copy of a message with a tree of its own.
                    ZarvoMidiMessage received;
                    received.getMidiMessageArray().addArray (accumulatedMessage.getMidiMessageArray());
                    panel.queueMultiMidiMatch (received);
                }

                matched = true;
            }
        }
    }

    const auto longest = patternLengths.isEmpty() ? 0 : patternLengths.getLast();

    if (accumulatedMessage.getMidiMessageArray().size() > 0 && (matched || accumulatedMessage.getSize() >= longest))
        accumulatedMessage.clear();
}

const ZarvoPatternMap::Entry* ZarvoMidiInputComparatorMulti::findMatch()
{
    const auto data = accumulatedMessage.getData();
    return patternMap.findFirstMatch (data.getData(), data.getSize(), patternCache);
}

int ZarvoMidiInputComparatorMulti::getNumCollectedBytes() const
{
    const juce::ScopedWriteLock scopedLock (lock);
    return accumulatedMessage.getSize();
}

void ZarvoMidiInputComparatorMulti::timerCallback()
{
    // Never waits for a pass of the input thread: a busy lock means the pass restarts the timer.
    if (! lock.tryEnterWrite())
        return;

    accumulatedMessage.clear();
    stopTimer();
    lock.exitWrite();
}

void ZarvoMidiInputComparatorMulti::clear()
{
    typeFlags.fill (0);
    patternCache.clear();
    patternMap.clear();
    accumulatedMessage.clear();
    patternLengths.clear();
}

juce::String ZarvoMidiInputComparatorMulti::dumpTables() const
{
    juce::String text;
    text << starLine() << "\t\tMAP Multi " << "size=" << patternMap.size() << starLine() << boxLine();

    patternMap.forEachEntry ([&text] (const ZarvoPatternMap::Entry& entry)
    {
        text << "\n*\t" << memoryBlockToHexString (entry.pattern);

        for (auto* target : entry.data.targets)
            text << "\n*\t\t" << target->getName();
    });

    return text << boxLine() << starLine() << "\n";
}
