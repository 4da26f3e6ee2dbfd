/*
 * Checks how components join, follow and leave a group on the panel canvas. Membership exists
 * twice: as the parent component, which is the group's content or a canvas layer, and as the saved
 * group name and flag on the member. The tests act through mouse, keys, renaming, undo and a saved
 * file, and then check that both sides agree. Components are looked up by name at each step, since
 * deleting, retyping and undoing may replace the objects.
 */
#include "Components/Groups/ZarvoGroup.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** The group "Box" at (300, 40, 240, 240), the labels A and B on the canvas at its left and the
    locked label L. */
PanelTreeBuilder groupPanel()
{
    PanelTreeBuilder builder;
    builder.addModulator ("Box", Ids::uiGroup).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "300 40 240 240", nullptr);
    addLabel (builder, "A", { 20, 20, 64, 32 });
    addLabel (builder, "B", { 40, 80, 64, 32 });
    addLabel (builder, "L", { 20, 300, 64, 32 }).getChildWithName (Ids::component).setProperty (Ids::componentIsLocked, true, nullptr);
    return builder;
}

ZarvoGroup& groupOf (CanvasTestEditor& e, const juce::String& name)
{
    // The name must belong to a group that exists now: a missing component or another type gives a
    // null pointer, which is dereferenced here.
    return *dynamic_cast<ZarvoGroup*> (e.component (name));
}

bool isIn (CanvasTestEditor& e, const juce::String& member, const juce::String& group)
{
    // Looks at the direct parent only, so a member of a nested group does not count as being in
    // the outer one.
    return e.component (member)->getParentComponent() == &groupOf (e, group).getContent();
}

} // namespace

TEST (ZarvoGroup, ADroppedSelectionJoinsKeepsItsArrangementMovesWithTheGroupAndComesBackFromTheFile)
{
    ScopedTemporaryFolder folder;
    // Declared outside the block so that the saved tree outlives the first editor, which is closed
    // before the file's content is opened again.
    PanelTreeBuilder reopenedBuilder;

    {
        CanvasTestEditor e (groupPanel());
        // Without snapping, positions follow the mouse exactly, as the offsets compared below
        // require.
        e.editor->setProperty (Ids::uiPanelSnapActive, false);
        e.selectByMouse ({ "A", "B", "L" });
        ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "A", "B", "L" }));

        // The selection is dragged by A (shift keeps all of it selected) onto the group: A and B
        // join it, the locked L stays out.
        e.drag (e.boundsOf ("A").getCentre(), { 360, 120 }, shiftClick);
        ASSERT_TRUE (isIn (e, "A", "Box"));
        ASSERT_TRUE (isIn (e, "B", "Box"));
        EXPECT_FALSE (isIn (e, "L", "Box"));
        EXPECT_EQ (e.component ("A")->getProperty (Ids::componentGroupName).toString(), "Box");
        EXPECT_TRUE ((bool) e.component ("B")->getProperty (Ids::componentGroupped));
        // The distance is the one from groupPanel: (40, 80) minus (20, 20) is (20, 60).
        EXPECT_EQ (e.boundsOf ("B").getPosition() - e.boundsOf ("A").getPosition(), juce::Point<int> (20, 60));

        // Moving the group moves its members with it.
        const auto aBefore = e.boundsOf ("A");
        // The point near the corner is clear of A and B, so the click hits the group itself. It
        // also replaces the old selection; otherwise the drag would take more than the group
        // along.
        PeerInput::click (e.canvas(), e.boundsOf ("Box").getBottomRight() - juce::Point<int> (10, 10));
        ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "Box" }));
        e.drag (e.boundsOf ("Box").getBottomRight() - juce::Point<int> (10, 10),
                      e.boundsOf ("Box").getBottomRight() - juce::Point<int> (10, 10) + juce::Point<int> (40, 32));
        EXPECT_EQ (e.boundsOf ("A"), aBefore + juce::Point<int> (40, 32));

        // Renaming the group's modulator renames the members' group.
        e.panel->getModulatorByName ("Box")->setProperty (Ids::name, "Frame", true);
        // The members store the group by name, so an old name left here would lose them on
        // reopening. From here on the group is found as "Frame".
        EXPECT_EQ (e.component ("A")->getProperty (Ids::componentGroupName).toString(), "Frame");
        EXPECT_EQ (e.component ("B")->getProperty (Ids::componentGroupName).toString(), "Frame");

        reopenedBuilder.tree = e.saveAndRead (folder.getFolder().getChildFile ("groups.panel"));
    }

    CanvasTestEditor reopened (reopenedBuilder);
    EXPECT_TRUE (isIn (reopened, "A", "Frame"));
    EXPECT_TRUE (isIn (reopened, "B", "Frame"));
    EXPECT_FALSE (isIn (reopened, "L", "Frame"));
    EXPECT_EQ (reopened.boundsOf ("B").getPosition() - reopened.boundsOf ("A").getPosition(), juce::Point<int> (20, 60));
}

