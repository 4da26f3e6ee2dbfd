/*
 * Checks how groups and tabs keep their members when a holder or a member is deleted, copied,
 * replaced or dragged out. Membership is read in two ways: membersOf takes it from the live
 * components, savedMembersOf from a saved tree, where a member names its holder and carries a
 * flag. The tests share a pattern: savePoint right before the edit, the edit through a menu, key
 * or drag, then expectUndoAndRedoRestore, which leaves the panel with the edit applied. Two of
 * them also save and reopen the panel, so that membership rebuilt from the file is checked too.
 */
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Groups/ZarvoGroup.h"
#include "Components/Groups/ZarvoTabsComponent.h"
#include "Components/Groups/ZarvoTabsContentComponent.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A holder "Box" at (300, 40, 240, 240) holding the slider "Cut" on controller 74 and the label
    "Note", and the label "X" outside it: a group, or tabs with "Cut" on the first tab and "Note"
    on the second. */
PanelTreeBuilder holderPanel (const juce::Identifier& holderType = Ids::uiGroup)
{
    PanelTreeBuilder builder;
    auto holder = builder.addModulator ("Box", holderType).getChildWithName (Ids::component);
    holder.setProperty (Ids::componentRectangle, "300 40 240 240", nullptr);
    const auto tabs = holderType == Ids::uiTabs;

    // Runs for tabs alone; a group gets no tab children. The indices 0 and 1 are what the members'
    // tab ids below refer to.
    for (int i = 0; tabs && i < 2; ++i)
    {
        juce::ValueTree tab (Ids::uiTabsTab);
        tab.setProperty (Ids::uiTabsTabIndex, i, nullptr);
        tab.setProperty (Ids::uiTabsTabName, "Page " + juce::String (i + 1), nullptr);
        holder.appendChild (tab, nullptr);
    }

    // Makes a modulator a member from its own side: it records the holder's name, under a
    // different property for tabs than for groups, and a flag that it is inside. The modulator
    // stays a sibling of the holder in the panel tree. The parameter is a handle, so passing it by
    // value still edits the builder's tree.
    const auto join = [tabs] (juce::ValueTree modulator, int tab)
    {
        auto component = modulator.getChildWithName (Ids::component);
        component.setProperty (tabs ? Ids::componentTabName : Ids::componentGroupName, "Box", nullptr);
        component.setProperty (Ids::componentTabId, tab, nullptr);
        component.setProperty (Ids::componentGroupped, true, nullptr);
    };

    // Member rectangles are relative to the holder, unlike that of "X", which is relative to the
    // canvas. The order of creation, Box, Cut, Note, X, is what the tests index by.
    join (addCCSlider (builder, "Cut", 74, { 10, 10, 64, 64 }), 0);
    join (addLabel (builder, "Note", { 30, 100, 80, 24 }), 1);
    addLabel (builder, "X", { 20, 300, 64, 32 });
    return builder;
}

PanelTreeBuilder groupPanel()
{
    return holderPanel (Ids::uiGroup);
}

ZarvoGroup* groupOf (CanvasTestEditor& e, const juce::String& name)
{
    return dynamic_cast<ZarvoGroup*> (e.component (name));
}

/** The names of the members of a group or tabs, sorted and joined; none when there is no such
    holder. */
std::string membersOf (CanvasTestEditor& e, const juce::String& holder)
{
    juce::StringArray names;

    // A component that is no holder gives an empty text, just like a holder without members, so a
    // test that expects no members passes for a label too.
    if (auto* h = e.component (holder); ZarvoComponentTypeManager::isGroupingComponent (h))
        for (auto* member : h->getOwnedChildren())
            names.add (dynamic_cast<ZarvoComponent*> (member)->getOwner().getName());

    // Sorted so that the order in which a holder keeps its children does not matter to the
    // comparisons.
    names.sort (false);
    return names.joinIntoString (", ").toStdString();
}

/** The page of the tabs that holds the component; -1 when it is on none (or they are no tabs). */
int pageOf (CanvasTestEditor& e, const juce::String& name, const juce::String& tabsName)
{
    // Looks at the direct parent, so a component counts as being on a page only when that page
    // itself is its parent.
    if (auto* tabs = dynamic_cast<ZarvoTabsComponent*> (e.component (tabsName)))
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (e.component (name)->getParentComponent() == tabs->getPage (i))
                return i;

    return -1;
}

/** The modulators of a saved panel tree that record the holder as theirs (as a group or as tabs)
    and say they are inside, sorted and joined. */
