/*
 * Drives a list box whose rows stand for MIDI values from both of its ends. Mouse and key input
 * through a window has to send the mapped value of the chosen row, while incoming bytes or a saved
 * tree have to select the row and send nothing back. The modulator holds the row's index and the
 * message carries the mapped number, so the tests check both. listBoxPanel builds the tree,
 * ComponentTestPanel opens it, and waitForValue runs before the sent bytes are read, because the
 * value arrives through the message loop.
 */
#include "Components/Widgets/ZarvoListBox.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PanelLuaGlobals.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The text before the equals sign is what a row shows and the number after it is the value sent.
// Row r maps to 10 * (r + 1), which the tests below use as a formula: row 1 is "B" and sends 20.
const juce::String letters = "A=10\nB=20\nC=30";

/** A panel with the CC 74 list box "Letters" (saved index 0) and the given component properties. */
PanelTreeBuilder listBoxPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties,
                               PanelTreeBuilder builder = {})
{
    // The modulator has to exist before its component is looked up. The lookup takes the first
    // modulator in the tree, so a builder passed in must not hold one already.
    builder.ccModulator ("Letters", 74, 0);
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiListBox.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 100 120", nullptr);
    component.setProperty (Ids::uiListBoxContent, letters, nullptr);

    // Applied last, so a caller's property replaces a default set above.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

/** The middle of a row (16 pixels high), in the list box component's own coordinates. */
juce::Point<int> rowCentre (ZarvoListBox& list, int row)
{
    // Row 2 gives 2 * 16 + 8 = 40 pixels below the top of the inner list. This holds for an
    // unscrolled list with the default row height.
    const auto& inner = list.getOwnedListBox();
    return inner.getPosition() + juce::Point<int> (inner.getWidth() / 2, row * 16 + 8);
}
} // namespace

