#include "MIDI/ZarvoMidiMessageUtilities.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessage.h"

#include <cstring>

juce::MemoryBlock getMidiPattern (const ZarvoMidiMessageEx& item, const juce::Array<ZarvoSysexToken>& tokens,
                                  ZarvoGlobalVariables& globalVariables)
{
    const auto& message = item.message;
    juce::MemoryBlock pattern (message.getRawData(), (size_t) message.getRawDataSize());
    auto* bytes = static_cast<juce::uint8*> (pattern.getData());
    const auto size = (int) pattern.getSize();

    auto wildcard = [&] (int index)
    {
        if (index < size)
            bytes[index] = 0xff;
    };

    switch (midiMessageToType (message))
    {
        case ZarvoMidiMessageType::NoteOn:
        case ZarvoMidiMessageType::NoteOff:
        case ZarvoMidiMessageType::CC:
        case ZarvoMidiMessageType::Aftertouch:      wildcard (2); break;
        case ZarvoMidiMessageType::ChannelPressure:
        case ZarvoMidiMessageType::ProgramChange:   wildcard (1); break;
        case ZarvoMidiMessageType::SysEx:
        {
            for (int i = 0; i < juce::jmin (size, tokens.size()); ++i)
            {
                const auto& token = tokens.getReference (i);

                if (token.getType() == ZarvoSysexTokenType::GlobalVariable)
                {
                    const auto global = globalVariables[token.getAdditionalData()];

                    if (global >= 0)
                        bytes[i] = (juce::uint8) (global & 0xff);
                }
                else if (token.getType() != ZarvoSysexTokenType::Constant)
                {
                    bytes[i] = 0xff;
                }
            }
            break;
        }
        default:
            return {};
    }

    return pattern;
}

void mergeMidiData (const ZarvoMidiMessage& source, ZarvoMidiMessage& destination)
{
    const auto& from = source.getMidiMessageArray();
    auto& to = destination.getMidiMessageArray();

    if (from.size() != to.size())
    {
        ZarvoLog::logToGlobal ("mergeMidiData two incompatible midi messages passed in (number of sub messages inside)", LogWarn);

        return;
    }

    for (int i = 0; i < from.size(); ++i)
    {
        const auto& sourceMessage = from.getReference (i).message;
        auto& targetMessage = to.getReference (i).message;
        const auto count = juce::jmin (sourceMessage.getRawDataSize(), targetMessage.getRawDataSize());

        // The destination owns its bytes; they are overwritten in place, keeping its size.
        if (count > 0)
            std::memcpy (const_cast<juce::uint8*> (targetMessage.getRawData()), sourceMessage.getRawData(), (size_t) count);
    }
}

void addMidiMessagesToBuffer (juce::MidiBuffer& buffer, const ZarvoMidiMessage& message)
{
    for (const auto& item : message.getMidiMessageArray())
        if (item.message.getRawDataSize() > 0)
            buffer.addEvent (item.message, 1);
}

juce::String getHexDump (const ZarvoMidiMessage& message, int byteCount)
{
    return getHexDump (message.getData(), byteCount);
}

juce::String getManufacturerFromIdentityReply (const ZarvoMidiMessage& message)
{
    const auto data = message.getData();
    const auto size = data.getSize();
    const auto manufacturer = size >= 6 ? (int) (juce::uint8) data[5] : 0xf7;

    if (manufacturer != 0)
        return juce::String::toHexString (manufacturer).paddedLeft ('0', 2).toUpperCase();

    const auto second = size >= 8 ? (int) (juce::uint8) data[6] : 0;
    const auto third = size >= 8 ? (int) (juce::uint8) data[7] : 0;
    return juce::String::toHexString ((second << 8) | third).paddedLeft ('0', 6).toUpperCase();
}
