#include "MethodEditor/ZarvoValueTreeEditorItem.h"
#include "MethodEditor/ZarvoValueTreeEditorLookProvider.h"
#include "MethodEditor/ZarvoValueTreeEditorTree.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/HeadlessManager.h"
#include "Support/PanelTrees.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;

// The base answers throughout, but for letting the rows be renamed when asked; rebuilding is
// all its owner adds.
struct PlainProvider final : ZarvoValueTreeEditorLookProvider
{
    void handleAsyncUpdate() override                    { ++rebuilds; }
    bool canBeRenamed (const juce::ValueTree&) override  { return renamable; }
    int rebuilds = 0;
    bool renamable = false;
};
} // namespace

TEST (ZarvoValueTreeEditor, TheBaseAnswersNameSizeAndDescribeRowsAndF2AsksOnlyForOneRenamableRow)
{
    ZarvoTest::HeadlessManager manager;
    auto* panel = manager->addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree, true);
    ASSERT_NE (panel, nullptr);
    juce::StringArray asked;
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.askForText = [&asked] (const ZarvoUserInterface::TextInputRequest& request)
    {
        asked.add (request.title);
        return ZarvoUserInterface::TextInputAnswer { "new", true };
    };
    manager->getUserInterface().setDialogs (dialogs);

    juce::ValueTree root ("root");
    root.appendChild (juce::ValueTree ("a"), nullptr);
    root.appendChild (juce::ValueTree ("aVeryLongTypeNameThatNeedsMoreThanTheNarrowestRow"), nullptr);

    PlainProvider provider;
    ZarvoValueTreeEditorTree tree ("tree", *panel);
    tree.setMultiSelectEnabled (true);
    tree.setSize (600, 300);
    ZarvoValueTreeEditorItem rootItem (provider, root, Ids::name);
    tree.setRootItem (&rootItem);
    rootItem.setOpen (true);
    ZarvoTest::DesktopWindow shown (tree);

    ASSERT_EQ (rootItem.getNumSubItems(), 2);
    auto* shortRow = rootItem.getSubItem (0);
    auto* longRow = rootItem.getSubItem (1);
    EXPECT_TRUE (rootItem.mightContainSubItems());
    EXPECT_FALSE (shortRow->mightContainSubItems());
    EXPECT_EQ (shortRow->getUniqueName(), "a");
    EXPECT_EQ (shortRow->getItemWidth(), 128);
    const auto longWidth = (int) std::ceil (juce::Font (16.0f).getStringWidthFloat (longRow->getUniqueName())) + 48;
    EXPECT_EQ (longRow->getItemWidth(), longWidth);
    EXPECT_EQ (shortRow->getItemHeight(), 32);

    // One row of a base provider is not renamed.
    shortRow->setSelected (true, true);
    tree.grabKeyboardFocus();
    PeerInput::key (tree, juce::KeyPress (juce::KeyPress::F2Key));
    runMessageLoopFor (20);
    EXPECT_TRUE (asked.isEmpty());

    // Renamable rows: two selected ones are described by their type names and F2 asks nothing;
    // one asks once, and the base refuses the name but the tree is rebuilt.
    provider.renamable = true;
    longRow->setSelected (true, false);
    EXPECT_EQ (shortRow->getDragSourceDescription().toString(), "a;aVeryLongTypeNameThatNeedsMoreThanTheNarrowestRow;");
    PeerInput::key (tree, juce::KeyPress (juce::KeyPress::F2Key));
    runMessageLoopFor (20);
    EXPECT_TRUE (asked.isEmpty());
    shortRow->setSelected (true, true);
    PeerInput::key (tree, juce::KeyPress (juce::KeyPress::F2Key));
    runMessageLoopFor (20);
    EXPECT_EQ (asked, juce::StringArray ({ "Rename item" }));
    EXPECT_FALSE (root.getChild (0).hasProperty (Ids::name));
    EXPECT_EQ (provider.rebuilds, 1);

    // Closing a branch deletes its rows; opening makes them anew.
    rootItem.setOpen (false);
    EXPECT_EQ (rootItem.getNumSubItems(), 0);
    rootItem.setOpen (true);
    EXPECT_EQ (rootItem.getNumSubItems(), 2);
    tree.setRootItem (nullptr);
}
