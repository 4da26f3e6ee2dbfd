/*
 * Drives mouse drags on the canvas step by step and checks where components end up, what the undo
 * history records and which child components remain afterwards. One test repeats the same drag
 * with few and many steps, with snapping on and off, and compares the history units it takes. The
 * other chains a click and two drags whose steps follow without a run of the message loop, so that
 * anything left by one gesture would disturb the next.
 */
#include "Components/Groups/ZarvoGroup.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelUndoManager.h"
#include "Support/CanvasTestEditor.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Three labels in a row and one below them. */
PanelTreeBuilder fourLabels()
{
    PanelTreeBuilder builder;
    addLabel (builder, "A", { 16, 16, 64, 32 });
    addLabel (builder, "B", { 96, 16, 64, 32 });
    addLabel (builder, "C", { 176, 16, 64, 32 });
    addLabel (builder, "D", { 16, 200, 64, 32 });
    return builder;
}

/** The group "Box" at (300, 40, 240, 240) and the labels A and B at its left. */
PanelTreeBuilder groupAndTwoLabels()
{
    PanelTreeBuilder builder;
    // The rectangle is stored as text in the order x, y, width, height. Setting it through the
    // child handle changes the builder's own tree.
    builder.addModulator ("Box", Ids::uiGroup).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "300 40 240 240", nullptr);
    addLabel (builder, "A", { 20, 20, 64, 32 });
    addLabel (builder, "B", { 20, 120, 64, 32 });
    return builder;
}

/** Presses, drags in eight steps and releases, with nothing run in between. */
void dragAtOnce (juce::Component& target, juce::Point<int> start, juce::Point<int> end)
{
    PeerInput::press (target, start);

    // Multiplying before dividing keeps the last step exactly on end. For a distance of 37 in 2
    // steps, 37 * 2 / 2 is 37, while 37 / 2 * 2 in whole numbers would stop at 36.
    for (int i = 1; i <= 8; ++i)
        PeerInput::dragTo (target, start + (end - start) * i / 8);

    PeerInput::release (target, end);
}
} // namespace

TEST (ZarvoPanelCanvas, ADragOfManyStepsIsOneUndoStepThatCostsTheHistoryNoMoreThanAShortOne)
{
    struct Case
    {
        int steps;
        bool snap;
    };

    // For each snap setting the drag of 2 steps must come before that of 40, because the short one
    // stores the units that the long one is compared with.
    const Case cases[] = { { 2, true }, { 40, true }, { 2, false }, { 40, false } };
    std::map<bool, size_t> unitsOfShortDrag;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.steps) + " steps, snap " + (c.snap ? "on" : "off"));
        auto builder = fourLabels();
        builder.tree.getChildWithName (Ids::uiPanelEditor).setProperty (Ids::uiPanelSnapActive, c.snap, nullptr);
        CanvasTestEditor e (builder);
        auto& canvas = e.canvas();

        // The rubber band spans y from 8 to 60 and so takes in the row of A, B and C, which ends
        // at (240, 48), but not D at y = 200.
        PeerInput::drag (canvas, { 8, 8 }, { 250, 60 });
        ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "A", "B", "C" }));
        const auto before = e.panel->getObjectTree().createCopy();
        auto& history = *e.panel->getUndoManager();
        const auto unitsBefore = history.getNumberOfUnitsTakenUpByStoredCommands();

        const auto start = e.boundsOf ("B").getCentre();
        const juce::Point<int> distance (37, 18);
        PeerInput::press (canvas, start, shiftClick);

        for (int i = 1; i <= c.steps; ++i)
            PeerInput::dragTo (canvas, start + distance * i / c.steps, shiftClick);

        PeerInput::release (canvas, start + distance);
        e.settle();

        // With snapping, positions go to the nearest multiple of 8: A would be at (16 + 37, 16 +
        // 18) = (53, 34) and lands on (56, 32), a move of (40, 16). The others in the row move by
        // the same amount.
        const auto expected = c.snap ? juce::Point<int> (40, 16) : distance;
        EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (16, 16) + expected);
        EXPECT_EQ (e.boundsOf ("C").getPosition(), juce::Point<int> (176, 16) + expected);
        EXPECT_EQ (e.boundsOf ("D").getPosition(), juce::Point<int> (16, 200));

        const auto units = history.getNumberOfUnitsTakenUpByStoredCommands() - unitsBefore;
        // Without this, a history that recorded nothing would pass the comparison of short and
        // long drags with zero on both sides.
        EXPECT_GT (units, 0u);

        if (c.steps == 2)
            unitsOfShortDrag[c.snap] = units;
        else
            EXPECT_EQ (units, unitsOfShortDrag[c.snap]) << "every step of the drag added to the history";

        const auto after = e.panel->getObjectTree().createCopy();
        ASSERT_TRUE (e.panel->undo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before)) << "one undo takes back the whole drag";
        EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (16, 16));
        EXPECT_EQ (e.boundsOf ("C").getPosition(), juce::Point<int> (176, 16));

        ASSERT_TRUE (e.panel->redo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (after)) << "one redo repeats it";
        EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (96, 16) + expected);
    }
}

TEST (ZarvoPanelCanvas, APressOrADragLeavesNothingBehindSoTheNextDragDropsAtOnce)
{
    CanvasTestEditor e (groupAndTwoLabels());
    auto& canvas = e.canvas();
    auto& box = *dynamic_cast<ZarvoGroup*> (e.component ("Box"));
    // The baseline for the checks below: any overlay or drag image still on the canvas after a
    // gesture would raise this count.
    const auto children = canvas.getNumChildComponents();

    // A click selects without starting a drag that would outlive it.
    PeerInput::click (canvas, e.boundsOf ("A").getCentre());
    EXPECT_EQ (e.selectedNames(), juce::StringArray ({ "A" }));
    EXPECT_EQ (canvas.getNumChildComponents(), children) << "the click left a drag on the canvas";

    // So a drag right after it is a drag of its own: dropped on the group, A joins it.
    dragAtOnce (canvas, e.boundsOf ("A").getCentre(), { 360, 120 });
    EXPECT_EQ (e.component ("A")->getParentComponent(), &box.getContent());
    EXPECT_TRUE ((bool) e.component ("A")->getProperty (Ids::componentGroupped));
    EXPECT_EQ (canvas.getNumChildComponents(), children) << "the drop left something fading on the canvas";

    // Once the framework has let that drag go, a drag released on the canvas moves B (onto the
    // grid of 8) and leaves nothing fading either.
    runMessageLoopFor (300);
    dragAtOnce (canvas, e.boundsOf ("B").getCentre(), e.boundsOf ("B").getCentre() + juce::Point<int> (16, 8));
    // B started at (20, 120), so the move gives (36, 128). The 36 is halfway between 32 and 40 and
    // goes up to 40, while 128 is on the grid already.
    EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (40, 128));
    EXPECT_EQ (canvas.getNumChildComponents(), children) << "the release left something fading on the canvas";
}
