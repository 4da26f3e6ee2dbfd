/*
 * Opens the canvas's right-button menus and checks what they show and what their items do. The
 * first helpers turn a menu into lines of text or find an item's id, so a test can compare a whole
 * menu or pick an entry by its text. The test editor keeps the menus shown in menus and takes the
 * id to choose from answerMenu, which therefore has to be set before the press. The action test
 * compares the panel's tree after a choice, one undo and one redo. The last test does so across a
 * chain of edits around a replacement.
 */
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A slider, two labels and a second layer "Front". */
PanelTreeBuilder threeComponents()
{
    // L1 and L2 differ at each edge: tops 40 and 24, lefts 120 and 200, bottoms 60 and 54, rights
    // 160 and 280. The alignment cases rely on this, as equal edges would leave nothing to move.
    // The canvas opens with one layer; tests that need more add them.
    PanelTreeBuilder builder;
    addCCSlider (builder, "S", 7, { 16, 16, 64, 64 });
    addLabel (builder, "L1", { 120, 40, 40, 20 });
    addLabel (builder, "L2", { 200, 24, 80, 30 });
    return builder;
}

/** The top level of a menu as lines: "# header", "id text", "id text (off)", "id text (ticked)",
    "> sub-menu" and "---". */
juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    // The iterator stays on the top level, so a sub-menu is one line here and its contents do not
    // affect the comparison.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else if (item.isSeparator)
            lines.add ("---");
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text);
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (ticked)" : ""));
    }

    return lines;
}

/** The sub-menu of that text in a menu, as lines (every level). */
juce::StringArray subMenuLines (const juce::PopupMenu& menu, const juce::String& name)
{
    // Both the search and the listing stay on one level: deeper sub-menus are neither looked into
    // nor expanded. A name not found gives an empty list.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (items.getItem().subMenu != nullptr && items.getItem().text == name)
            return linesOf (*items.getItem().subMenu);

    return {};
}

/** The id of the item with that text anywhere in the menu; 0 when none. */
int idOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // The second argument makes the iterator go into sub-menus. JUCE reserves id 0 for no choice,
    // so entries with that id are passed over and 0 can serve as the answer for not found. Of
    // several items with the same text the first is taken.
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().text == text && items.getItem().itemID != 0)
            return items.getItem().itemID;

    return 0;
}

const juce::StringArray addComponentLines { "# Add component", "> Sliders", "> Buttons", "> Statics", "> Groups and views", "> Misc" };
} // namespace

TEST (ZarvoPanelCanvas, EachMenuShowsItsItemsInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void (CanvasTestEditor&)> open;
        juce::StringArray expected;
    };

    // With nothing selected, Copy, Cut and Delete are off, while Paste stays on as it needs no
    // selection.
    auto canvasMenu = addComponentLines;
    canvasMenu.addArray ({ "# Edit", "2048 Copy (off)", "2049 Paste", "2050 Cut (off)", "2051 Delete (off)" });

    // The ids are written as numbers, not as the canvas's constants, so a changed id shows up
    // here.
    const juce::StringArray componentMenu { "# Actions", "512 Export component", "513 Lock", "# Layout", "1024 Send to back",
                                            "1025 Send to front", "> Send to layer", "---", "> Replace with", "---", "# Edit",
                                            "2048 Copy", "2049 Paste", "2050 Cut", "2051 Delete" };

    // Index 2 is the Lock line, after the header and Export component. The rest of a locked
    // component's menu must stay the same.
    auto lockedMenu = componentMenu;
    lockedMenu.set (2, "513 Lock (ticked)");

    const juce::StringArray multipleMenu { "# Edit", "2048 Copy", "2049 Paste", "2050 Cut", "2051 Delete", "# Align", "2054 Align to top",
                                           "2056 Align to bottom", "2055 Align to left", "2057 Align to right", "---",
                                           "> Send to layer", "---", "> Replace with" };

    const Case cases[] = {
        { "a right press on empty space with nothing selected",
          [] (CanvasTestEditor& e) { PeerInput::click (e.canvas(), { 500, 350 }, rightButton); }, canvasMenu },
        { "a right press on a component, with another one selected before, selects only it",
          [] (CanvasTestEditor& e)
          {
              // L1 is selected first, so a press that merely added S to the selection would give
              // two names and the multiple-selection menu.
              e.selectByMouse ({ "L1" });
              PeerInput::click (e.canvas(), e.boundsOf ("S").getCentre(), rightButton);
              EXPECT_EQ (e.selectedNames(), juce::StringArray ({ "S" }));
          },
          componentMenu },
        { "a locked component's menu ticks Lock",
          [] (CanvasTestEditor& e)
          {
              e.component ("L1")->setProperty (Ids::componentIsLocked, true, false);
              PeerInput::click (e.canvas(), e.boundsOf ("L1").getCentre(), rightButton);
          },
          lockedMenu },
        { "a right press on empty space with two selected gives the multiple-selection menu",
          [] (CanvasTestEditor& e)
          {
              // The press lands away from both labels and must keep them selected; clearing the
              // selection would bring up the empty-space menu instead.
              e.selectByMouse ({ "L1", "L2" });
              PeerInput::click (e.canvas(), { 500, 350 }, rightButton);
          },
          multipleMenu },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasTestEditor e (threeComponents());
        c.open (e);
        ASSERT_EQ (e.menus.size(), 1u);
        EXPECT_EQ (linesOf (e.menus[0]), c.expected) << linesOf (e.menus[0]).joinIntoString ("\n");
    }

    // The sub-menus: the layers in their order, and every component type.
    CanvasTestEditor e (threeComponents());
    e.canvas().getLayerFromArray (0)->setProperty (Ids::uiPanelCanvasLayerName, "Back", false);
    e.canvas().addLayer ({})->setProperty (Ids::uiPanelCanvasLayerName, "Middle", false);
    e.canvas().addLayer ({})->setProperty (Ids::uiPanelCanvasLayerName, "Front", false);

    // Only the front layer's components can be pressed.
    e.selection().selectOnly (e.component ("S"));
    e.canvas().sendSelectionToLayer (2);
    PeerInput::click (e.canvas(), e.boundsOf ("S").getCentre(), rightButton);
    ASSERT_EQ (e.menus.size(), 1u);
    // The layer ids run on from 4096 in layer order, so layer 2 is 4098.
    EXPECT_EQ (subMenuLines (e.menus[0], "Send to layer"), juce::StringArray ({ "4096 Back", "4097 Middle", "4098 Front" }));
    EXPECT_EQ (idOf (e.menus[0], "uiLabel"), 18);
    EXPECT_EQ (idOf (e.menus[0], "uiXYSurface"), 32);
}