TEST (ZarvoListBox, ChoosingARowSendsItsMappedValue)
{
    struct Case
    {
        const char* name;
        // Row selected by incoming MIDI before the input; 0 is the saved row and needs no message.
        int startRow;
        std::function<void (ZarvoListBox&)> input;
        int expectedRow;
    };

    const Case cases[] = {
        { "a click on a row", 0, [] (ZarvoListBox& l) { PeerInput::click (l, rowCentre (l, 1)); }, 1 },
        { "a click on the last row", 0, [] (ZarvoListBox& l) { PeerInput::click (l, rowCentre (l, 2)); }, 2 },
        { "the down key after a click", 0,
          [] (ZarvoListBox& l)
          {
              // The click gives the list the keyboard focus and a selected row for the arrow key
              // to move from.
              PeerInput::click (l, rowCentre (l, 0));
              PeerInput::key (l, juce::KeyPress (juce::KeyPress::downKey));
          }, 1 },
        { "the up key from the last row", 2,
          [] (ZarvoListBox& l)
          {
              PeerInput::click (l, rowCentre (l, 2));
              PeerInput::key (l, juce::KeyPress (juce::KeyPress::upKey));
          }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (listBoxPanel ({}));
        auto& list = test.component<ZarvoListBox> ("Letters");
        DesktopWindow window (list);

        // Start row 2 is reached by writing 10 * 3 = 30, and the wait is for the index 2, not for
        // 30.
        if (c.startRow != 0)
        {
            test.write (ccBytes (1, 74, 10 * (c.startRow + 1)));
            ASSERT_TRUE (test.waitForValue ("Letters", c.startRow));
        }

        // Counted after the start row has arrived, so what is added later comes from the input
        // alone.
        const auto sentBefore = test.getSent().size();
        c.input (list);
        ASSERT_TRUE (test.waitForValue ("Letters", c.expectedRow));

        const auto sent = test.getSent();
        // Stops the test before back() is called on an empty list. The last message is compared
        // because a click followed by a key can send more than one.
        ASSERT_GT (sent.size(), sentBefore);
        EXPECT_EQ (sent.back(), ccBytes (1, 74, 10 * (c.expectedRow + 1)));
        EXPECT_EQ (list.getComponentValue(), c.expectedRow);
        EXPECT_EQ (list.getComponentMidiValue(), 10 * (c.expectedRow + 1));
        EXPECT_EQ (list.getComponentText(), juce::String::charToString ((juce::juce_wchar) ('A' + c.expectedRow)));
    }
}

TEST (ZarvoListBox, IncomingMappedValueSelectsTheRowAndSendsNothing)
{
    ComponentTestPanel test (listBoxPanel ({}));
    auto& list = test.component<ZarvoListBox> ("Letters");
    DesktopWindow window (list);

    // 30 is the mapped value of the third row, so the modulator must end at index 2.
    test.write (ccBytes (1, 74, 30));
    ASSERT_TRUE (test.waitForValue ("Letters", 2));

    EXPECT_EQ (list.getOwnedListBox().getNumSelectedRows(), 1);
    EXPECT_EQ (list.getComponentValue(), 2.0);
    EXPECT_EQ (list.getComponentText(), "C");
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoListBox, ClicksAndKeysReachLuaWithTheModulatorAndTheRow)
{
    PanelTreeBuilder builder;

    // Each Lua method appends its event, the modulator's name and the row to one global string,
    // which records the order of the calls too. The "or" lets the first call start from nil: a
    // click on row 1 adds "click Letters 1;".
    for (auto [method, event] : { std::pair { "clicked", "click" }, { "doubleClicked", "double" },
                                  { "deletePressed", "delete" }, { "returnPressed", "return" } })
        builder.method (method, juce::String ("function ") + method + " (mod, row) events = (events or \"\") .. \"" + event
                                    + " \" .. mod:getName() .. \" \" .. row .. \";\" end");

    struct Case
    {
        const char* name;
        bool multipleSelection;
        int expectedValue;
    };

    // With multiple selection the modulator keeps its saved 0, yet Lua must receive the same
    // calls.
    for (const auto& c : { Case { "single selection", false, 2 }, Case { "multiple selection leaves the modulator", true, 0 } })
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (listBoxPanel ({ { Ids::uiListBoxItemClicked, "clicked" },
                                                 { Ids::uiListBoxItemDoubleClicked, "doubleClicked" },
                                                 { Ids::uiListBoxItemDeleteKeyPressed, "deletePressed" },
                                                 { Ids::uiListBoxItemReturnKeyPressed, "returnPressed" },
                                                 { Ids::uiListBoxMultipleSelection, c.multipleSelection } },
                                               builder));
        auto& list = test.component<ZarvoListBox> ("Letters");
        DesktopWindow window (list);

        PeerInput::click (list, rowCentre (list, 1));
        // Keeps the first click apart in time from the next two, so that just those two form the
        // double click. Each of them still reports a click, hence two clicks and then one double
        // for row 2.
        runMessageLoopFor (400);
        PeerInput::click (list, rowCentre (list, 2));
        PeerInput::click (list, rowCentre (list, 2));
        PeerInput::key (list, juce::KeyPress (juce::KeyPress::deleteKey));
        PeerInput::key (list, juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (50);

        EXPECT_EQ (luaGlobal (*test.panel, "events"),
                   "click Letters 1;click Letters 2;click Letters 2;double Letters 2;delete Letters 2;return Letters 2;");
        EXPECT_EQ (test.modulator ("Letters").getModulatorValue(), c.expectedValue);
    }
}

TEST (ZarvoListBox, SavedTreeRestoresTheRows)
{
    // A height other than the default 16 shows that the restored list reads it from the tree.
    ComponentTestPanel first (listBoxPanel ({ { Ids::uiListBoxRowHeight, 20 } }));
    first.component<ZarvoListBox> ("Letters").setComponentValue (2, true);
    ASSERT_TRUE (first.waitForValue ("Letters", 2));

    // A copy stays as it was saved, whatever the first panel does later, and serves as the
    // reference for the comparison at the end.
    const auto saved = first.panel->getObjectTree().createCopy();
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    runMessageLoopFor (20);
    auto* modulator = restored->getModulatorByName ("Letters");
    auto& list = *dynamic_cast<ZarvoListBox*> (modulator->getComponent());

    EXPECT_EQ (modulator->getModulatorValue(), 2);
    EXPECT_EQ (list.getComponentValue(), 2.0);
    EXPECT_EQ (list.getComponentText(), "C");
    EXPECT_EQ (list.getOwnedListBox().getModel()->getNumRows(), 3);
    EXPECT_EQ (list.getTextForValue (1), "B");
    EXPECT_EQ (list.getOwnedListBox().getRowHeight(), 20);
    // Comparing the XML text also catches a property that the restore adds, drops or moves to
    // another place.
    EXPECT_EQ (saved.getChildWithName (Ids::modulator).getChildWithName (Ids::component).createXml()->toString(),
               modulator->getObjectTree().getChildWithName (Ids::component).createXml()->toString());
    EXPECT_TRUE (second.getSent().empty());
}
