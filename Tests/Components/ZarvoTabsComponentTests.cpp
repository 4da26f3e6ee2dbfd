#include "Components/Groups/ZarvoTabsComponent.h"
#include "Components/Groups/ZarvoTabsContentComponent.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** The tabs "Pages" at (300, 40, 360, 300) with the tabs A to D, each holding the label of its
    name in lower case ("a" on A and so on), the label X on the canvas and the Lua method
    "tabChanged", which records the tab index it is given in the global "shownTab". */
PanelTreeBuilder tabsPanel()
{
    PanelTreeBuilder builder;
    builder.method ("tabChanged", "function tabChanged(modulator, index) shownTab = modulator:getName() .. ' ' .. index end");
    auto tabs = builder.addModulator ("Pages", Ids::uiTabs).getChildWithName (Ids::component);
    tabs.setProperty (Ids::componentRectangle, "300 40 360 300", nullptr);
    tabs.setProperty (Ids::componentLabelVisible, false, nullptr);
    tabs.setProperty (Ids::uiTabsCurrentTabChanged, "tabChanged", nullptr);
    const juce::StringArray names { "A", "B", "C", "D" };

    for (int i = 0; i < names.size(); ++i)
    {
        juce::ValueTree tab (Ids::uiTabsTab);
        tab.setProperty (Ids::uiTabsTabIndex, i, nullptr);
        tab.setProperty (Ids::uiTabsTabName, names[i], nullptr);
        tabs.appendChild (tab, nullptr);

        auto member = addLabel (builder, names[i].toLowerCase(), { 10 + 10 * i, 10, 64, 32 }).getChildWithName (Ids::component);
        member.setProperty (Ids::componentTabName, "Pages", nullptr);
        member.setProperty (Ids::componentTabId, i, nullptr);
        member.setProperty (Ids::componentGroupped, true, nullptr);
    }

    addLabel (builder, "X", { 20, 20, 64, 32 });
    return builder;
}

ZarvoTabsComponent& tabsOf (CanvasTestEditor& e)
{
    return *dynamic_cast<ZarvoTabsComponent*> (e.component ("Pages"));
}

/** The tab index whose page holds the component; -1 when none does. */
int tabOf (CanvasTestEditor& e, const juce::String& name)
{
    auto& tabs = tabsOf (e);

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (e.component (name) != nullptr && e.component (name)->getParentComponent() == tabs.getPage (i))
            return i;

    return -1;
}

juce::StringArray captions (CanvasTestEditor& e)
{
    return tabsOf (e).getOwnedTabs().getTabNames();
}

/** Removes a tab as the user does: the remove action, the tab chosen from the menu, then OK. */
void removeTab (CanvasTestEditor& e, int menuItem)
{
    e.answerMenu = [menuItem] (const juce::PopupMenu&) { return menuItem; };
    tabsOf (e).setProperty (Ids::uiTabsRemoveTab, true, false);
    e.settle();
}
} // namespace

TEST (ZarvoTabsComponent, PagesComeBackWithTheirMembersAndRemovingTabsRenumbersTheRest)
{
    CanvasTestEditor e (tabsPanel());
    ASSERT_EQ (captions (e), juce::StringArray ({ "A", "B", "C", "D" }));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (tabOf (e, juce::String::charToString ((juce::juce_wchar) ('a' + i))), i);

    // B goes with its label; C and D move down one place, their members with them.
    removeTab (e, 2);
    ASSERT_EQ (e.questions.size(), 1);
    EXPECT_TRUE (e.questions[0].startsWith ("Removing tab: Are you sure you want to remove this tab?"));
    EXPECT_EQ (captions (e), juce::StringArray ({ "A", "C", "D" }));
    EXPECT_EQ (e.component ("b"), nullptr);
    EXPECT_EQ (e.panel->getModulatorByName ("b"), nullptr);
    EXPECT_EQ ((int) e.component ("d")->getProperty (Ids::componentTabId), 2);
    EXPECT_EQ ((int) tabsOf (e).getPage (2)->getTabTree()[Ids::uiTabsTabIndex], 2);

    // The second tab is now C: it goes, and D with its label stays.
    removeTab (e, 2);
    EXPECT_EQ (captions (e), juce::StringArray ({ "A", "D" }));
    EXPECT_EQ (e.component ("c"), nullptr);
    ASSERT_NE (e.component ("d"), nullptr);
    EXPECT_EQ (tabOf (e, "d"), 1);
    EXPECT_EQ ((int) e.component ("d")->getProperty (Ids::componentTabId), 1);

    // Cancelling the question removes nothing.
    e.answerOkCancel = false;
    removeTab (e, 1);
    EXPECT_EQ (captions (e), juce::StringArray ({ "A", "D" }));
    EXPECT_FALSE ((bool) tabsOf (e).getProperty (Ids::uiTabsRemoveTab));
}

