#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoPanel.h"
#include "Hosting/ZarvoProcessor.h"
#include "Support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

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

void processBlockNoPanelListening (benchmark::State& state)   { runBlocks (state, false); }
void processBlockPanelThruToHost (benchmark::State& state)    { runBlocks (state, true); }
void hostBufferRefillAlone (benchmark::State& state)          { runBlocks (state, false, false); }
} // namespace

BENCHMARK (processBlockNoPanelListening)->Arg (0)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (processBlockPanelThruToHost)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (hostBufferRefillAlone)->Arg (64)->Repetitions (5)->ReportAggregatesOnly (true);
