#include "Support/CanvasTestEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>

// A panel of 500 labels shown by its editor; a lasso selects the first 100 and a Shift-drag moves
// them in 120 mouse steps delivered through the window, snapping off. Measured on the message thread: the time
// of one drag step (the canvas's handling of the mouse event and the painting it asks for), its
// median and its worst, and the median of the handling alone; then whether one undo puts all 100
// back where they were.
namespace
{
constexpr int numComponents = 500;
constexpr int columns = 25;
constexpr int cell = 24;
constexpr int numDragSteps = 120;

ZarvoTest::PanelTreeBuilder fiveHundredLabels()
{
    ZarvoTest::PanelTreeBuilder builder;

    for (int i = 0; i < numComponents; ++i)
        ZarvoTest::addLabel (builder, "label" + juce::String (i), { 4 + (i % columns) * cell, 4 + (i / columns) * cell, 20, 16 });

    // The whole canvas on the test display's screen (the framework finds a drop's target there),
    // with the property pane on the right; without snapping, so that every step moves all 100.
    builder.tree.getChildWithName (Ids::uiPanelEditor)
        .setProperty (Ids::uiPanelSnapActive, false, nullptr)
        .setProperty (Ids::uiPanelCanvasRectangle, juce::Rectangle<int> (0, 0, columns * cell, 20 * cell).toString(), nullptr)
        .setProperty (Ids::uiPanelPropertiesOnRight, true, nullptr);
    return builder;
}

double percentile (std::vector<double> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[(size_t) juce::jlimit (0, (int) values.size() - 1, (int) (fraction * (double) values.size()))];
}
} // namespace

static void BM_DragHundredSelectedOnFiveHundredComponentPanel (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    using ZarvoTest::PeerInput;
    const auto shift = ZarvoTest::shiftClick;

    for (auto _ : state)
    {
        ZarvoTest::CanvasTestEditor e (fiveHundredLabels(), { 640, 480 });
        auto& canvas = e.canvas();
        auto& peer = e.window->getPeer();
        peer.performAnyPendingRepaintsNow();

        // The lasso over the first four rows.
        PeerInput::press (canvas, { 1, 1 });
        PeerInput::dragTo (canvas, { columns * cell - 1, 4 * cell - 2 });
        PeerInput::release (canvas, { columns * cell - 1, 4 * cell - 2 });
        ZarvoTest::runMessageLoopFor (50);

        const auto before = e.panel->getObjectTree().createCopy();
        const auto start = e.boundsOf ("label30").getCentre();
        PeerInput::press (canvas, start, shift);
        peer.performAnyPendingRepaintsNow();

        std::vector<double> stepMs, handlingMs;

        for (int i = 1; i <= numDragSteps; ++i)
        {
            const auto began = juce::Time::getMillisecondCounterHiRes();
            PeerInput::dragTo (canvas, start + juce::Point<int> (i, i / 2), shift);
            handlingMs.push_back (juce::Time::getMillisecondCounterHiRes() - began);
            peer.performAnyPendingRepaintsNow();
            stepMs.push_back (juce::Time::getMillisecondCounterHiRes() - began);
        }

        PeerInput::release (canvas, start + juce::Point<int> (numDragSteps, numDragSteps / 2));
        ZarvoTest::runMessageLoopFor (50);

        const auto moved = e.boundsOf ("label30").getPosition() != juce::Point<int> (4 + 5 * cell, 4 + cell);
        const auto undone = e.panel->undo();
        ZarvoTest::runMessageLoopFor (50);

        state.counters["selected"] = (double) e.selection().getNumSelected();
        state.counters["stepMedianMs"] = percentile (stepMs, 0.5);
        state.counters["stepWorstMs"] = *std::max_element (stepMs.begin(), stepMs.end());
        state.counters["handlingMedianMs"] = percentile (handlingMs, 0.5);
        state.counters["movedAll"] = moved ? 1.0 : 0.0;
        state.counters["undoneInOneStep"] = undone && e.panel->getObjectTree().isEquivalentTo (before) ? 1.0 : 0.0;
    }
}
BENCHMARK (BM_DragHundredSelectedOnFiveHundredComponentPanel)->Iterations (1)->Unit (benchmark::kMillisecond);