TEST (ZarvoTabsComponent, AddedTabsAlwaysHaveAButtonForTheirPage)
{
    CanvasTestEditor e (tabsPanel());
    auto& tabs = tabsOf (e);

    tabs.setProperty (Ids::uiTabsAddTab, true, false);
    EXPECT_FALSE ((bool) tabs.getProperty (Ids::uiTabsAddTab));
    ASSERT_EQ (tabs.getNumTabs(), 5);
    EXPECT_EQ (captions (e)[4], "Tab 4");
    EXPECT_EQ (tabs.getPage (4)->getTabTree()[Ids::uiTabsTabContentBackgroundColour].toString(), "ffffff00");

    // A tab whose name is empty still gets its button, under its default caption.
    juce::ValueTree unnamed (Ids::uiTabsTab);
    unnamed.setProperty (Ids::uiTabsTabName, "", nullptr);
    tabs.getObjectTree().appendChild (unnamed, nullptr);
    ASSERT_EQ (tabs.getNumTabs(), 6);
    EXPECT_EQ (tabs.getOwnedTabs().getTabbedButtonBar().getNumTabs(), 6);
    EXPECT_EQ (captions (e)[5], "Tab 5");
    EXPECT_NE (tabs.getPage (5), nullptr);
}

TEST (ZarvoTabsComponent, AClickedTabReachesLuaAndADroppedSelectionJoinsTheCurrentTab)
{
    CanvasTestEditor e (tabsPanel());
    auto& tabs = tabsOf (e);
    const auto valueBefore = e.panel->getModulatorByName ("Pages")->getModulatorValue();

    // Outside edit mode a click on the third tab's button shows it and tells Lua.
    e.editor->setProperty (Ids::uiPanelEditMode, false);
    e.settle();
    auto* button = tabs.getOwnedTabs().getTabbedButtonBar().getTabButton (2);
    PeerInput::click (e.canvas(), e.canvas().getLocalArea (button->getParentComponent(), button->getBounds()).getCentre());
    e.settle();
    EXPECT_EQ (tabs.getOwnedTabs().getCurrentTabIndex(), 2);
    EXPECT_EQ ((int) tabs.getProperty (Ids::uiTabsCurrentTab), 2);
    EXPECT_EQ (e.panel->getModulatorByName ("Pages")->getModulatorValue(), valueBefore) << "a click only shows the tab";
    ASSERT_TRUE (e.panel->getLuaManager()->runCode ("assert(shownTab == 'Pages 2', tostring(shownTab))"));

    // In edit mode, X dragged onto the page joins the tab shown.
    e.editor->setProperty (Ids::uiPanelEditMode, true);
    e.settle();
    e.selectByMouse ({ "X" });
    e.drag (e.boundsOf ("X").getCentre(), e.boundsOf ("Pages").getCentre());

    EXPECT_EQ (tabOf (e, "X"), 2);
    EXPECT_EQ (e.component ("X")->getProperty (Ids::componentTabName).toString(), "Pages");
    EXPECT_EQ ((int) e.component ("X")->getProperty (Ids::componentTabId), 2);
    EXPECT_TRUE ((bool) e.component ("X")->getProperty (Ids::componentGroupped));

    // Renaming the tabs' modulator renames the members' tabs.
    e.panel->getModulatorByName ("Pages")->setProperty (Ids::name, "Sheets", true);
    EXPECT_EQ (e.component ("X")->getProperty (Ids::componentTabName).toString(), "Sheets");
    EXPECT_EQ (e.component ("a")->getProperty (Ids::componentTabName).toString(), "Sheets");
}

TEST (ZarvoTabsComponent, AnImageResizedOnAHiddenTabKeepsItsNewSizeInTheSavedFile)
{
    auto builder = tabsPanel();
    auto image = builder.addModulator ("Pic", Ids::uiImage).getChildWithName (Ids::component);
    image.setProperty (Ids::componentRectangle, "10 10 64 64", nullptr);
    image.setProperty (Ids::componentTabName, "Pages", nullptr);
    image.setProperty (Ids::componentTabId, 3, nullptr);
    image.setProperty (Ids::componentGroupped, true, nullptr);
    CanvasTestEditor e (builder);
    ASSERT_EQ (tabOf (e, "Pic"), 3);
    ASSERT_EQ (tabsOf (e).getOwnedTabs().getCurrentTabIndex(), 0);
    ASSERT_FALSE (e.component ("Pic")->isShowing());

    ASSERT_TRUE (e.panel->getLuaManager()->runCode ("panel:getComponent('Pic'):setBounds(20, 30, 100, 50)"));

    ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("tabs.panel");
    ASSERT_TRUE (file.replaceWithText ("old contents"));
    e.panel->setProperty (Ids::panelFilePath, file.getFullPathName(), false);
    ASSERT_TRUE (e.panel->getFileOperations().savePanel().wasOk());
    juce::ValueTree saved;
    ASSERT_TRUE (ZarvoPanelFile::open (file, saved).wasOk());
    const auto component = saved.getChildWithProperty (Ids::name, "Pic").getChildWithName (Ids::component);
    EXPECT_EQ (juce::Rectangle<int>::fromString (component[Ids::componentRectangle].toString()), juce::Rectangle<int> (20, 30, 100, 50));
}