std::string savedMembersOf (const juce::ValueTree& panelTree, const juce::String& holder)
{
    juce::StringArray names;

    // Children of the panel tree that are no modulators are passed over without a test: they have
    // no component child, and an invalid tree gives an empty name, which does not match the
    // holder.
    for (const auto& modulator : panelTree)
    {
        const auto component = modulator.getChildWithName (Ids::component);
        const auto named = component[Ids::componentGroupName].toString() == holder || component[Ids::componentTabName].toString() == holder;

        // The name alone is not enough; the component must also say that it is inside.
        if (named && (bool) component[Ids::componentGroupped])
            names.add (modulator[Ids::name].toString());
    }

    names.sort (false);
    return names.joinIntoString (", ").toStdString();
}

/** A point of the group's own area, clear of its members. */
juce::Point<int> onGroup (CanvasTestEditor& e, const juce::String& group)
{
    // For "Box" this is (540 - 10, 280 - 10) = (530, 270), while its members sit in the upper left
    // part.
    return e.boundsOf (group).getBottomRight() - juce::Point<int> (10, 10);
}

/** Undoes the last edit, which must give back the tree as it was before it in one step (the
    components as the check finds them), then redoes it, which must give back the tree after it. */
void expectUndoAndRedoRestore (CanvasTestEditor& e, const juce::ValueTree& before, const std::function<void()>& checkUndone = {})
{
    // Needs savePoint to have been called right before the edit, with nothing else changed since;
    // otherwise the panel would still count as changed after the one undo.
    const auto after = e.panel->getObjectTree().createCopy();
    EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint());

    // A fatal assertion ends this helper but not the test that called it, so the test's later
    // checks still run.
    ASSERT_TRUE (e.panel->undo());
    e.settle();
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before)) << e.panel->getObjectTree().toXmlString() << "\nwhere it was\n"
                                                                   << before.toXmlString();
    EXPECT_FALSE (e.panel->getFileOperations().hasChangedSinceSavePoint()) << "the edit is one change, undone in one step";

    // Runs while the edit is undone, the one moment when the restored components can be looked at.
    // The default is an empty function, and calling that would throw.
    if (checkUndone != nullptr)
        checkUndone();

    ASSERT_TRUE (e.panel->redo());
    e.settle();
    EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (after)) << e.panel->getObjectTree().toXmlString() << "\nwhere it was\n"
                                                                  << after.toXmlString();
}

/** Marks the panel saved and returns its tree, for a later comparison. */
juce::ValueTree savePoint (CanvasTestEditor& e)
{
    // Pending work is finished first, so that it counts as part of the saved state and not as a
    // change made by the edit that follows. The returned tree is a copy because the panel's own
    // tree goes on changing.
    e.settle();
    e.panel->getFileOperations().setSavePoint();
    return e.panel->getObjectTree().createCopy();
}
} // namespace

TEST (ZarvoPanelCanvas, DeleteWithChildrenRemovesAGroupOrTabsAndTheirMembersInOneUndoableStep)
{
    for (const auto* holderType : { &Ids::uiGroup, &Ids::uiTabs })
    {
        SCOPED_TRACE (holderType->toString());
        CanvasTestEditor e (holderPanel (*holderType));
        ASSERT_EQ (membersOf (e, "Box"), "Cut, Note");
        const auto before = savePoint (e);

        // Set before the click, since the menu is answered while the click is being handled.
        e.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoPanelCanvas::deleteWithChildrenId; };
        PeerInput::click (e.canvas(), onGroup (e, "Box"), rightButton);
        e.settle();

        // Shows that the press opened one menu, so the removal below comes from the chosen item.
        ASSERT_EQ (e.menus.size(), 1u);
        EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "X" }));
        expectUndoAndRedoRestore (e, before, [&] { EXPECT_EQ (membersOf (e, "Box"), "Cut, Note") << "undo puts the members back"; });
        // Checked again because the helper ends with a redo: the holder and both members must be
        // gone once more.
        EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "X" }));
    }
}

