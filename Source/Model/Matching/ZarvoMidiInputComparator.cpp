#include "Model/Matching/ZarvoMidiInputComparator.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"

ZarvoMidiInputComparator::ZarvoMidiInputComparator (ZarvoMidiInputPanel& ownerPanel, int inputSource,
                                                    juce::ReadWriteLock& tableLock)
    : panel (ownerPanel), single (inputSource), multi (ownerPanel, inputSource, tableLock), source (inputSource)
{
}

void ZarvoMidiInputComparator::addMatchTarget (ZarvoModulator& modulator)
{
    // Only the message thread gives a message its type, so a message that is not filed needs no
    // lock. A host thread or another input thread may set the modulator's value, and with it its
    // messages' bytes, while they are filed here. A controller message not made yet is None.
    const auto* message = modulator.getProcessor().findMidiMessage (source);

    if (message == nullptr)
        return;

    const auto type = message->getMidiMessageType();

    if (type > ZarvoMidiMessageType::PitchWheel || type < 0)
        return;

    const juce::ScopedReadLock messageLock (modulator.getProcessor().getLock());

    if (type == ZarvoMidiMessageType::Multi)
        multi.addMatchTarget (modulator, *message);
    else
        single.addMatchTarget (modulator, *message, type);
}

void ZarvoMidiInputComparator::match (const juce::MidiBuffer& buffer)
{
    for (const auto metadata : buffer)
        match (metadata.getMessage());

    if (! buffer.isEmpty())
        panel.queueMidiInput (buffer, source);
}

void ZarvoMidiInputComparator::match (const juce::MidiMessage& message)
{
    single.match (message);
    multi.match (message);
}

void ZarvoMidiInputComparator::clear()
{
    single.clear();
    multi.clear();
}

void ZarvoMidiInputComparator::clear (bool editMode)
{
    clear();

    if (! editMode)
        rebuild();
}

void ZarvoMidiInputComparator::rebuild()
{
    for (int i = 0; i < panel.getNumModulators(); ++i)
        if (auto* modulator = panel.getModulatorByIndex (i); modulator != nullptr
                                                             && modulator->getMidiMessage (ZarvoMIDIDeviceType::inputDevice) != nullptr)
            addMatchTarget (*modulator);
}

juce::String ZarvoMidiInputComparator::dumpTables() const
{
    return single.dumpTables() + multi.dumpTables();
}
