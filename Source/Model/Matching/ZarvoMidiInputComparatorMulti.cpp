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

// The status byte, and for a controller its number: what places a message in a list.
int keyOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return message.isController() ? (data[0] << 8) | data[1] : data[0] << 8;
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

void ZarvoMidiInputComparatorMulti::addMatchTarget (ZarvoModulator& modulator, const ZarvoMidiMessage& message)
{
    for (const auto& item : message.getMidiMessageArray())
    {
        if (const auto type = midiMessageToType (item.message); juce::isPositiveAndBelow (type, numTypes))
            typeFlags[(size_t) type] = 1;

        listMessageKeys.add (keyOf (item.message));
    }

    patternLengths.add (message.getSize());
    patternMap.add (message.getPatternData(), &modulator);
}

bool ZarvoMidiInputComparatorMulti::isCollected (int messageType) const noexcept
{
    return juce::isPositiveAndBelow (messageType, numTypes) && typeFlags[(size_t) messageType] != 0;
}

void ZarvoMidiInputComparatorMulti::match (const juce::MidiMessage& message)
{
    // Other messages of the list's types (a mod wheel, a second knob) are no part of any list,
    // so they pass by without breaking the list being collected.
    const auto collected = isCollected (midiMessageToType (message)) && listMessageKeys.contains (keyOf (message));

    // With nothing collected, a message that is not collected has no window to extend.
    if (collected || accumulatedMessage.getMidiMessageArray().size() > 0)
        startTimer (collectionTimeoutMs);

    if (! collected)
        return;

    auto& messages = accumulatedMessage.getMidiMessageArray();
    messages.add (ZarvoMidiMessageEx (message));

    // The newest messages may complete a list even when older ones began none: each run of the
    // last messages whose length a list has is tried, the shortest first.
    int suffixBytes = 0;

    for (int first = messages.size(); --first >= 0;)
    {
        suffixBytes += messages.getReference (first).message.getRawDataSize();

        if (! patternLengths.contains (suffixBytes))
            continue;

        ZarvoMidiMessage candidate;
        candidate.getMidiMessageArray().addArray (messages, first);

        if (const auto* entry = findMatch (candidate))
        {
            for (auto* target : entry->data.targets)
            {
                target->getProcessor().setValueFromMIDI (candidate, source);

                // A copy shares its tree with its source and writes its first message into it,
                // which would make the collected list a single message for the next target;
                // the queue gets a copy of a message with a tree of its own.
                ZarvoMidiMessage received;
                received.getMidiMessageArray().addArray (candidate.getMidiMessageArray());
                panel.queueMultiMidiMatch (received);
            }

            accumulatedMessage.clear();
            return;
        }
    }

    // Only the newest messages can still begin a list: the oldest go once a list's length is reached.
    const auto longest = patternLengths.isEmpty() ? 0 : patternLengths.getLast();

    while (messages.size() > 0 && accumulatedMessage.getSize() >= longest)
        messages.remove (0);
}

const ZarvoPatternMap::Entry* ZarvoMidiInputComparatorMulti::findMatch (const ZarvoMidiMessage& candidate)
{
    const auto data = candidate.getData();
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
    listMessageKeys.clear();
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
