#include "Support/MidiInputTestPanel.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputComparator.h"

#include <benchmark/benchmark.h>

#include <map>

// Matching one received message against panels of 100 and 10 000 modulators: controllers, Roland-style
// SysEx parameters with checksums and NRPN lists, each received message belonging to one modulator.
// A 3-byte CC takes 960 us on a 31250-baud cable, an 11-byte SysEx 3520 us.
namespace
{
juce::String sysExFormula (int address)
{
    return juce::String::formatted ("F0 41 10 42 12 40 %02x %02x LS z4 F7", (address >> 7) & 0x7f, address & 0x7f);
}

juce::MidiMessage sysExMessage (int address, int value)
{
    const juce::uint8 bytes[] = { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, (juce::uint8) ((address >> 7) & 0x7f),
                                  (juce::uint8) (address & 0x7f), (juce::uint8) (value & 0x7f), 0x00, 0xf7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

struct MatchingPanel
{
    explicit MatchingPanel (int numModulators)
    {
        const auto numControllers = juce::jmin (127, numModulators / 10);
        const auto numLists = numModulators / 10;

        for (int i = 0; i < numControllers; ++i)
            panel.addSingle ("cc" + juce::String (i), ZarvoMidiMessageType::CC, i);

        for (int i = 0; i < numLists; ++i)
            panel.addList ("nrpn" + juce::String (i), ZarvoTest::MidiInputTestPanel::nrpnList(), 1000 + i);

        for (int i = numControllers + numLists; i < numModulators; ++i)
            panel.addSysEx ("sysex" + juce::String (i), sysExFormula (i));

        comparator.rebuild();
    }

    ZarvoTest::MidiInputTestPanel panel;
    juce::ReadWriteLock lock;
    ZarvoMidiInputComparator comparator { panel, ZarvoMIDIDeviceType::inputDevice, lock };
};

MatchingPanel& getPanel (int numModulators)
{
    static juce::ScopedJuceInitialiser_GUI framework;
    static std::map<int, std::unique_ptr<MatchingPanel>> panels;
    auto& panel = panels[numModulators];

    if (panel == nullptr)
        panel = std::make_unique<MatchingPanel> (numModulators);

    return *panel;
}

/** Matches the messages in turn; the value changes with every message, so every match stores a value. */
void matchMessages (benchmark::State& state, const std::vector<juce::MidiMessage>& messages)
{
    auto& matching = getPanel ((int) state.range (0));
    size_t i = 0;

    for (auto _ : state)
    {
        matching.comparator.match (messages[i]);
        i = (i + 1) % messages.size();
    }

    benchmark::DoNotOptimize (matching.panel.modulators[0]->getModulatorValue());
}

/** One controller being turned: served from the front of its cache. */
void matchOneCC (benchmark::State& state)
{
    std::vector<juce::MidiMessage> messages;

    for (int value = 0; value < 128; ++value)
        messages.push_back (juce::MidiMessage::controllerEvent (1, 7, value));

    matchMessages (state, messages);
}

/** Nine controllers in turn: every message misses the cache and is looked up in the map. */
void matchSpreadCCs (benchmark::State& state)
{
    std::vector<juce::MidiMessage> messages;

    for (int value = 0; value < 128; ++value)
        messages.push_back (juce::MidiMessage::controllerEvent (1, value % 9, value));

    matchMessages (state, messages);
}

/** One SysEx parameter being turned: served from the cache. */
void matchOneSysEx (benchmark::State& state)
{
    const auto address = (int) state.range (0) - 1;
    std::vector<juce::MidiMessage> messages;

    for (int value = 0; value < 128; ++value)
        messages.push_back (sysExMessage (address, value));

    matchMessages (state, messages);
}

/** 48 SysEx parameters in turn, more than the cache holds: every message is looked up in the map. */
void matchSpreadSysEx (benchmark::State& state)
{
    const auto last = (int) state.range (0) - 1;
    std::vector<juce::MidiMessage> messages;

    for (int value = 0; value < 128; ++value)
        messages.push_back (sysExMessage (last - value % 48, value));

    matchMessages (state, messages);
}
} // namespace

BENCHMARK (matchOneCC)->Arg (100)->Arg (10000);
BENCHMARK (matchSpreadCCs)->Arg (100)->Arg (10000);
BENCHMARK (matchOneSysEx)->Arg (100)->Arg (10000);
BENCHMARK (matchSpreadSysEx)->Arg (100)->Arg (10000);
