#include "Editor/Properties/ZarvoPanelComponentProperties.h"
#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Support/ComponentTestPanel.h"

#include <benchmark/benchmark.h>

// The property pane of a panel editor on screen, showing the panel's own rows (its properties and
// its editor settings): opening it (the pane made, its rows built, laid out and painted), and
// refreshing it after one property of the panel changed (every row built again and painted).
// Reported: the median wall time of the repetitions, and for the refresh also the time per row.
namespace
{
ZarvoTest::PanelTreeBuilder panelWithSliders()
{
    ZarvoTest::PanelTreeBuilder builder ("Benchmark");

    for (int i = 0; i < 16; ++i)
        builder.ccModulator ("cc-" + juce::String (i), i, i);

    return builder.property (Ids::panelAuthorName, "Ann");
}

int countRows (juce::Component& parent)
{
    int rows = 0;

    for (auto* child : parent.getChildren())
        rows += dynamic_cast<ZarvoPropertyComponent*> (child) != nullptr ? 1 : countRows (*child);

    return rows;
}

/** The panel's editor in a window, with a place beside it where a second pane opens. */
struct PaneWindow
{
    PaneWindow()
    {
        editor.setSize (900, 760);
        holder.setSize (1200, 760);
        holder.addAndMakeVisible (editor);
    }

    ZarvoTest::ComponentTestPanel test { panelWithSliders() };
    ZarvoPanelEditor editor { *test.panel, *test.manager };
    juce::Component holder;
    ZarvoTest::DesktopWindow window { holder };
};

double millisecondsSince (double start)
{
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

static void BM_PropertyPaneOpens (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PaneWindow w;
    int rows = 0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto pane = std::make_unique<ZarvoPanelProperties> (w.editor);
        w.holder.addAndMakeVisible (*pane);
        pane->setBounds (900, 0, 300, 760);
        pane->showPropertiesOf (nullptr);
        w.window.getPeer().performAnyPendingRepaintsNow();
        state.SetIterationTime (millisecondsSince (start) / 1000.0);

        rows = countRows (*pane);
        w.holder.removeChildComponent (pane.get());
    }

    state.counters["rows"] = rows;
}
BENCHMARK (BM_PropertyPaneOpens)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5)->Repetitions (9)
    ->ReportAggregatesOnly (true);

static void BM_PropertyPaneRefreshesAfterOneChange (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PaneWindow w;
    auto& pane = w.editor.getPropertiesPanel();
    w.window.getPeer().performAnyPendingRepaintsNow();
    const auto rows = countRows (pane);
    int change = 0;
    double total = 0.0;

    for (auto _ : state)
    {
        w.test.panel->getObjectTree().setProperty (Ids::panelAuthorName, "Author " + juce::String (++change), nullptr);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pane.refreshAll();
        w.window.getPeer().performAnyPendingRepaintsNow();
        const auto elapsed = millisecondsSince (start);
        state.SetIterationTime (elapsed / 1000.0);
        total += elapsed;
    }

    state.counters["rows"] = rows;
    state.counters["msPerRow"] = benchmark::Counter (total / rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_PropertyPaneRefreshesAfterOneChange)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5)
    ->Repetitions (9)->ReportAggregatesOnly (true);
