#include "Support/MidiInputTestPanel.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputComparator.h"

#include <benchmark/benchmark.h>

#include <map>

// Matching one received message against panels of 100 and 10 000 modulators: controllers, Roland-style
// SysEx parameters with checksums and NRPN lists, each received message belonging to one modulator.
// An NRPN is four 3-byte controllers, 3840 us on the cable.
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

/** One NRPN parameter being turned, the last the panel holds: each step is one NRPN, its number
    and its 14-bit value in the four controllers 99, 98, 6 and 38 that complete its list. */
void matchOneNrpn (benchmark::State& state)
{
    auto& matching = getPanel ((int) state.range (0));
    const auto number = 1000 + (int) state.range (0) / 10 - 1;
    std::vector<juce::MidiMessage> messages;

    for (int value = 0; value < 128; ++value)
        for (const auto& [controller, byte] : { std::pair { 99, number >> 7 }, std::pair { 98, number & 0x7f },
                                                std::pair { 6, value >> 3 }, std::pair { 38, (value * 5) & 0x7f } })
            messages.push_back (juce::MidiMessage::controllerEvent (1, controller, byte));

    size_t i = 0;

    for (auto _ : state)
    {
        for (int message = 0; message < 4; ++message)
            matching.comparator.match (messages[i + (size_t) message]);

        i = (i + 4) % messages.size();
    }

    state.counters["perMessageNs"] = benchmark::Counter ((double) state.iterations() * 4.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    // The NRPNs are the modulators after the controllers; the last one took the last value sent.
    const auto numModulators = (int) state.range (0);
    const auto* nrpn = matching.panel.modulators[juce::jmin (127, numModulators / 10) + numModulators / 10 - 1];
    const auto last = i == 0 ? messages.size() - 4 : i - 4;

    if (nrpn->getModulatorValue() != messages[last + 2].getControllerValue() * 128 + messages[last + 3].getControllerValue())
        state.SkipWithError ("the NRPN did not match");
}
} // namespace

BENCHMARK (matchOneCC)->Arg (100)->Arg (10000);
BENCHMARK (matchSpreadCCs)->Arg (100)->Arg (10000);
BENCHMARK (matchOneSysEx)->Arg (100)->Arg (10000);
BENCHMARK (matchSpreadSysEx)->Arg (100)->Arg (10000);
BENCHMARK (matchOneNrpn)->Arg (100)->Arg (10000);