TEST (ZarvoPanelCanvas, EachMenuItemDoesItsActionOnceAndIsUndoneInOneStep)
{
    // select prepares the panel, press is where the right button goes down, answer picks an id
    // from the menu shown and check states the outcome. check runs after the action and again
    // after the redo, so it must not change the panel.
    struct Case
    {
        const char* name;
        std::function<void (CanvasTestEditor&)> select;
        juce::Point<int> press;
        std::function<int (const juce::PopupMenu&)> answer;
        std::function<void (CanvasTestEditor&)> check;
    };

    const auto item = [] (int id) { return [id] (const juce::PopupMenu&) { return id; }; };
    // Unlike item, which gives a fixed id, this looks the type up in the menu just shown. A type
    // missing from the menu gives 0, which chooses nothing, and the case then fails because the
    // panel has not changed.
    const auto typeItem = [] (const char* type) { return [type] (const juce::PopupMenu& menu) { return idOf (menu, type); }; };
    const auto selectOnly = [] (const char* name) { return [name] (CanvasTestEditor& e) { e.selectByMouse ({ name }); }; };
    const auto selectLabels = [] (CanvasTestEditor& e) { e.selectByMouse ({ "L1", "L2" }); };
    // onSlider is the centre of S, 16 + 64 / 2 = 48 both ways. emptySpace lies beyond the
    // components, which reach no further than x 280 and y 80.
    const juce::Point<int> emptySpace (500, 350), onSlider (48, 48);

    const auto positionOf = [] (CanvasTestEditor& e, const char* name) { return e.boundsOf (name).getPosition(); };

    const Case cases[] = {
        { "the canvas menu adds a component of the type chosen at the press, in the layer pressed",
          [] (CanvasTestEditor&) {}, emptySpace, typeItem ("uiButton"),
          [] (CanvasTestEditor& e)
          {
              // The new component is the fourth name, at index 3. Its top left corner is the press
              // itself, not rounded to a grid: neither 500 nor 350 is a multiple of 8.
              ASSERT_EQ (e.modulatorNames().size(), 4);
              const auto added = e.modulatorNames()[3];
              EXPECT_EQ (e.component (added)->getProperty (Ids::uiType).toString(), "uiButton");
              EXPECT_EQ (e.boundsOf (added).getPosition(), juce::Point<int> (500, 350));
          } },
        { "Lock locks the component",
          [] (CanvasTestEditor&) {}, onSlider, item (ZarvoPanelCanvas::lockId),
          [] (CanvasTestEditor& e) { EXPECT_TRUE ((bool) e.component ("S")->getProperty (Ids::componentIsLocked)); } },
        { "Send to front puts a component sent back in front of the others of its layer",
          [] (CanvasTestEditor& e) { e.component ("S")->setProperty (Ids::componentSentBack, true, false); }, onSlider, item (ZarvoPanelCanvas::sendToFrontId),
          [] (CanvasTestEditor& e)
          {
              // JUCE paints the last child in front, so the front place is the number of children
              // less one. The sent-back mark must be cleared too, or it would contradict that
              // place.
              auto* layer = e.component ("S")->getParentComponent();
              EXPECT_EQ (layer->getIndexOfChildComponent (e.component ("S")), layer->getNumChildComponents() - 1);
              EXPECT_FALSE ((bool) e.component ("S")->getProperty (Ids::componentSentBack));
          } },
        { "Send to layer moves the selection into the layer chosen",
          [] (CanvasTestEditor& e)
          {
              // S begins in layer 0, so it is first taken to layer 1. Choosing layer 0 from there
              // is a real change, which the undo and redo checks in the loop need.
              e.canvas().addLayer ({});
              e.selection().selectOnly (e.component ("S"));
              e.canvas().sendSelectionToLayer (1);
          },
          onSlider, item (ZarvoPanelCanvas::firstLayerId),
          [] (CanvasTestEditor& e) { EXPECT_EQ (e.component ("S")->getParentComponent(), e.canvas().getLayerFromArray (0)); } },
        { "Replace with turns a slider into a label, keeping what both types have",
          [] (CanvasTestEditor& e) { e.component ("S")->setProperty (Ids::componentVisibleName, "Volume", false); }, onSlider,
          typeItem ("uiLabel"),
          [] (CanvasTestEditor& e)
          {
              // The component is looked up again by name, since the replacement keeps the name S
              // under another type. Bounds and visible name carry over, while the slider's
              // uiSliderMin must be gone from the tree.
              auto* replaced = e.component ("S");
              ASSERT_NE (replaced, nullptr);
              EXPECT_EQ (replaced->getProperty (Ids::uiType).toString(), "uiLabel");
              EXPECT_EQ (replaced->getProperty (Ids::componentVisibleName).toString(), "Volume");
              EXPECT_FALSE (replaced->getObjectTree().hasProperty (Ids::uiSliderMin));
              EXPECT_EQ (e.boundsOf ("S"), juce::Rectangle<int> (16, 16, 64, 64));
          } },
        { "Cut removes the selection and puts it on the clipboard",
          selectLabels, emptySpace, item (ZarvoPanelCanvas::cutId),
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "S" }));
              // The clipboard holds XML text whose root has one child for each component cut.
              EXPECT_EQ (juce::ValueTree::fromXml (juce::SystemClipboard::getTextFromClipboard()).getNumChildren(), 2);
          } },
        { "Delete removes the selection",
          selectOnly ("S"), onSlider, item (ZarvoPanelCanvas::deleteId),
          [] (CanvasTestEditor& e) { EXPECT_EQ (e.modulatorNames(), juce::StringArray ({ "L1", "L2" })); } },
        { "Align to top", selectLabels, emptySpace, item (ZarvoPanelCanvas::alignTopId),
          [&] (CanvasTestEditor& e)
          {
              // The higher top edge wins: L2 is at 24, so L1 moves up from 40 and L2 stays.
              EXPECT_EQ (positionOf (e, "L1"), juce::Point<int> (120, 24));
              EXPECT_EQ (positionOf (e, "L2"), juce::Point<int> (200, 24));
          } },
        { "Align to bottom", selectLabels, emptySpace, item (ZarvoPanelCanvas::alignBottomId),
          [&] (CanvasTestEditor& e)
          {
              // The lower bottom edge wins: L1 ends at 40 + 20 = 60 and L2 at 24 + 30 = 54, so
              // L2's top becomes 60 - 30 = 30.
              EXPECT_EQ (positionOf (e, "L1"), juce::Point<int> (120, 40));
              EXPECT_EQ (positionOf (e, "L2"), juce::Point<int> (200, 30));
          } },
        { "Align to right", selectLabels, emptySpace, item (ZarvoPanelCanvas::alignRightId),
          [&] (CanvasTestEditor& e)
          {
              // The right edge furthest out wins: L2 ends at 200 + 80 = 280, so L1, 40 wide, moves
              // to 280 - 40 = 240.
              EXPECT_EQ (positionOf (e, "L1"), juce::Point<int> (240, 40));
              EXPECT_EQ (positionOf (e, "L2"), juce::Point<int> (200, 24));
          } },
        { "Replace with from the multiple-selection menu replaces every selected component",
          selectLabels, emptySpace, typeItem ("uiLCDLabel"),
          [] (CanvasTestEditor& e)
          {
              EXPECT_EQ (e.component ("L1")->getProperty (Ids::uiType).toString(), "uiLCDLabel");
              EXPECT_EQ (e.component ("L2")->getProperty (Ids::uiType).toString(), "uiLCDLabel");
              // S was not selected, so it must stay a slider.
              EXPECT_EQ (e.component ("S")->getProperty (Ids::uiType).toString(), "uiSlider");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasTestEditor e (threeComponents());
        c.select (e);
        e.settle();
        // Settling comes first so that the save point and the copy describe the same finished
        // set-up, with the menu choice as the only edit after them.
        e.panel->getFileOperations().setSavePoint();
        // A ValueTree is a handle to shared data; without createCopy, before would change along
        // with the panel.
        const auto before = e.panel->getObjectTree().createCopy();

        e.menus.clear();
        e.answerMenu = c.answer;
        PeerInput::click (e.canvas(), c.press, rightButton);
        e.settle();
        ASSERT_EQ (e.menus.size(), 1u) << "one menu, its answer handled once";
        c.check (e);
        const auto after = e.panel->getObjectTree().createCopy();
        EXPECT_TRUE (e.panel->getFileOperations().hasChangedSinceSavePoint());

        // A single undo must restore the whole tree, so an action on several components has to be
        // recorded as one step. Back at the save point, the panel must count as unchanged again.
        ASSERT_TRUE (e.panel->undo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (before)) << e.panel->getObjectTree().toXmlString() << "\nwhere it was\n" << before.toXmlString();
        EXPECT_FALSE (e.panel->getFileOperations().hasChangedSinceSavePoint());
        ASSERT_TRUE (e.panel->redo());
        e.settle();
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (after)) << e.panel->getObjectTree().toXmlString() << "\nwhere it was\n" << after.toXmlString();
        c.check (e);
    }
}