TEST (ZarvoPanelCanvas, APastedGroupOrTabsBringFreshCopiesOfTheirMembersThatStayTheirOwnInTheFile)
{
    ScopedTemporaryFolder folder;

    struct Case
    {
        const char* name;
        std::function<void (CanvasTestEditor&)> paste;
        juce::Point<int> groupAt;
    };

    // The first case expects (300 + 120, 40 + 120) = (420, 160), as half of the group's 240 is
    // 120. Its click on empty canvas comes before the key. The second expects the point of the
    // press itself. Both presses are outside "Box", which ends at (540, 280).
    const Case cases[] = {
        { "Ctrl+V moves the copy by half its size",
          [] (CanvasTestEditor& e)
          {
              PeerInput::click (e.canvas(), { 580, 380 });
              e.key (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));
          },
          { 420, 160 } },
        { "Paste from the canvas menu puts it at the press",
          [] (CanvasTestEditor& e)
          {
              e.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoPanelCanvas::pasteId; };
              PeerInput::click (e.canvas(), { 560, 320 }, rightButton);
          },
          { 560, 320 } },
    };

    for (const auto* holderType : { &Ids::uiGroup, &Ids::uiTabs })
    for (const auto& c : cases)
    {
        SCOPED_TRACE (holderType->toString() + ": " + c.name);
        CanvasTestEditor e (holderPanel (*holderType));
        // Tabs and groups record membership under different properties; the copies are checked for
        // the one that fits the holder.
        const auto& nameProperty = *holderType == Ids::uiTabs ? Ids::componentTabName : Ids::componentGroupName;

        e.answerMenu = [] (const juce::PopupMenu&) { return (int) ZarvoPanelCanvas::copyWithChildrenId; };
        PeerInput::click (e.canvas(), onGroup (e, "Box"), rightButton);
        e.settle();

        // The group with its members after its own children, the members without a host index.
        const auto clipboard = juce::ValueTree::fromXml (juce::SystemClipboard::getTextFromClipboard());
        ASSERT_TRUE (clipboard.hasType ("groupTree")) << clipboard.toXmlString();
        // The clipboard has one top-level child, the holder, with the members nested in it. That
        // differs from the panel tree, where members are siblings of their holder.
        ASSERT_EQ (clipboard.getNumChildren(), 1);
        const auto copiedGroup = clipboard.getChild (0);
        EXPECT_EQ (copiedGroup[Ids::name].toString(), "Box");
        juce::StringArray copiedMembers;

        for (const auto& child : copiedGroup)
            if (child.hasType (Ids::modulator))
            {
                copiedMembers.add (child[Ids::name].toString());
                EXPECT_FALSE (child.hasProperty (Ids::vstIndex));
            }

        EXPECT_EQ (copiedMembers, juce::StringArray ({ "Cut", "Note" }));

        // Taken after the copying, so that the paste is the only edit between the save point and
        // the undo.
        const auto before = savePoint (e);
        e.menus.clear();
        c.paste (e);
        e.settle();

        const auto names = e.modulatorNames();
        // Four modulators of the panel and three copies make seven. The copies are appended with
        // the holder first, so it is at index 4 and the copies of "Cut" and "Note" are at 5 and 6.
        ASSERT_EQ (names.size(), 7) << names.joinIntoString (", ") << "\n" << e.messages.joinIntoString ("\n");
        const auto group = names[4];
        ASSERT_EQ (e.component (group)->getProperty (Ids::uiType).toString(), holderType->toString()) << names.joinIntoString (", ");
        EXPECT_EQ (e.boundsOf (group).getPosition(), c.groupAt);
        EXPECT_TRUE (e.canvas().isLayer (e.component (group)->getParentComponent()));

        // The members' copies are inside the copy, where the originals are in the original.
        const juce::StringArray copies (names[5], names[6]);
        auto sorted = copies;
        sorted.sort (false);
        const auto copiesText = sorted.joinIntoString (", ").toStdString();
        ASSERT_EQ (membersOf (e, group), copiesText);
        EXPECT_EQ (membersOf (e, "Box"), "Cut, Note") << "the source's group keeps only its own";

        for (int i = 0; i < 2; ++i)
        {
            const auto& copy = copies[i];
            const juce::String original = i == 0 ? "Cut" : "Note";
            SCOPED_TRACE (copy.toStdString());
            EXPECT_FALSE (juce::StringArray ({ "Box", "Cut", "Note", "X" }).contains (copy));
            // The copy must record the new holder's name. If it still said "Box", it would count
            // as a member of the original once the panel is loaded again.
            EXPECT_EQ (e.component (copy)->getProperty (nameProperty).toString(), group);
            EXPECT_EQ (e.component (copy)->getProperty (Ids::componentTabId), e.component (original)->getProperty (Ids::componentTabId));
            // For tabs this compares page numbers, 0 for "Cut" and 1 for "Note". For a group both
            // sides are -1, so the check has no effect there.
            EXPECT_EQ (pageOf (e, copy, group), pageOf (e, original, "Box")) << "on the same tab";
            // getBounds() is relative to the parent, so the values are equal although the two
            // holders are at different places on the canvas.
            EXPECT_EQ (e.component (copy)->getBounds(), e.component (original)->getBounds()) << "at the same place in its holder";
            EXPECT_TRUE (e.panel->getModulatorByName (copy)->getObjectTree().getChildWithName (Ids::midi).isEquivalentTo (
                e.panel->getModulatorByName (original)->getObjectTree().getChildWithName (Ids::midi)));
        }

        // The copy of the slider sends what the original sends.
        const auto sentBefore = e.sent.getMessages().size();
        e.panel->getModulatorByName (copies[0])->setValueFromLua (99, true, false);
        runMessageLoopUntil ([&] { return e.sent.getMessages().size() > sentBefore; }, 2000);
        // Fatal, because the next line takes the last message, which must be one that was sent
        // after the value was set.
        ASSERT_GT (e.sent.getMessages().size(), sentBefore);
        EXPECT_EQ (e.sent.getMessages().back(), ccBytes (1, 74, 99));

        // The paste is one change, undone in one step; its redo makes the same copies again.
        expectUndoAndRedoRestore (e, before, [&] { EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "Box", "Cut", "Note", "X" })); });
        EXPECT_EQ (membersOf (e, group), copiesText);
        EXPECT_EQ (membersOf (e, "Box"), "Cut, Note");

        // The saved file keeps each group's members its own, and the copy holds no modulator trees.
        const auto saved = e.saveAndRead (folder.getFolder().getChildFile ("pasted.panel"));
        EXPECT_EQ (savedMembersOf (saved, "Box"), "Cut, Note");
        EXPECT_EQ (savedMembersOf (saved, group), copiesText);
        // The nesting used on the clipboard must not reach the panel: a modulator tree left inside
        // the holder would store the members a second time.
        EXPECT_FALSE (saved.getChildWithProperty (Ids::name, group).getChildWithName (Ids::modulator).isValid())
            << saved.getChildWithProperty (Ids::name, group).toXmlString();

        // Replaces the builder's own tree with the saved one, so the second editor has to rebuild
        // the membership from what the file recorded.
        PanelTreeBuilder reopenedBuilder;
        reopenedBuilder.tree = saved;
        CanvasTestEditor reopened (reopenedBuilder);
        EXPECT_EQ (membersOf (reopened, "Box"), "Cut, Note");
        EXPECT_EQ (membersOf (reopened, group), copiesText);
    }
}

