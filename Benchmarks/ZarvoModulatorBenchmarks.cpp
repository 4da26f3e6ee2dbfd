/*
 * Times one value change on a modulator that sends a controller, from the processor's setValue
 * onwards, once with a plain value expression and once with an addition in it. Both benchmarks
 * share one routine that differs only in the expression, so the gap between their times is the
 * cost of the extra operator.
 */
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoModulatorPanel.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"
#include "Support/QuietModulatorPanel.h"

#include <benchmark/benchmark.h>

namespace
{
/** The least panel for timing: sends are counted, nothing else is kept. */
class CountingPanel final : public ZarvoTest::QuietModulatorPanel
{
public:
    void sendMidi (ZarvoMidiMessage& message, double) override         { bytes += message.getReference (0).message.getRawDataSize(); }
    void notifyHostParameter (int, float value) override                { hostValue = value; }

    size_t bytes = 0;
    float hostValue = 0.0f;
};

void runValueChanges (benchmark::State& state, const char* forwardExpression)
{
    juce::MessageManager::getInstance();
    CountingPanel panel;
    ZarvoModulator modulator (panel, 0);
    modulator.setProperty (Ids::modulatorMax, 127, false);
    modulator.setProperty (Ids::modulatorValueExpression, forwardExpression, false);
    auto tree = modulator.getMidiMessagePtr()->getMidiTree();
    tree.setProperty (Ids::midiMessageZarvoNumber, 74, nullptr);
    tree.setProperty (Ids::midiMessageType, 0, nullptr);

    int value = 0;

    for (auto _ : state)
    {
        // Each value differs from the one before, with 63 followed by 0. Even with the added 1 the
        // result stays at 64 or below, inside the maximum of 127.
        value = (value + 1) & 63;
        modulator.getProcessor().setValue ({ value, ZarvoModulatorValue::changedByGUI });
    }

    benchmark::DoNotOptimize (panel.bytes);
    // No message loop runs here, so an update still pending from the last change is dropped before
    // the modulator and the panel go out of scope.
    modulator.getProcessor().cancelPendingUpdate();
}

void valueChangeOnController (benchmark::State& state)
{
    runValueChanges (state, "modulatorValue");
}

void valueChangeWithOneOperatorExpression (benchmark::State& state)
{
    runValueChanges (state, "modulatorValue + 1");
}
} // namespace

BENCHMARK (valueChangeOnController)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (valueChangeWithOneOperatorExpression)->Repetitions (5)->ReportAggregatesOnly (true);
