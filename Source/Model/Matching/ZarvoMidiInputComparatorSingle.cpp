/*
 * Routes one incoming MIDI message to the modulators filed for it. addMatchTarget files a
 * modulator under a SysEx pattern or, in the table of its message type, under a number. match
 * picks the table from the incoming type, finds the entry there and hands the message to its
 * targets through deliver. The targets of one pass share a single message object, which is built
 * when the first of them takes the message.
 */
#include "Model/Matching/ZarvoMidiInputComparatorSingle.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/Modulator/ZarvoModulatorUtilities.h"

namespace
{
// The order of the number tables in the dump. Each type listed needs a slot of its own in
// getMapIndex, or the dump would show the last slot under its name.
const int dumpedTypes[] = { ZarvoMidiMessageType::CC, ZarvoMidiMessageType::Aftertouch, ZarvoMidiMessageType::ChannelPressure,
                            ZarvoMidiMessageType::NoteOn, ZarvoMidiMessageType::NoteOff, ZarvoMidiMessageType::ProgramChange,
                            ZarvoMidiMessageType::PitchWheel };

juce::String starLine()
{
    return "\n" + juce::String::repeatedString ("*", 77) + "\n";
}

juce::String targetLines (const ZarvoMapData& entry)
{
    juce::String text;

    for (auto* target : entry.targets)
        text << "\n\t\ttarget=" << target->getName();

    return text;
}
} // namespace

ZarvoMidiInputComparatorSingle::ZarvoMidiInputComparatorSingle (int inputSource)
    : source (inputSource)
{
}

int ZarvoMidiInputComparatorSingle::getMapIndex (int messageType) noexcept
{
    switch (messageType)
    {
        case ZarvoMidiMessageType::CC:              return 0;
        case ZarvoMidiMessageType::Aftertouch:      return 1;
        case ZarvoMidiMessageType::ChannelPressure: return 2;
        case ZarvoMidiMessageType::NoteOn:          return 3;
        case ZarvoMidiMessageType::NoteOff:         return 4;
        case ZarvoMidiMessageType::ProgramChange:   return 5;
        case ZarvoMidiMessageType::PitchWheel:      return 6;
        // The last slot, 7, stands for types without a number table; match compares against it to
        // let such messages pass.
        default:                                    return numNumberMaps - 1;
    }
}

void ZarvoMidiInputComparatorSingle::addMatchTarget (ZarvoModulator& modulator, const ZarvoMidiMessage& message, int messageType)
{
    if (messageType == ZarvoMidiMessageType::SysEx)
    {
        sysexMap.add (message.getPatternData(), &modulator);
        return;
    }

    // The first modulator with a number creates its entry. Later insertions leave std::map entries
    // where they are, so pointers held in numberCaches stay good while more modulators are filed.
    numberMaps[(size_t) getMapIndex (messageType)][getMidiMessageNumber (message)].targets.add (&modulator);
}

void ZarvoMidiInputComparatorSingle::match (const juce::MidiMessage& message)
{
    // Must come before any delivery, or the targets would be given the bytes of the previous
    // message.
    currentMessageMade = false;
    const auto type = midiMessageToType (message);

    if (type == ZarvoMidiMessageType::SysEx)
        matchSysEx (message);
    else if (const auto mapIndex = getMapIndex (type); mapIndex != numNumberMaps - 1)
        matchNumber (message, mapIndex);
}

void ZarvoMidiInputComparatorSingle::matchSysEx (const juce::MidiMessage& message)
{
    // Every message of no other type is matched against the formulas, F0 or not (a song position
    // F2 LS MS is one).
    if (message.getRawDataSize() == 0)
        return;

    // One entry at most is served, so targets filed under a different pattern get nothing from
    // this message. Unlike the number tables, no channel is compared here.
    const auto* entry = sysexMap.findFirstMatch (message.getRawData(), (size_t) message.getRawDataSize(), sysexCache);

    if (entry == nullptr)
        return;

    for (auto* target : entry->data.targets)
        deliver (*target, message);
}

// Tries the front cache entry, then the map. With targets on channels 1 and 2 filed under number
// 7, a message with number 7 on channel 2 reaches the second target only; on channel 3 it reaches
// neither and the cache stays as it was.
void ZarvoMidiInputComparatorSingle::matchNumber (const juce::MidiMessage& message, int mapIndex)
{
    const auto number = getMidiNumber (message);
    const auto channel = message.getChannel();
    auto& cache = numberCaches[(size_t) mapIndex];

    if (const auto* front = cache.getFirstReal(); front != nullptr && front->number == number)
        if (deliverToChannel (*front->targets, channel, message))
            return;

    auto& map = numberMaps[(size_t) mapIndex];
    const auto found = map.find (number);

    // The cache is updated only after a delivery, so numbers that nobody takes do not push out
    // real hits.
    if (found != map.end() && deliverToChannel (found->second, channel, message))
        cache.update ({ number, &found->second });
}

bool ZarvoMidiInputComparatorSingle::deliverToChannel (const ZarvoMapData& entry, int channel, const juce::MidiMessage& message)
{
    bool delivered = false;

    for (auto* target : entry.targets)
    {
        if (target->getMidiMessagePtr (source)->getChannel() == channel)
        {
            deliver (*target, message);
            delivered = true;
        }
    }

    // True when at least one target was on the channel.
    return delivered;
}

void ZarvoMidiInputComparatorSingle::deliver (ZarvoModulator& target, const juce::MidiMessage& message)
{
    target.getProcessor().setValueFromMIDI (remakeCurrentMessage (message), source);
}

ZarvoMidiMessage& ZarvoMidiInputComparatorSingle::remakeCurrentMessage (const juce::MidiMessage& message)
{
    // Made once per incoming message, and only when a modulator takes it. Only its bytes are
    // read, so no match pattern is built for it.
    if (! currentMessageMade)
    {
        auto& items = currentMessage.getMidiMessageArray();
        // clearQuick keeps the array's storage for the next message.
        items.clearQuick();
        items.add (ZarvoMidiMessageEx (message));
        currentMessageMade = true;
    }

    return currentMessage;
}

void ZarvoMidiInputComparatorSingle::clear()
{
    for (auto& map : numberMaps)
        map.clear();

    // These entries point into the maps emptied above, and matchNumber follows the front one
    // before it looks in the map, so none may outlive them.
    for (auto& cache : numberCaches)
        cache.clear();

    sysexCache.clear();
    sysexMap.clear();
    currentMessage.clear();
    currentMessageMade = false;
}

juce::String ZarvoMidiInputComparatorSingle::dumpTables() const
{
    juce::String text;

    for (const auto type : dumpedTypes)
    {
        const auto& map = numberMaps[(size_t) getMapIndex (type)];
        text << starLine() << "\t\tMAP type: " << getMidiMessageTypeName (type) << ", size=" << (int) map.size() << starLine();

        // std::map iterates in key order, so the numbers come out ascending.
        for (const auto& [number, entry] : map)
            text << "\n\tindex=" << number << " targets=" << entry.targets.size() << targetLines (entry);

        text << starLine() << "\n";
    }

    text << starLine() << "\t\tMAP SysEx " << "size=" << sysexMap.size() << starLine();

    sysexMap.forEachEntry ([&text] (const ZarvoPatternMap::Entry& entry)
    {
        text << "\n\tindex=" << memoryBlockToHexString (entry.pattern) << " targets=" << entry.data.targets.size() << targetLines (entry.data);
    });

    return text << starLine() << "\n";
}
