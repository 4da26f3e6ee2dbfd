#include "Components/Widgets/ZarvoFileListBox.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/GuiDisplay.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

using namespace ZarvoTest;

namespace
{
/** A panel with the file list box "Files", 300 by 200 without its name label, showing the folder,
    whose clicks and double clicks the methods write down. */
PanelTreeBuilder fileListPanel (const juce::String& root, std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    PanelTreeBuilder builder;
    builder.method ("clicked", "function clicked (mod, file) clicks = (clicks or '') .. mod:getName() .. ' ' .. file:getFullPathName() .. ';' end");
    builder.method ("doubleClicked", "function doubleClicked (mod, file) doubles = (doubles or '') .. file:getFileName() .. ';' end");
    auto box = builder.addModulator ("Files", Ids::uiFileListBox).getChildWithName (Ids::component);
    box.setProperty (Ids::componentRectangle, "0 0 300 200", nullptr);
    box.setProperty (Ids::componentLabelVisible, false, nullptr);
    box.setProperty (Ids::uiFileListCurrentRoot, root, nullptr);
    box.setProperty (Ids::uiFileListFileClicked, "clicked", nullptr);
    box.setProperty (Ids::uiFileListFileDoubleClicked, "doubleClicked", nullptr);

    for (const auto& [property, value] : properties)
        box.setProperty (property, value, nullptr);

    return builder;
}

/** Waits until the tree shows that many rows, each laid out at its place (the tree places its
    items on the message loop after they change). */
bool waitForRows (ZarvoFileListBox& box, int rows)
{
    auto& tree = box.getTree();
    const auto laidOut = [&]
    {
        if (tree.getNumRowsInTree() != rows)
            return false;

        for (int row = 0; row < rows; ++row)
            if (tree.getItemOnRow (row)->getItemPosition (false).getY() != row * tree.getItemHeight())
                return false;

        return true;
    };

    return runMessageLoopUntil (laidOut, 5000);
}

/** A point on the name of the file's row, in the box's coordinates; (-1, -1) when no row shows it. */
juce::Point<int> rowOf (ZarvoFileListBox& box, const juce::File& file)
{
    auto& tree = box.getTree();

    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        if (auto* item = tree.getItemOnRow (row); item->getUniqueName() == file.getFullPathName())
        {
            const auto position = item->getItemPosition (true);
            return box.getLocalPoint (&tree, juce::Point<int> (position.getX() + 40, position.getCentreY()));
        }

    return { -1, -1 };
}

/** True when the box shows the colour at the point. */
bool showsColourAt (ZarvoFileListBox& box, juce::Point<int> point, juce::Colour colour)
{
    runMessageLoopFor (20);
    return isNear (box.createComponentSnapshot (box.getLocalBounds()).getPixelAt (point.x, point.y), colour, 30);
}

/** Sets the access mode of a file where the system has one. */
void setMode (const juce::File& file, int mode)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (file, mode);
   #else
    ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
   #endif
}

/** A folder holding the folder "Patches" with "inner.syx" in it, and the files "a.txt" and "b.syx". */
struct SampleFolder
{
    SampleFolder()
    {
        patches.createDirectory();
        for (const auto& file : { inner, a, b })
            file.replaceWithText ("data");
    }

    ScopedTemporaryFolder temporary;
    juce::File root = temporary.getFolder();
    juce::File patches = root.getChildFile ("Patches"), inner = patches.getChildFile ("inner.syx");
    juce::File a = root.getChildFile ("a.txt"), b = root.getChildFile ("b.syx");
};
} // namespace

