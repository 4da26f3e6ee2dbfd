/*
 * Drives the canvas with mouse and keys and checks the edits, their undo and redo, and the grid it
 * paints. The main test walks one editor through a list of steps, so each step starts from the
 * positions and selection left by the one before. Steps that edit the panel are undone and redone
 * on the spot and compared with copies of its tree. The other tests cover ordinary and extreme
 * snap sizes, and an undo that reaches back past a deletion.
 */
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Five labels on the grid: A, B and C in the top row, D and E below them. */
PanelTreeBuilder fiveLabels()
{
    PanelTreeBuilder builder;
    addLabel (builder, "A", { 16, 16, 64, 32 });
    addLabel (builder, "B", { 96, 16, 64, 32 });
    addLabel (builder, "C", { 176, 24, 64, 32 });
    addLabel (builder, "D", { 16, 200, 64, 32 });
    addLabel (builder, "E", { 96, 200, 64, 32 });
    return builder;
}

/** Presses, drags in steps and releases with the buttons and keys given. */
void dragWith (juce::Component& target, juce::Point<int> start, juce::Point<int> end, juce::ModifierKeys mods)
{
    PeerInput::press (target, start, mods);

    // Multiplying before dividing makes the last move land exactly on end: for a distance of 13,
    // 13 * 6 / 6 is 13, while 13 / 6 * 6 would stop at 12 in whole numbers.
    for (int i = 1; i <= 6; ++i)
        PeerInput::dragTo (target, start + (end - start) * i / 6, mods);

    PeerInput::release (target, end);
}

/** The menu answer that picks the item of that id from the first menu shown. */
std::function<int (const juce::PopupMenu&)> choose (int itemId)
{
    return [itemId] (const juce::PopupMenu&) { return itemId; };
}
} // namespace

TEST (ZarvoPanelCanvas, EditsThroughMouseAndKeysAreUndoneAndRedoneExactly)
{
    CanvasTestEditor e (fiveLabels());
    auto& canvas = e.canvas();
    ASSERT_EQ (e.boundsOf ("A"), juce::Rectangle<int> (16, 16, 64, 32));
    EXPECT_FALSE (e.panel->getFileOperations().hasChangedSinceSavePoint());

    // input sends the events and check states the outcome. changesTree tells whether the panel's
    // tree must differ afterwards: selecting leaves it equal, an edit does not. Steps that change
    // it are checked a second time after the redo.
    struct Step
    {
        const char* name;
        std::function<void()> input;
        std::function<void()> check;
        bool changesTree;
    };

    // The lasso from 8, 8 to 250, 60 encloses A, B and C, which reach no further than 240 and 56,
    // and stops well above D and E at 200.
    const Step steps[] = {
        { "a lasso over three of the five components selects those three",
          [&] { dragWith (canvas, { 8, 8 }, { 250, 60 }, juce::ModifierKeys::leftButtonModifier); },
          [&] { EXPECT_EQ (e.selectedNames(), juce::StringArray ({ "A", "B", "C" })); },
          false },
        { "a shift-drag with snap 8 moves the selection by the snapped distance",
          [&] { dragWith (canvas, e.boundsOf ("B").getCentre(), e.boundsOf ("B").getCentre() + juce::Point<int> (13, 21), shiftClick); },
          [&] {
              // The drag of 13, 21 is rounded to multiples of 8, giving 16, 24. A goes from 16, 16
              // to 32, 40 and C from 176, 24 to 192, 48; D was not selected and stays.
              EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (32, 40));
              EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (112, 40));
              EXPECT_EQ (e.boundsOf ("C").getPosition(), juce::Point<int> (192, 48));
              EXPECT_EQ (e.boundsOf ("D").getPosition(), juce::Point<int> (16, 200));
          },
          true },
        { "the right arrow nudges every selected component one pixel",
          [&] { e.key (juce::KeyPress (juce::KeyPress::rightKey)); },
          [&] {
              // Arrows ignore the snap size: A goes from 32 to 33, off the grid of 8.
              EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (33, 40));
              EXPECT_EQ (e.boundsOf ("C").getPosition(), juce::Point<int> (193, 48));
          },
          true },
        { "the up arrow nudges them up",
          [&] { e.key (juce::KeyPress (juce::KeyPress::upKey)); },
          [&] { EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (113, 39)); },
          true },
        { "a shifted arrow does not nudge",
          [&] { e.key (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)); },
          [&] { EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (113, 39)); },
          false },
        { "align left from the multiple-selection menu lines the selection up on its left edge",
          [&] { e.answerMenu = choose (ZarvoPanelCanvas::alignLeftId); PeerInput::click (canvas, { 500, 300 }, rightButton); },
          [&] {
              // The leftmost edge, A's 33, is taken by all three. The tops stay as the up arrow
              // left them: 39 for A and B, 47 for C.
              EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (33, 39));
              EXPECT_EQ (e.boundsOf ("B").getPosition(), juce::Point<int> (33, 39));
              EXPECT_EQ (e.boundsOf ("C").getPosition(), juce::Point<int> (33, 47));
          },
          true },
        { "send to back from the menu of E (selected by a click) puts E behind the others and records it",
          [&] {
              // This click drops the other three from the selection, so the right press brings up
              // the menu of a single component.
              PeerInput::click (canvas, e.boundsOf ("E").getCentre());
              e.answerMenu = choose (ZarvoPanelCanvas::sendToBackId);
              PeerInput::click (canvas, e.boundsOf ("E").getCentre(), rightButton);
          },
          [&] {
              EXPECT_EQ (e.selectedNames(), juce::StringArray ({ "E" }));
              EXPECT_TRUE ((bool) e.component ("E")->getProperty (Ids::componentSentBack));
              // JUCE paints child 0 first, so index 0 is the place behind the others.
              EXPECT_EQ (e.component ("E")->getParentComponent()->getIndexOfChildComponent (e.component ("E")), 0);
          },
          true },
        { "the Delete key deletes the selection",
          [&] { e.key (juce::KeyPress (juce::KeyPress::deleteKey)); },
          [&] {
              // E is still selected from the step before, even after its undo and redo, so the key
              // takes E alone.
              EXPECT_EQ (e.component ("E"), nullptr);
              EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "A", "B", "C", "D" }));
              EXPECT_EQ (e.selection().getNumSelected(), 0);
          },
          true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        e.menus.clear();
        const auto before = e.panel->getObjectTree().createCopy();
        step.input();
        e.settle();
        step.check();
        const auto after = e.panel->getObjectTree().createCopy();
        // This works both ways: a step that only selects fails if it writes to the panel, and an
        // edit fails if it writes nothing.
        EXPECT_EQ (after.isEquivalentTo (before), ! step.changesTree);

        if (! step.changesTree)
            continue;

        EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint());
        ASSERT_TRUE (e.panel->undo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before));
        ASSERT_TRUE (e.panel->redo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (after));
        step.check();
    }
}