TEST (ZarvoPanelCanvas, ReplacingAGroupOrAMemberKeepsTheMembershipAndUndoRestoresIt)
{
    struct Case
    {
        const char* name;
        const char* pressed;
        const char* newType;
        std::function<void (CanvasTestEditor&)> check;
    };

    // Makes a menu answer that finds an item by its text, since a type is known here by its name
    // and not by an id.
    const auto typeItem = [] (const char* type)
    {
        return [type] (const juce::PopupMenu& menu)
        {
            // The flag true makes the iteration go into submenus as well. Items with id 0 are
            // skipped because a menu result of 0 means that nothing was chosen.
            for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
                if (items.getItem().text == type && items.getItem().itemID != 0)
                    return items.getItem().itemID;

            // No such item: the menu then counts as dismissed, nothing is replaced, and the checks
            // that follow fail.
            return 0;
        };
    };

    // The check for a replaced holder: both members end up directly on a canvas layer with their
    // flag off, and still visible.
    const auto handsMembersToTheCanvas = [] (const char* type)
    {
        return [type] (CanvasTestEditor& e)
        {
            EXPECT_EQ (e.component ("Box")->getProperty (Ids::uiType).toString(), type);
            // This matters most for tabs: they are a holder and keep the name "Box", yet they must
            // not take over members that belonged to the group.
            EXPECT_EQ (membersOf (e, "Box"), "");

            for (const auto* member : { "Cut", "Note" })
            {
                SCOPED_TRACE (member);
                EXPECT_TRUE (e.canvas().isLayer (e.component (member)->getParentComponent()));
                EXPECT_FALSE ((bool) e.component (member)->getProperty (Ids::componentGroupped));
                // isShowing() needs every parent to be visible too, so a member left under a
                // removed or hidden component would fail here.
                EXPECT_TRUE (e.component (member)->isShowing());
            }
        };
    };

    const Case cases[] = {
        { "a member replaced by another type stays in its group", "Cut", "uiLabel",
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (e.component ("Cut")->getProperty (Ids::uiType).toString(), "uiLabel");
              EXPECT_EQ (membersOf (e, "Box"), "Cut, Note");
              EXPECT_EQ (e.component ("Cut")->getBounds(), juce::Rectangle<int> (10, 10, 64, 64)) << "in its place in the group";
          } },
        { "a group replaced by a label hands its members to the canvas", "Box", "uiLabel", handsMembersToTheCanvas ("uiLabel") },
        { "a group replaced by tabs hands its members to the canvas", "Box", "uiTabs", handsMembersToTheCanvas ("uiTabs") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasTestEditor e (groupPanel());
        // The group is pressed at a spot clear of its members, so that the menu belongs to the
        // group; a member is pressed at its centre.
        const auto position = juce::String (c.pressed) == "Box" ? onGroup (e, "Box") : e.boundsOf (c.pressed).getCentre();
        const auto before = savePoint (e);

        e.answerMenu = typeItem (c.newType);
        PeerInput::click (e.canvas(), position, rightButton);
        e.settle();
        ASSERT_EQ (e.menus.size(), 1u);
        c.check (e);
        // Checks after the undo that "Box" is a real group object again and not just a component
        // of that name, and that "Cut" is a slider in each case, including the one that made it a
        // label.
        expectUndoAndRedoRestore (e, before, [&]
                                  {
                                      EXPECT_NE (groupOf (e, "Box"), nullptr);
                                      EXPECT_EQ (membersOf (e, "Box"), "Cut, Note") << "undo gives the group its members back";
                                      EXPECT_EQ (e.component ("Cut")->getProperty (Ids::uiType).toString(), "uiSlider");
                                  });
        // The same check as after the edit, now on the components that the redo built.
        c.check (e);
    }
}