TEST (ZarvoFileListBox, AFolderTreeScannedByItsThreadHandsTheChosenFilesToLua)
{
    SampleFolder folder;
    ComponentTestPanel test (fileListPanel (folder.root.getFullPathName()));
    auto& box = test.component<ZarvoFileListBox> ("Files");
    DesktopWindow window (box);
    ASSERT_TRUE (waitForRows (box, 3));

    PeerInput::click (box, rowOf (box, folder.b));

    EXPECT_EQ (luaGlobal (*test.panel, "clicks"), "Files " + folder.b.getFullPathName() + ";");
    EXPECT_EQ (box.getComponentText(), folder.b.getFullPathName());
    EXPECT_TRUE (showsColourAt (box, { 290, rowOf (box, folder.b).y }, juce::Colour (0xff0000ff))) << "the selected row";
    EXPECT_TRUE (showsColourAt (box, { 290, rowOf (box, folder.a).y }, juce::Colours::white));

    // A double click opens the folder, which the thread reads.
    PeerInput::click (box, rowOf (box, folder.patches));
    PeerInput::click (box, rowOf (box, folder.patches));
    EXPECT_EQ (luaGlobal (*test.panel, "doubles"), "Patches;");
    ASSERT_TRUE (waitForRows (box, 4));
    PeerInput::click (box, rowOf (box, folder.inner));
    EXPECT_TRUE (luaGlobal (*test.panel, "clicks").endsWith ("Files " + folder.inner.getFullPathName() + ";"));

    // Scripts reach the selection through the box's own class.
    auto& lua = *test.panel->getLuaManager();
    ASSERT_TRUE (lua.runCode ("box = panel:getModulatorByName ('Files'):getComponent()\n"
                              "seen = box:getNumSelectedFiles() .. ' ' .. box:getSelectedFile (0):getFileName()\n"
                              "box:deselectAllFiles()\nseen = seen .. ' ' .. box:getNumSelectedFiles()\n"
                              "box:refresh()\nbox:scrollToTop()\n"
                              "box:setSelectedFile (File ([[" + folder.a.getFullPathName() + "]]))\nseen = seen .. ' ' .. box:getSelectedFile (0):getFileName()"))
        << lua.getLastError();
    EXPECT_EQ (luaGlobal (*test.panel, "seen"), "1 inner.syx 0 a.txt");

    // The box never drives its modulator.
    box.setComponentValue (0, true);
    EXPECT_EQ (box.getComponentText(), folder.a.getFullPathName());
    EXPECT_EQ (box.getComponentValue(), 1.0);
    EXPECT_EQ (box.getComponentMaxValue(), 3.0);
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoFileListBox, TheOutlineInsetsTheTreeAndARelativeRootShowsTheDocumentsFolder)
{
    SampleFolder folder;
    ComponentTestPanel test (fileListPanel (folder.root.getFullPathName(), { { Ids::uiFileListBoxOutline, 3 },
                                                                             { Ids::uiFileListBoxOutlineColour, "0xffff0000" },
                                                                             { Ids::uiFileListBoxBgColour, "0xff00ff00" } }));
    auto& box = test.component<ZarvoFileListBox> ("Files");
    ASSERT_TRUE (waitForRows (box, 3));

    EXPECT_EQ (box.getTree().getViewport()->getBounds(), juce::Rectangle<int> (3, 3, 294, 194));
    EXPECT_TRUE (showsColourAt (box, { 1, 190 }, juce::Colours::red));
    EXPECT_TRUE (showsColourAt (box, { 150, 190 }, juce::Colour (0xff00ff00)));

    for (const auto* root : { "relative/folder", "" })
    {
        SCOPED_TRACE (root);
        box.getObjectTree().setProperty (Ids::uiFileListCurrentRoot, root, nullptr);
        EXPECT_EQ (box.getDirectoryList().getDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
        EXPECT_EQ (box.getObjectTree()[Ids::uiFileListCurrentRoot].toString(), root);
    }
}

TEST (ZarvoFileListBox, AFolderThatCannotBeReadShowsNoEntriesAndSaysWhy)
{
    SampleFolder folder;
    ComponentTestPanel test (fileListPanel (folder.root.getFullPathName()));
    auto& box = test.component<ZarvoFileListBox> ("Files");
    ASSERT_TRUE (waitForRows (box, 3));

    const auto closed = folder.root.getChildFile ("Closed");
    closed.createDirectory();
    closed.getChildFile ("hidden.txt").replaceWithText ("data");
    setMode (closed, 0);

    for (const auto& root : { folder.root.getChildFile ("missing"), folder.a, closed })
    {
        SCOPED_TRACE (root.getFullPathName());

        // A user who may read everything (or a system without access modes) reads even a
        // folder that lets nobody in.
        if (root == closed && closed.hasReadAccess())
            continue;

        box.getObjectTree().setProperty (Ids::uiFileListCurrentRoot, root.getFullPathName(), nullptr);
        runMessageLoopFor (200);
        EXPECT_EQ (box.getTree().getNumRowsInTree(), 0);
        EXPECT_EQ (box.getComponentText(), "");
        EXPECT_TRUE (test.manager.capture.getTexts (LogWarn).joinIntoString ("\n")
                         .contains ("ZarvoFileListBox: the folder " + root.getFullPathName() + " cannot be read, so Files shows no entries"));
    }

    box.getObjectTree().setProperty (Ids::uiFileListCurrentRoot, folder.patches.getFullPathName(), nullptr);
    EXPECT_TRUE (waitForRows (box, 1));
    setMode (closed, 0755);
}

// Closing a panel waits for its box's scan: the thread is stopped only after the list and the
// tree are gone, and no change message reaches a deleted tree.
TEST (ZarvoFileListBoxStress, PanelsCloseWhileTheirFoldersAreScanned)
{
    ensureGuiDisplay();
    ScopedTemporaryFolder folder;

    for (int i = 0; i < 1500; ++i)
        folder.getFolder().getChildFile ("file" + juce::String (i) + ".txt").create();

    for (int i = 0; i < 20; ++i)
        folder.getFolder().getChildFile ("folder" + juce::String (i)).createDirectory();

    HeadlessManager manager;
    const auto panelTree = fileListPanel (folder.getFolder().getFullPathName()).tree;

    for (int round = 0; round < 12; ++round)
    {
        auto* panel = manager->addPanel (panelTree.createCopy(), true);
        auto& box = *dynamic_cast<ZarvoFileListBox*> (panel->getModulatorByName ("Files")->getComponent());

        if (round % 2 == 1)
            box.getObjectTree().setProperty (Ids::uiFileListCurrentRoot, folder.getFolder().getParentDirectory().getFullPathName(), nullptr);

        runMessageLoopFor (round % 4);
        manager->closePanel (panel);
    }

    runMessageLoopFor (50);
}