TEST (ZarvoPanelCanvas, TheGridFollowsTheSnapSizeAndAnySizeTypedInPaints)
{
    struct Case
    {
        juce::var snapSize;
        // Whether a line is expected at x 16 and x 20. Size 8 has a line at 16 and size 10 at 20.
        // Size 2 draws none although it divides both, and zero, negative and huge sizes must still
        // paint, without lines here. The last size does not fit a 32-bit int.
        bool lineAt16, lineAt20;
    };

    // White background: the grid's lines are black at a tenth of full strength.
    const Case cases[] = {
        { 8, true, false },
        { 10, false, true },
        { 2, false, false },
        { 0, false, false },
        { -8, false, false },
        { 2000000000, false, false },
        { "99999999999", false, false },
    };

    PanelTreeBuilder builder;
    CanvasTestEditor e (builder);
    auto& canvas = e.canvas();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.snapSize.toString().toStdString());
        e.editor->setProperty (Ids::uiPanelSnapSize, c.snapSize);
        const auto image = canvas.createComponentSnapshot ({ 0, 0, 64, 64 });
        // Black at a tenth over white leaves a brightness of about 0.9, so 0.97 tells a line from
        // bare canvas. Row 5 is a multiple of neither 8 nor 10, which keeps clear of lines running
        // across.
        const auto isLine = [&image] (int x) { return image.getPixelAt (x, 5).getBrightness() < 0.97f; };

        EXPECT_EQ (isLine (16), c.lineAt16);
        EXPECT_EQ (isLine (20), c.lineAt20);
        EXPECT_FALSE (isLine (17));
    }

    // Size 8 gave a line at 16 in the first case, so its absence here comes from edit mode being
    // off.
    e.editor->setProperty (Ids::uiPanelEditMode, false);
    e.editor->setProperty (Ids::uiPanelSnapSize, 8);
    EXPECT_GE (canvas.createComponentSnapshot ({ 0, 0, 64, 64 }).getPixelAt (16, 5).getBrightness(), 0.99f) << "no grid in run mode";
}

TEST (ZarvoPanelCanvas, UndoReachesEditsMadeBeforeAComponentWasDeleted)
{
    // Nudged twice, then deleted: three undos give the panel as it was, three redos repeat it all.
    CanvasTestEditor e (fiveLabels());
    const auto original = e.panel->getObjectTree().createCopy();

    PeerInput::click (e.canvas(), e.boundsOf ("A").getCentre());
    e.key (juce::KeyPress (juce::KeyPress::rightKey));
    e.key (juce::KeyPress (juce::KeyPress::downKey));
    e.settle();
    const auto nudged = e.panel->getObjectTree().createCopy();
    // Each key press moves A one pixel and is an undo step of its own: 16, 16 to 17, 16 to 17, 17.
    ASSERT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (17, 17));

    e.key (juce::KeyPress (juce::KeyPress::deleteKey));
    e.settle();
    const auto deleted = e.panel->getObjectTree().createCopy();

    ASSERT_TRUE (e.panel->undo());
    e.settle();
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (nudged));

    // These undos reverse moves recorded before the deletion, so they have to reach the A that the
    // first undo brought back.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (e.panel->undo());

    e.settle();
    EXPECT_EQ (e.boundsOf ("A").getPosition(), juce::Point<int> (16, 16));
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (original));

    // Redo repeats right, down and delete in that order, ending at the tree copied after the
    // deletion.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (e.panel->redo());

    e.settle();
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (deleted));
}