TEST (ZarvoGroup, AGroupDroppedIntoItsOwnMemberIsRefused)
{
    PanelTreeBuilder builder;
    builder.addModulator ("Outer", Ids::uiGroup).getChildWithName (Ids::component).setProperty (Ids::componentRectangle, "100 40 400 400", nullptr);
    auto inner = builder.addModulator ("Inner", Ids::uiGroup).getChildWithName (Ids::component);
    inner.setProperty (Ids::componentRectangle, "40 40 200 200", nullptr);
    // Name and flag together describe a saved membership; the canvas builds the parent relation
    // from them.
    inner.setProperty (Ids::componentGroupName, "Outer", nullptr);
    inner.setProperty (Ids::componentGroupped, true, nullptr);
    CanvasTestEditor e (builder);
    ASSERT_TRUE (isIn (e, "Inner", "Outer")) << "the saved membership is rebuilt when the canvas shows the panel";

    // The outer group is dragged by its corner onto the inner one: nothing changes, nothing hangs.
    const auto grip = e.boundsOf ("Outer").getTopLeft() + juce::Point<int> (10, 10);
    // The grip lies 10 pixels inside the outer corner, where the inner group does not reach. The
    // selection check proves that the outer group is the one dragged.
    PeerInput::click (e.canvas(), grip);
    ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "Outer" }));
    e.drag (grip, e.boundsOf ("Inner").getCentre());

    EXPECT_TRUE (isIn (e, "Inner", "Outer"));
    // Accepting the drop would make each group the parent of the other. The outer one must
    // therefore still lie directly on a canvas layer, with no group flag.
    EXPECT_TRUE (e.canvas().isLayer (e.component ("Outer")->getParentComponent()));
    EXPECT_FALSE ((bool) e.component ("Outer")->getProperty (Ids::componentGroupped));
}

TEST (ZarvoGroup, DeletingOrRetypingAGroupHandsItsMembersToTheCanvasAndUndoTakesThemBack)
{
    for (const auto retype : { false, true })
    {
        SCOPED_TRACE (retype ? "type changed" : "deleted");
        auto builder = groupPanel();
        // The handle shares its data with the builder, so A is a member of "Box" before the editor
        // opens.
        auto a = builder.tree.getChildWithProperty (Ids::name, "A").getChildWithName (Ids::component);
        a.setProperty (Ids::componentGroupName, "Box", nullptr);
        a.setProperty (Ids::componentGroupped, true, nullptr);
        a.setProperty (Ids::componentRectangle, "10 10 64 32", nullptr);
        CanvasTestEditor e (builder);
        ASSERT_TRUE (isIn (e, "A", "Box"));

        if (retype)
        {
            // The modulator "Box" stays and only its component becomes a label, so the members
            // have to leave although nothing with that name was deleted.
            e.canvas().replaceComponentType (*e.panel->getModulatorByName ("Box"), Ids::uiLabel);
        }
        else
        {
            PeerInput::click (e.canvas(), e.boundsOf ("Box").getBottomRight() - juce::Point<int> (10, 10));
            ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "Box" }));
            e.key (juce::KeyPress (juce::KeyPress::deleteKey));
            ASSERT_EQ (e.component ("Box"), nullptr);
        }

        e.settle();
        // A must survive the loss of its parent, and be visible on a layer with its flag cleared.
        ASSERT_NE (e.component ("A"), nullptr);
        EXPECT_TRUE (e.canvas().isLayer (e.component ("A")->getParentComponent()));
        EXPECT_FALSE ((bool) e.component ("A")->getProperty (Ids::componentGroupped));
        EXPECT_TRUE (e.component ("A")->isShowing());

        // A single undo has to bring back both the group and A's membership.
        ASSERT_TRUE (e.panel->undo());
        e.settle();
        // The cast matters for the retyped case: a component named "Box" exists there before the
        // undo too, but as a label.
        ASSERT_NE (dynamic_cast<ZarvoGroup*> (e.component ("Box")), nullptr);
        EXPECT_TRUE (isIn (e, "A", "Box"));
    }
}