TEST (ZarvoPanelCanvas, AMemberDroppedOutsideItsGroupLeavesItAndUndoPutsItBack)
{
    ScopedTemporaryFolder folder;
    CanvasTestEditor e (groupPanel());
    // Without snapping the exact drop point can be compared: x = 150 is not a multiple of 8. The
    // setting is changed before the save point, so it is not part of the edit to undo.
    e.editor->setProperty (Ids::uiPanelSnapActive, false);
    const auto inGroup = e.boundsOf ("Note");
    PeerInput::click (e.canvas(), inGroup.getCentre());
    ASSERT_EQ (e.selectedNames(), juce::StringArray ({ "Note" }));
    const auto before = savePoint (e);

    // Outside "Box", whose lower edge is at y = 280, and to the right of "X", which ends at x =
    // 84.
    const juce::Point<int> drop (150, 330);
    e.drag (inGroup.getCentre(), drop);

    EXPECT_EQ (membersOf (e, "Box"), "Cut");
    EXPECT_TRUE (e.canvas().isLayer (e.component ("Note")->getParentComponent()));
    EXPECT_FALSE ((bool) e.component ("Note")->getProperty (Ids::componentGroupped));
    // The drag holds "Note" by its centre, but that offset is not kept: the size stays 80 by 24
    // and the corner goes to (150, 330).
    EXPECT_EQ (e.boundsOf ("Note"), inGroup.withPosition (drop)) << "it lands with its top-left where it was dropped";

    expectUndoAndRedoRestore (e, before, [&]
                              {
                                  EXPECT_EQ (membersOf (e, "Box"), "Cut, Note") << "undo puts it back into the group";
                                  EXPECT_EQ (e.boundsOf ("Note"), inGroup);
                              });
    EXPECT_EQ (membersOf (e, "Box"), "Cut");

    // Saved after the redo, so the file must record "Note" as being outside and at its new place,
    // and the reopened panel must not put it back into the group.
    const auto saved = e.saveAndRead (folder.getFolder().getChildFile ("left.panel"));
    EXPECT_EQ (savedMembersOf (saved, "Box"), "Cut");
    PanelTreeBuilder reopenedBuilder;
    reopenedBuilder.tree = saved;
    CanvasTestEditor reopened (reopenedBuilder);
    EXPECT_EQ (membersOf (reopened, "Box"), "Cut");
    EXPECT_EQ (reopened.boundsOf ("Note"), inGroup.withPosition (drop));
}