TEST (ZarvoPanelCanvas, UndoAndRedoPastAReplaceReachTheMovesOnEitherSideOfIt)
{
    CanvasTestEditor e (threeComponents());
    // With the snap off, a drag moves S by just the distance given. The setting is made before the
    // first state is recorded, so it is part of each state compared.
    e.editor->setProperty (Ids::uiPanelSnapActive, false);
    e.settle();
    // The two lists run in step: entry 0 is the start and entry n the panel after n edits.
    std::vector<juce::ValueTree> states { e.panel->getObjectTree().createCopy() };
    std::vector<juce::Rectangle<int>> bounds { e.boundsOf ("S") };
    const auto record = [&]
    {
        e.settle();
        states.push_back (e.panel->getObjectTree().createCopy());
        bounds.push_back (e.boundsOf ("S"));
    };

    // A move of the slider, its replacement by a label, a move of the label.
    e.drag (e.boundsOf ("S").getCentre(), e.boundsOf ("S").getCentre() + juce::Point<int> (40, 30));
    record();
    e.answerMenu = [] (const juce::PopupMenu& menu) { return idOf (menu, "uiLabel"); };
    PeerInput::click (e.canvas(), e.boundsOf ("S").getCentre(), rightButton);
    record();
    e.drag (e.boundsOf ("S").getCentre(), e.boundsOf ("S").getCentre() + juce::Point<int> (100, 50));
    record();

    ASSERT_EQ (e.component ("S")->getProperty (Ids::uiType).toString(), "uiLabel");
    // The drags give 16 + 40 = 56 and 16 + 30 = 46, the replacement keeps that place, and then
    // come 56 + 100 = 156 and 46 + 50 = 96. The extra parentheses keep the commas in the braces
    // from splitting the macro's arguments.
    ASSERT_EQ (bounds, (std::vector<juce::Rectangle<int>> { { 16, 16, 64, 64 }, { 56, 46, 64, 64 }, { 56, 46, 64, 64 }, { 156, 96, 64, 64 } }));

    const auto expectState = [&] (size_t index)
    {
        SCOPED_TRACE ("state " + std::to_string (index));
        e.settle();
        EXPECT_EQ (e.boundsOf ("S"), bounds[index]);
        EXPECT_TRUE (e.panel->getObjectTree().isEquivalentTo (states[index])) << e.panel->getObjectTree().toXmlString() << "\nwhere it was\n"
                                                                             << states[index].toXmlString();
    };

    // index runs from 3 down to 1 and the state reached is index - 1; stopping above 0 keeps the
    // unsigned index from wrapping round. The second undo turns the label back into a slider, and
    // the third must still find that slider to move it.
    for (size_t index = states.size() - 1; index > 0; --index)
    {
        ASSERT_TRUE (e.panel->undo());
        expectState (index - 1);
    }

    // The last redo moves the label, so it has to reach the one that the redone replacement put
    // there.
    for (size_t index = 1; index < states.size(); ++index)
    {
        ASSERT_TRUE (e.panel->redo());
        expectState (index);
    }
}
