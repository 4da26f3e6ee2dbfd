/*
 * Runs Lua snippets that build popup menus and checks what the bindings hand to the framework,
 * without opening a real menu. A test names the item text to pick and runs a snippet; the menu
 * callback, replaced for the test, walks the menu, records its texts and options and returns the
 * matching id. That id travels back through show or showAt as the snippet's result. The text to
 * pick has to be set before the snippet runs, and what is recorded belongs to the latest menu.
 */
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/LuaSnippets.h"
#include "Support/PanelTrees.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A panel with the label "Name" whose popup menus are answered by the test: each menu shown is
    kept with its options, and the answer is the id of the item whose text the test names (0 when
    it names none). */
struct MenuPanel
{
    // builder is static, so it can supply the tree here, before any member of this object exists.
    MenuPanel() : lua (builder().tree)
    {
        ZarvoUserInterface::Dialogs dialogs;
        // The callback holds the address of this object, so a MenuPanel has to stay where it was
        // constructed for as long as its panel can show a menu.
        dialogs.showPopupMenuWithOptions = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
        {
            texts.clear();
            int chosenId = 0;

            // The true makes the iterator enter sub-menus, so a nested item can be chosen by its
            // text too. If two items have the same text, the later one wins.
            for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            {
                texts.add (item.getItem().text);

                if (item.getItem().text == choose)
                    chosenId = item.getItem().itemID;
            }

            shown = options;
            return chosenId;
        };

        lua.manager->getUserInterface().setDialogs (dialogs);
    }

    static PanelTreeBuilder builder()
    {
        PanelTreeBuilder b;
        b.addModulator ("Name", Ids::uiLabel);
        return b;
    }

    LuaSnippetPanel lua;
    juce::String choose;
    juce::StringArray texts;
    juce::PopupMenu::Options shown;
};

constexpr auto twoItems = "m = PopupMenu () m:addItem (1, 'One', true, false) m:addItem (2, 'Two', true, false, Image ()) ";
} // namespace

TEST (LPopupMenu, TheChosenItemReachesTheScript)
{
    MenuPanel panel;

    panel.choose = "Two";
    EXPECT_EQ (panel.lua.run (juce::String (twoItems) + "return m:show (0), m:getNumItems ()"), "2, 2");
    EXPECT_EQ (panel.texts.joinIntoString (","), "One,Two");

    panel.choose = "";
    EXPECT_EQ (panel.lua.run (juce::String (twoItems) + "return m:show (0)"), "0");

    // A sub-menu is copied in with its items; a heading and a coloured item are listed too.
    panel.choose = "Deep";
    // The sub-menu is emptied after it was added and before the menu is shown: the 7 proves that m
    // still holds Deep, the 0 that sub itself is empty.
    EXPECT_EQ (panel.lua.run (juce::String (twoItems)
                              + "local sub = PopupMenu () sub:addItem (7, 'Deep', true, true) "
                                "m:addSeparator () m:addSectionHeader ('Head') m:addColouredItem (3, 'Red', Colour (0xffff0000), true, false, Image ()) "
                                "m:addSubMenu ('More', sub, true, Image (), false, 0) sub:clear () return m:show (-1, 200, 2, 30), sub:getNumItems ()"),
               "7, 0");
    // The empty entry after Two is the separator, and Deep follows the entry of the sub-menu that
    // contains it.
    EXPECT_EQ (panel.texts.joinIntoString (","), "One,Two,,Head,Red,More,Deep");
    EXPECT_EQ (panel.shown.getMinimumWidth(), 200);
    EXPECT_EQ (panel.shown.getMaximumNumColumns(), 2);
    EXPECT_EQ (panel.shown.getStandardItemHeight(), 30);
}

TEST (LPopupMenu, ShowAtOpensAtTheComponentOrTheScreenArea)
{
    MenuPanel panel;
    panel.choose = "One";

    EXPECT_EQ (panel.lua.run (juce::String (twoItems) + "return m:showAt (panel:getComponent ('Name'), 24)"), "1");
    EXPECT_EQ (panel.shown.getTargetComponent(), dynamic_cast<juce::Component*> (panel.lua.panel.getModulatorByName ("Name")->getComponent()));
    EXPECT_EQ (panel.shown.getStandardItemHeight(), 24);

    EXPECT_EQ (panel.lua.run (juce::String (twoItems) + "return m:showAt (Rectangle (10, 20, 30, 40), 18)"), "1");
    EXPECT_EQ (panel.shown.getTargetScreenArea(), juce::Rectangle<int> (10, 20, 30, 40));
}

TEST (LPopupMenu, BadArgumentsAreLuaErrorsAndShowNoMenu)
{
    MenuPanel panel;
    // Bad calls fail at two stages. Arguments that fit no signature give the overload error, while
    // nil for the component and 1e20 for an integer get past that and are refused with a message
    // of their own.
    panel.lua.expectAll ({
        { "PopupMenu ():show ()", luaError ("No matching overload") },
        { "PopupMenu ():showAt (nil, 20)", luaError ("no component to show the menu at") },
        { "PopupMenu ():addItem (1e20, 'a', true, false)", luaError ("is not an integer") },
        { "PopupMenu ():addItem ('a')", luaError ("No matching overload") },
        { "PopupMenu ():addSubMenu ('a', 'b', true, Image (), false, 0)", luaError ("No matching overload") },
        { "PopupMenu ().show (nil, 20)", luaError ("No matching overload") },
        { "class_info (PopupMenu ()).name, JPopupMenu ~= nil", "PopupMenu, true" },
    });
    EXPECT_TRUE (panel.texts.isEmpty());
}
