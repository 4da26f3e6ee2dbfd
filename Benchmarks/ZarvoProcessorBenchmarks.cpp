#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Hosting/ZarvoProcessor.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Support/AllocationCounter.h"
#include "Support/PanelTrees.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr int blockSize = 512;

/** One audio callback of 512 samples with the given number of host events: notes and
    controllers on channel 1, spread over the block. The host's buffer is refilled inside the
    timed loop, as a host does before each call; panels are set up by the routing. */
void runBlocks (benchmark::State& state, bool panelListens, bool callProcessor = true)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ZarvoProcessor processor;
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    processor.prepareToPlay (44100.0, blockSize);

    auto* panel = processor.getManager()->addPanel (juce::ValueTree (Ids::panel), true);
    panel->setProperty (Ids::panelMidiThruH2H, panelListens, false);

    const auto numEvents = (int) state.range (0);
    juce::MidiBuffer hostEvents;

    for (int i = 0; i < numEvents; ++i)
    {
        const auto message = (i % 2 == 0) ? juce::MidiMessage::noteOn (1, 36 + i, (juce::uint8) 100)
                                          : juce::MidiMessage::controllerEvent (1, i, 64);
        hostEvents.addEvent (message, i * (blockSize / juce::jmax (1, numEvents)));
    }

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    long blocks = 0;
    long allocationCount = 0;

    for (auto _ : state)
    {
        allocationCount += ZarvoTest::allocationsDuring ([&]
        {
            midi.clear();
            midi.addEvents (hostEvents, 0, -1, 0);

            if (callProcessor)
                processor.processBlock (audio, midi);
        });

        benchmark::DoNotOptimize (midi.getNumEvents());
        ++blocks;
    }

    // The first blocks may grow the host's buffer once; a steady callback allocates nothing.
    state.counters["allocationsPerBlock"] = benchmark::Counter ((double) allocationCount / (double) juce::jmax (1L, blocks));
    state.counters["eventsOut"] = midi.getNumEvents();
}

/** The compare route: 64 events of host MIDI a block (or none) go to a panel that matches them
    against its 32 controller modulators on its input thread. With the flood, a device sends
    controller messages into the same input thread, so that its matching passes run all the time. The longest block of the run is counted, to show any waiting. */
void runCompareBlocks (benchmark::State& state, bool deviceFlood)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    ports->addPort ("Device");
    ZarvoProcessor processor (ports);
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    processor.prepareToPlay (44100.0, blockSize);

    ZarvoTest::PanelTreeBuilder builder ("Compared");

    for (int i = 0; i < 32; ++i)
        builder.ccModulator ("cc" + juce::String (i), i, 0);

    builder.property (Ids::panelMidiInputDevice, "Device")
           .property (Ids::panelMidiInputFromHost, true)
           .property (Ids::panelMidiInputFromHostCompare, true);
    processor.getManager()->addPanel (builder.tree, true);

    const auto numEvents = (int) state.range (0);
    juce::MidiBuffer hostEvents;

    for (int i = 0; i < numEvents; ++i)
        hostEvents.addEvent (juce::MidiMessage::controllerEvent (1, i % 32, i % 128), i * (blockSize / juce::jmax (1, numEvents)));

    std::atomic<bool> flooding { deviceFlood };
    std::atomic<long> floodMessages { 0 };
    auto* device = processor.getManager()->getMIDIDeviceManager().getDeviceByName ("Device", ZarvoMIDIDeviceType::outputDevice, true);

    std::thread flood ([&]
    {
        for (int i = 0; flooding; ++i)
        {
            device->sendMidiMessage (juce::MidiMessage::controllerEvent (1, i % 32, i % 128), 0.0);
            ++floodMessages;

            // About 64 000 messages a second, twenty times what a MIDI cable carries.
            if (i % 64 == 63)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    long blocks = 0;
    long allocationCount = 0;
    double longestBlockUs = 0.0;

    for (auto _ : state)
    {
        midi.clear();
        midi.addEvents (hostEvents, 0, -1, 0);
        const auto start = juce::Time::getHighResolutionTicks();
        allocationCount += ZarvoTest::allocationsDuring ([&] { processor.processBlock (audio, midi); });
        longestBlockUs = juce::jmax (longestBlockUs, 1.0e6 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start));
        benchmark::DoNotOptimize (midi.getNumEvents());
        ++blocks;
    }

    flooding = false;
    flood.join();

    state.counters["allocationsPerBlock"] = benchmark::Counter ((double) allocationCount / (double) juce::jmax (1L, blocks));
    state.counters["longestBlockUs"] = longestBlockUs;
    state.counters["deviceMessages"] = (double) floodMessages.load();
}

/** What one change of a modulator costs the message thread in the plug-in, the state the host
    may read from a thread of its own made again included: a panel of 2000 controller
    modulators, one value changed, then the message loop's pending work done. */
void changeWithStateForHostThreads (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ZarvoProcessor processor;
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    ZarvoTest::PanelTreeBuilder builder ("Large");

    for (int i = 0; i < 2000; ++i)
        builder.ccModulator ("cc-" + juce::String (i), i % 128, i % 128);

    auto* panel = processor.getManager()->addPanel (builder.tree, true);
    auto* modulator = panel->getModulatorByIndex (0);
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (200);
    int value = 0;

    for (auto _ : state)
    {
        modulator->getObjectTree().setProperty (Ids::modulatorValue, ++value % 128, nullptr);
        messages->runDispatchLoopUntil (1);
    }
}

void processBlockNoPanelListening (benchmark::State& state)   { runBlocks (state, false); }
void processBlockCompareRoute (benchmark::State& state)       { runCompareBlocks (state, false); }
void processBlockCompareRouteUnderDeviceFlood (benchmark::State& state)  { runCompareBlocks (state, true); }
void processBlockPanelThruToHost (benchmark::State& state)    { runBlocks (state, true); }
void hostBufferRefillAlone (benchmark::State& state)          { runBlocks (state, false, false); }
} // namespace

BENCHMARK (changeWithStateForHostThreads)->Unit (benchmark::kMillisecond)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (processBlockNoPanelListening)->Arg (0)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (processBlockPanelThruToHost)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (hostBufferRefillAlone)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (processBlockCompareRoute)->Arg (0)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (processBlockCompareRouteUnderDeviceFlood)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
