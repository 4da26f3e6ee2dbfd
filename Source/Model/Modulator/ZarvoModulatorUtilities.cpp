#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulatorInfo.h"

int getModulatorMidiMessageType (ZarvoModulatorInfo* modulator, int subMessageIndex, int which)
{
    auto* message = modulator != nullptr ? modulator->getMidiMessage (which) : nullptr;

    if (message == nullptr)
        return ZarvoMidiMessageType::None;

    if (subMessageIndex <= 0)
        return message->getMidiMessageType();

    const auto& items = message->getMidiMessageArray();

    if (subMessageIndex >= items.size())
        return ZarvoMidiMessageType::None;

    return midiMessageToType (items.getReference (subMessageIndex).message);
}

int getModulatorMidiNumber (ZarvoModulatorInfo* modulator, int which)
{
    auto* message = modulator != nullptr ? modulator->getMidiMessage (which) : nullptr;
    return message != nullptr ? getMidiMessageNumber (*message) : -1;
}

int getMidiMessageNumber (const ZarvoMidiMessage& message)
{
    const auto& items = message.getMidiMessageArray();
    return items.size() == 1 ? getMidiNumber (items.getReference (0).message) : -1;
}

juce::String formatModulatorText (ZarvoModulatorInfo* modulator, const juce::String& format)
{
    if (modulator == nullptr)
        return {};

    auto text = format.replace ("%n", modulator->getName());

    if (modulator->hasComponent())
    {
        text = text.replace ("%N", modulator->getComponentVisibleName());
        text = text.replace ("%s", modulator->getComponentText());
    }

    const auto value = modulator->getModulatorValue();
    text = text.replace ("%v", juce::String (value));
    text = text.replace ("%h", juce::String::toHexString (value));

    auto* message = modulator->getMidiMessage (0);
    text = text.replace ("%x", message != nullptr ? message->toString() : juce::String());
    return text.replace ("%g", modulator->getCustomNameGroup());
}
