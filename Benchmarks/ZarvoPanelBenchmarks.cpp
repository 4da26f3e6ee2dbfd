#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"

#include "Model/ZarvoPanel.h"

#include <benchmark/benchmark.h>

// Restoring a saved panel of 2000 CC modulators to a started panel, against the framework
// reading the same saved XML into a value tree.
namespace
{
constexpr int numModulators = 2000;

const juce::XmlElement& getSavedPanel()
{
    static const auto xml = []
    {
        ZarvoTest::PanelTreeBuilder builder ("Benchmark");

        for (int i = 0; i < numModulators; ++i)
            builder.ccModulator ("cc-" + juce::String (i), i % 128, i % 128);

        return builder.tree.createXml();
    }();

    return *xml;
}

void readTreeWithFramework (benchmark::State& state)
{
    const auto& xml = getSavedPanel();

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ValueTree::fromXml (xml));
}

void restoreStartedPanel (benchmark::State& state)
{
    const auto& xml = getSavedPanel();
    ZarvoTest::HeadlessManager manager;

    for (auto _ : state)
    {
        auto* panel = manager->addPanel (juce::ValueTree::fromXml (xml), false);
        benchmark::DoNotOptimize (panel->getNumModulators());

        // The messages the sliders posted go out between two restores, as in the program; piled
        // up, the framework's queue would take longer to empty with every restore.
        state.PauseTiming();
        manager->closePanel (panel);
        ZarvoTest::runMessageLoopFor (50);
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (readTreeWithFramework)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (restoreStartedPanel)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
