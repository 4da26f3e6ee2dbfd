/*
 * Drives the modulator list window as a user would, with clicks, keys and menu picks, and checks
 * the effect on the panel, its canvas, its undo history and the exported files. A fixture builds a
 * panel tree of labels, loads it into an editor session and replaces the dialogs with recorders.
 * Its open() must succeed before a test touches the table, the menus or the tree, because that
 * call fills the window and list pointers. After most input the tests run the message loop
 * briefly, so that posted work is done before they read a result. Several tests compare the shown
 * rows with the panel's own modulators, as the two orders differ once the list is sorted.
 */
#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Lists/ZarvoModulatorTreeViewItem.h"
#include "Editor/Lists/ZarvoPanelModulatorList.h"
#include "Editor/Lists/ZarvoPanelModulatorListTree.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Support/CanvasTestEditor.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoChildWindowContainer.h"
#include "Windows/ZarvoPanelWindowManager.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::EditorSession;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

/** The log lines at a level while it lives. */
struct LogLines final : private ZarvoLog::Listener
{
    // Registers for as long as the object lives. Declare it after the fixture whose log it
    // follows, so that it is destroyed, and unregistered, while that log still exists.
    explicit LogLines (ZarvoLog& logToFollow) : log (logToFollow)  { log.addListener (this); }
    ~LogLines() override                                           { log.removeListener (this); }

    // Level and text are joined with a space, so a test looks for the whole line, such as "1 XML
    // is invalid, can't use it".
    void messageLogged (ZarvoLogMessage message) override          { lines.add (juce::String (message.level) + " " + message.text); }

    // Not owned: the log has to outlive this object, since the destructor calls it.
    ZarvoLog& log;
    juce::StringArray lines;
};

/** The program's editor with a panel of labels and its modulator list, opened from the Panel
    menu; the list's files open through the dialogs, which record them. */
struct ModulatorListWindow
{
    // Each label becomes one modulator, in the order given. The optional prepare callback runs
    // after the labels are in the tree and before the panel is made from it, so it can set panel
    // properties or add further modulators.
    explicit ModulatorListWindow (const juce::StringArray& labels, std::function<void (ZarvoTest::PanelTreeBuilder&)> prepare = {})
    {
        ZarvoUserInterface::Dialogs dialogs;
        // The callback captures this, so the fixture must stay where it was constructed. Returning
        // true reports the file as opened without starting another program.
        dialogs.openUrl = [this] (const juce::URL& url) { opened.add (url.toString (false)); return true; };
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        {
            // Title and text are kept in one string, which lets a test check for a title with a
            // prefix such as "WARNING: ".
            messages.add (title + ": " + message);
        };
        session.setDialogs (dialogs);

        ZarvoTest::PanelTreeBuilder builder ("Synth");
        int x = 0;

        // x grows before it is used, so the labels start at 70, 140, 210 and so on. At 60 wide
        // they leave gaps of 10 and never overlap.
        for (const auto& name : labels)
            ZarvoTest::addLabel (builder, name, { x += 70, 20, 60, 30 });

        if (prepare)
            prepare (builder);

        panel = session.manager().addPanel (builder.tree, true);
        session.openEditor();
        windows = dynamic_cast<ZarvoPanelWindowManager*> (panel->getPanelWindowManager());
    }

    // Returns false at once if the menu item can't be picked. It may be called again after the
    // window was closed, and then points window and list at the new one.
    bool open()
    {
        if (! session.pickMenuItem (3, { "Modulator list" }))
            return false;

        window = windows->getWindow (ZarvoPanelWindowManager::modulatorList, false);
        list = window != nullptr ? dynamic_cast<ZarvoPanelModulatorList*> (window->getContent()) : nullptr;
        // Gives the new window time to appear; the check for isShowing() below depends on it.
        runMessageLoopFor (50);
        return list != nullptr && window->isShowing();
    }

    // Dereferences list, which is null until open() has succeeded.
    juce::TableListBox& table() const  { return list->getTable(); }

    ZarvoPanelEditor& editor() const   { return *ZarvoPanelEditor::findEditorOf (*panel); }

    // Picks from the list window's own menu bar, not from the editor's. The menu number counts
    // from the left, starting at 0, and a path with two entries goes through a submenu, as in
    // "Visible columns" and then a property. Without a menu bar in the container the result is
    // false.
    bool pick (int menu, const juce::StringArray& path)
    {
        auto& container = *dynamic_cast<ZarvoChildWindowContainer*> (window->getContentComponent());

        for (auto* child : container.getChildren())
            if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
                return EditorSession::pickMenuItem (*bar, menu, path);

        return false;
    }

    /** The texts of a column, top row first. */
    juce::String column (const juce::String& property) const
    {
        // Column ids are the property index plus one, because a JUCE table header does not accept
        // 0 as an id.
        const auto id = ZarvoPanelModulatorList::getPropertyIndex (property) + 1;
        juce::StringArray texts;

        // A cell without a component, such as one scrolled out of view, gives null and is skipped.
        // The text can therefore hold fewer entries than the table has rows.
        for (int row = 0; row < table().getNumRows(); ++row)
            if (auto* label = dynamic_cast<juce::Label*> (table().getCellComponent (id, row)))
                texts.add (label->getText());

        return texts.joinIntoString (" ");
    }

    /** Clicks the cell of the name column in that row, with the keys given. */
    void clickName (int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* cell = table().getCellComponent (ZarvoPanelModulatorList::getPropertyIndex ("name") + 1, row);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_NE (cell, nullptr);
        PeerInput::click (*cell, cell->getLocalBounds().getCentre(), mods);
        runMessageLoopFor (30);
    }

    /** Clicks the header of the property's column. */
    void clickHeader (const juce::String& property)
    {
        auto& header = table().getHeader();
        // The true counts visible columns only, which is also how getColumnPosition() reads its
        // index. Counting hidden columns as well would move the click to a wrong header.
        const auto area = header.getColumnPosition (header.getIndexOfColumnId (ZarvoPanelModulatorList::getPropertyIndex (property) + 1, true));
        PeerInput::click (header, area.getCentre());
        runMessageLoopFor (30);
    }

    // Names in the order of the selection's own array; comparing two StringArrays takes that order
    // into account.
    juce::StringArray selectedOnCanvas() const
    {
        juce::StringArray names;

        for (auto* component : editor().getSelection()->getItemArray())
            names.add (component->getOwner().getName());

        return names;
    }

    // The panel's own order, whatever sorting the table shows.
    juce::StringArray modulatorNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < panel->getNumModulators(); ++i)
            names.add (panel->getModulatorByIndex (i)->getName());

        return names;
    }

    EditorSession session;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelWindowManager* windows = nullptr;
    // Raw pointers that open() sets. Once the window is closed they must not be used until open()
    // has run again.
    ZarvoChildWindow* window = nullptr;
    ZarvoPanelModulatorList* list = nullptr;
    juce::StringArray opened, messages;
};

// Writes a column layout in the form a JUCE table header stores, with no sorted column. The ids go
// in unchecked, so a test can pass duplicates and ids that belong to no property.
juce::String layoutWith (std::initializer_list<int> ids)
{
    juce::String text ("<TABLELAYOUT sortedCol=\"0\" sortForwards=\"1\">");

    for (const auto id : ids)
        text << "<COLUMN id=\"" << id << "\" visible=\"1\" width=\"70\"/>";

    return text + "</TABLELAYOUT>";
}
} // namespace

TEST (ZarvoPanelModulatorList, RowsSelectTheirComponentsOnTheCanvasAndTheHeaderSortsThemNaturallyOrAsNumbers)
{
    ModulatorListWindow test ({ "10", "abc", "9" });
    ASSERT_TRUE (test.open());
    EXPECT_EQ (test.window->getName(), juce::String ("Synth/Panel modulator list"));
    EXPECT_EQ (test.column ("name"), juce::String ("10 abc 9"));
    EXPECT_EQ (test.table().getHeader().getColumnName (test.table().getHeader().getColumnIdOfIndex (0, false)), juce::String ("name"));
    EXPECT_EQ (test.table().getHeader().getNumColumns (true), 13);

    // A click on a cell selects its row and the row's component; Ctrl adds the next one.
    test.clickName (0);
    EXPECT_EQ (test.selectedOnCanvas(), juce::StringArray ({ "10" }));
    // JUCE's commandModifier stands for Ctrl on Windows and Linux and for Cmd on macOS. Row 2 is
    // "9", as nothing has been sorted yet.
    test.clickName (2, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    EXPECT_EQ (test.selectedOnCanvas(), juce::StringArray ({ "10", "9" }));

    // The canvas does not lead the list: deselecting there leaves the rows.
    test.editor().getSelection()->deselectAll();
    EXPECT_EQ (test.table().getNumSelectedRows(), 2);

    // Natural order puts 9 before 10; the numeric option reads "abc" as 0.
    test.clickHeader ("name");
    EXPECT_EQ (test.column ("name"), juce::String ("9 10 abc"));
    // The click on the header also stores the layout, sorted column included, in the panel.
    EXPECT_TRUE (test.panel->getProperty (Ids::panelModulatorListColumns).toString().contains ("sortedCol=\"" + juce::String (ZarvoPanelModulatorList::getPropertyIndex ("name") + 1)));

    ASSERT_TRUE (test.pick (2, { "Sort using simple numeric comparison" }));
    EXPECT_FALSE ((bool) test.panel->getProperty (Ids::panelModulatorListSortOption));
    // The list is already sorted forwards by name, so the first click turns it backwards and the
    // second forwards again. With "abc" read as 0 the order is then 0, 9, 10.
    test.clickHeader ("name");
    test.clickHeader ("name");
    EXPECT_EQ (test.column ("name"), juce::String ("abc 9 10"));

    // "Refresh view" goes back to the panel's order.
    ASSERT_TRUE (test.pick (2, { "Refresh view" }));
    EXPECT_EQ (test.column ("name"), juce::String ("10 abc 9"));

    // "Make selected visible on canvas" brings a component that has no size back to the corner.
    auto* lost = dynamic_cast<juce::Component*> (test.panel->getModulatorByName ("abc")->getComponent());
    // A width and height of 0 make the label invisible even at a position inside the canvas. The
    // command has to change both its size and its place.
    lost->setBounds (300, 200, 0, 0);
    // Row 1 is "abc" only because the refresh above restored the panel's order; in the numeric
    // order it would be row 0.
    test.clickName (1);
    ASSERT_TRUE (test.pick (1, { "Make selected visible on canvas" }));
    EXPECT_EQ (lost->getBounds(), juce::Rectangle<int> (0, 0, 32, 32));
}

TEST (ZarvoPanelModulatorList, DeletingRowsOfASortedListRemovesExactlyTheirModulatorsAndTheListFollowsThePanel)
{
    ModulatorListWindow test ({ "d", "b", "c", "a" });
    ASSERT_TRUE (test.open());
    test.clickHeader ("name");
    ASSERT_EQ (test.column ("name"), juce::String ("a b c d"));

    // In the sorted list rows 0 and 2 are "a" and "c", which sit at 3 and 2 in the panel. Taking
    // row numbers for panel positions would delete "d" and "c" instead, and leave "b" and "a".
    test.clickName (0);
    test.clickName (2, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    ASSERT_TRUE (test.pick (1, { "Delete selected" }));
    runMessageLoopFor (50);
    EXPECT_EQ (test.modulatorNames(), juce::StringArray ({ "d", "b" }));
    // The remaining rows appear as "d b", so the list has gone back to the panel's order after the
    // delete.
    EXPECT_EQ (test.column ("name"), juce::String ("d b"));

    // One delete is one undo step; undoing it brings both back, and the list follows.
    test.panel->getUndoManager()->undo();
    runMessageLoopFor (50);
    // Only the number is checked after the undo, not the order in which the modulators come back.
    EXPECT_EQ (test.modulatorNames().size(), 4);
    EXPECT_EQ (test.table().getNumRows(), 4);

    // A modulator removed on the canvas leaves the list at once.
    auto* component = dynamic_cast<ZarvoComponent*> (test.panel->getModulatorByName ("b")->getComponent());
    test.editor().getCanvas().removeComponent (component, true);
    runMessageLoopFor (30);
    // Looking for the single letter works because none of the other names, "a", "c" and "d",
    // contains it.
    EXPECT_FALSE (test.column ("name").contains ("b"));
    EXPECT_EQ (test.table().getNumRows(), 3);
}

TEST (ZarvoPanelModulatorList, ACellEditsItsPropertyWithoutUndoAndTheColumnsMenuAddsAndRemovesColumns)
{
    ModulatorListWindow test ({ "A" });
    ASSERT_TRUE (test.open());
    auto* undo = test.panel->getUndoManager();
    const auto steps = undo->getUndoDescriptions().size();

    auto* cell = dynamic_cast<juce::Label*> (test.table().getCellComponent (ZarvoPanelModulatorList::getPropertyIndex ("name") + 1, 0));
    ASSERT_NE (cell, nullptr);
    // Two clicks on the same spot open the cell's text editor.
    PeerInput::click (*cell, { 20, 8 });
    PeerInput::click (*cell, { 20, 8 });
    runMessageLoopFor (50);
    auto* editor = cell->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The typed text has to replace the old name; without the selection it would be added to "A".
    editor->selectAll();

    for (const auto character : juce::String ("Cutoff"))
        PeerInput::key (*editor, juce::KeyPress (0, {}, character));

    // Return commits the edit; until then the modulator keeps its old name.
    PeerInput::key (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (30);
    // Fetched by index, since the rename means that "A" would no longer find it.
    EXPECT_EQ (test.panel->getModulatorByIndex (0)->getName(), juce::String ("Cutoff"));
    EXPECT_EQ (undo->getUndoDescriptions().size(), steps);

    // "Visible columns" removes a shown column and adds it back at the end, 60 wide, storing
    // the layout each time.
    const auto valueId = ZarvoPanelModulatorList::getPropertyIndex ("modulatorValue") + 1;
    auto& header = test.table().getHeader();
    ASSERT_TRUE (test.pick (2, { "Visible columns", "modulatorValue" }));
    // The header returns -1 for an unknown id. As hidden columns are counted here too, this shows
    // that the column is gone and not just hidden.
    EXPECT_LT (header.getIndexOfColumnId (valueId, false), 0);
    // The closing quote belongs to the search text: without it, id 1 would also match id 12.
    EXPECT_FALSE (test.panel->getProperty (Ids::panelModulatorListColumns).toString().contains ("id=\"" + juce::String (valueId) + "\""));
    ASSERT_TRUE (test.pick (2, { "Visible columns", "modulatorValue" }));
    EXPECT_EQ (header.getIndexOfColumnId (valueId, false), header.getNumColumns (false) - 1);
    // Kept as the reference for the reset below: the value column is last in it, while the default
    // layout has it second.
    const auto stored = test.panel->getProperty (Ids::panelModulatorListColumns).toString();

    // "Reset columns to default" does not store; the next window shows the stored layout.
    ASSERT_TRUE (test.pick (2, { "Reset columns to default" }));
    EXPECT_EQ (header.getColumnIdOfIndex (1, false), valueId);
    ASSERT_TRUE (test.pick (0, { "Close" }));
    EXPECT_FALSE (test.windows->isCreated (ZarvoPanelWindowManager::modulatorList));
    ASSERT_TRUE (test.open());
    // Unchanged after the reset and the close, so neither of them wrote to the property.
    EXPECT_EQ (test.panel->getProperty (Ids::panelModulatorListColumns).toString(), stored);
    // Asks for the header again, because the reference taken above belonged to the window that was
    // closed.
    EXPECT_EQ (test.table().getHeader().getColumnIdOfIndex (test.table().getHeader().getNumColumns (false) - 1, false), valueId);
}

TEST (ZarvoPanelModulatorList, AStoredLayoutKeepsOnlyTheColumnsOfDefinedPropertiesOnce)
{
    const auto nameId = ZarvoPanelModulatorList::getPropertyIndex ("name") + 1;
    const auto valueId = ZarvoPanelModulatorList::getPropertyIndex ("modulatorValue") + 1;

    struct Case
    {
        juce::String layout;
        // The ids expected in the header, in display order.
        juce::Array<int> shown;
    };

    // In the second case 0, -4 and 100000 match no property and the name column comes twice, which
    // leaves one name column and the value column. Well-formed XML with another tag, and text that
    // is no XML at all, both give an empty header and not the default columns.
    const Case cases[] = {
        { layoutWith ({ nameId, valueId }), { nameId, valueId } },
        { layoutWith ({ nameId, 0, -4, 100000, nameId, valueId }), { nameId, valueId } },
        { "<OTHER/>", {} },
        { "not xml", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        // A new fixture for each case, because the layout has to be in the panel's tree before the
        // panel is created and its list opened.
        ModulatorListWindow test ({ "A" }, [&] (ZarvoTest::PanelTreeBuilder& b) { b.property (Ids::panelModulatorListColumns, c.layout); });
        ASSERT_TRUE (test.open());
        auto& header = test.table().getHeader();
        juce::Array<int> shown;

        for (int i = 0; i < header.getNumColumns (false); ++i)
            shown.add (header.getColumnIdOfIndex (i, false));

        EXPECT_EQ (shown, c.shown);
    }
}

TEST (ZarvoPanelModulatorList, ExportsWriteTheRowsAsHtmlCsvAndXmlUnderAPlainNameAndAFailedWriteIsReported)
{
    const auto nameId = ZarvoPanelModulatorList::getPropertyIndex ("name") + 1;
    const auto typeId = ZarvoPanelModulatorList::getPropertyIndex ("uiType") + 1;
    const auto channelId = ZarvoPanelModulatorList::getPropertyIndex ("midiMessageChannel") + 1;
    // The files land in the shared temporary folder: a name of this process's own keeps a run
    // beside it (the shuffled run) from writing or blocking the same files.
    const auto key = "k3y" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    ModulatorListWindow test ({ "a<b", "\"q\"" }, [&] (ZarvoTest::PanelTreeBuilder& b)
    {
        // Added after the two labels, so it is the third row in each export, and the only one with
        // a MIDI channel.
        b.ccModulator ("Cut \"off\"", 74, 5);
        // The characters &, < and > have to come out escaped in the title of the HTML page.
        b.property (Ids::name, "R&D <1>");
        // The dots and slashes must not reach the file name: "../x/" plus the key becomes "x" plus
        // the key, directly in the temporary folder.
        b.property (Ids::panelUID, "../x/" + key);
        b.property (Ids::panelModulatorListCsvDelimiter, ";");
        // Limits the exports to three columns, written in the order of the header.
        b.property (Ids::panelModulatorListColumns, layoutWith ({ nameId, typeId, channelId }));
    });
    ASSERT_TRUE (test.open());

    struct Case
    {
        const char* item;
        const char* extension;
        juce::String expected;
    };

    // The whole file is compared, line ends included, and these are CR LF in all three formats.
    // Labels have no channel, so their third field stays empty but is still written.
    const Case cases[] = {
        { "Export as HTML", "html",
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n<HTML>\r\n\t<HEAD>\r\n\t\t<TITLE>\r\n"
          "\t\t\tModulator list for R&amp;D &lt;1&gt;\r\n\t\t</TITLE>\r\n\t</HEAD>\r\n\r\n<BODY>\r\n<table>\r\n\t<tr>\r\n"
          "\t\t<th>name</th>\r\n\t\t<th>uiType</th>\r\n\t\t<th>midiMessageChannel</th>\r\n\t</tr>\r\n"
          "\t<tr>\r\n\t\t<td>a&lt;b</td>\r\n\t\t<td>uiLabel</td>\r\n\t\t<td></td>\r\n\t</tr>\r\n"
          "\t<tr>\r\n\t\t<td>\"q\"</td>\r\n\t\t<td>uiLabel</td>\r\n\t\t<td></td>\r\n\t</tr>\r\n"
          "\t<tr>\r\n\t\t<td>Cut \"off\"</td>\r\n\t\t<td>uiSlider</td>\r\n\t\t<td>1</td>\r\n\t</tr>\r\n</table>\r\n\r\n</BODY>" },
        { "Export as CSV", "txt",
          "\"name\";\"uiType\";\"midiMessageChannel\"\r\n\"a<b\";\"uiLabel\";\"\";\r\n\"q\";\"uiLabel\";\"\";\r\n\"Cut \"off\";\"uiSlider\";\"1\";\r\n" },
        { "Export as XML", "xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<zarvoModulatorList>\r\n"
          "  <zarvoModulator name=\"a&lt;b\" uiType=\"uiLabel\" midiMessageChannel=\"\"/>\r\n"
          "  <zarvoModulator name=\"&quot;q&quot;\" uiType=\"uiLabel\" midiMessageChannel=\"\"/>\r\n"
          "  <zarvoModulator name=\"Cut &quot;off&quot;\" uiType=\"uiSlider\" midiMessageChannel=\"1\"/>\r\n"
          "</zarvoModulatorList>\r\n" },
    };

    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        const auto file = temporary.getChildFile ("x" + key + ".modlist." + c.extension);
        // A file left over from before could otherwise pass for the result of this export.
        file.deleteFile();
        test.opened.clear();
        ASSERT_TRUE (test.pick (0, { c.item }));
        EXPECT_EQ (file.loadFileAsString(), c.expected);
        // Comparing the whole array also shows that the file was opened exactly once.
        EXPECT_EQ (test.opened, juce::StringArray ({ juce::URL (file).toString (false) }));
        file.deleteFile();
    }

    // A file that cannot be written is reported, and the old one is not opened in its place.
    const auto blocked = temporary.getChildFile ("x" + key + ".modlist.txt");
    // Creating a file below that path turns the export's target into a folder that isn't empty, so
    // it can neither be written as a file nor simply deleted and replaced.
    ASSERT_TRUE (blocked.getChildFile ("kept").create());
    test.opened.clear();
    ASSERT_TRUE (test.pick (0, { "Export as CSV" }));
    EXPECT_TRUE (test.opened.isEmpty());
    // The messages are not cleared anywhere in this test, so a count of one also shows that the
    // three exports above reported nothing.
    ASSERT_EQ (test.messages.size(), 1);
    EXPECT_TRUE (test.messages[0].startsWith ("WARNING: ")) << test.messages[0];
    // The folder still holds a file, so a plain delete would not remove it.
    blocked.deleteRecursively();
}

TEST (ZarvoPanelModulatorListTree, TheTreeShowsThePanelAndSavesEditedXmlIntoTheClickedTree)
{
    ModulatorListWindow test ({ "A", "B" });
    ASSERT_TRUE (test.open());
    // Declared after the fixture and so destroyed before it, while the processor's log still
    // exists.
    LogLines log (test.session.processor->getLog());

    ASSERT_TRUE (test.pick (2, { "Switch to Tree" }));
    EXPECT_TRUE ((bool) test.panel->getProperty (Ids::uiPanelModulatorListViewTree));
    EXPECT_FALSE (test.table().isVisible());
    // Depends on the tree being the list's first child; with another order the cast would give
    // null.
    auto& tree = *dynamic_cast<ZarvoPanelModulatorListTree*> (test.list->getChildComponent (0));
    ASSERT_TRUE (tree.isShowing());
    auto& view = tree.getTreeView();
    auto* root = dynamic_cast<ZarvoModulatorTreeViewItem*> (view.getRootItem());
    EXPECT_EQ (root->getUniqueName(), juce::String ("panel/Synth"));

    // A click in front of the root opens it; a click on a modulator's label shows its tree.
    PeerInput::click (*view.getViewport()->getViewedComponent(), { view.getIndentSize() / 2, 12 });
    runMessageLoopFor (50);
    ASSERT_TRUE (root->isOpen());
    ZarvoModulatorTreeViewItem* itemA = nullptr;

    // The sub-items are searched by their unique name, type and name joined by a slash, so their
    // order under the root doesn't matter.
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<ZarvoModulatorTreeViewItem*> (root->getSubItem (i)); item->getUniqueName() == "modulator/A")
            itemA = item;

    ASSERT_NE (itemA, nullptr);
    ASSERT_NE (itemA->getLabel(), nullptr);
    PeerInput::click (itemA->getLabel()->getLabel(), { 10, 10 });
    runMessageLoopFor (30);
    EXPECT_TRUE (itemA->isSelected());
    auto& document = tree.getPropertyPanel().getXmlEditor().getDocument();
    EXPECT_TRUE (document.getAllContent().contains ("name=\"A\""));

    // A ValueTree is a handle to shared data, so the changes below reach the tree whose XML is
    // shown, and saved edits can be read back through it.
    auto modulatorTree = test.panel->getModulatorByName ("A")->getObjectTree();

    // A change made elsewhere shows in the XML before the user edits it, so Save keeps it.
    modulatorTree.setProperty (Ids::modulatorCustomIndex, 42, nullptr);
    // No message loop runs between the change and this check: the document has to follow at once.
    EXPECT_TRUE (document.getAllContent().contains ("modulatorCustomIndex=\"42\""));

    auto& saveButton = *dynamic_cast<juce::Button*> (tree.getPropertyPanel().getXmlEditor().getChildComponent (1));
    PeerInput::click (saveButton, { 10, 10 });
    runMessageLoopFor (30);
    // Saving XML that had not followed the change would have removed the 42 again.
    EXPECT_EQ ((int) modulatorTree[Ids::modulatorCustomIndex], 42);

    // Edited XML without two neighbouring properties removes both and sets the rest.
    const juce::Identifier first ("noteOne"), second ("noteTwo");
    // Set one after the other, the two properties end up side by side. A loop that removes by
    // index and then steps on would skip the second one.
    modulatorTree.setProperty (first, 1, nullptr);
    modulatorTree.setProperty (second, 2, nullptr);
    auto xml = juce::parseXML (document.getAllContent());
    ASSERT_TRUE (xml->hasAttribute (first.toString()));
    xml->removeAttribute (first);
    xml->removeAttribute (second);
    xml->setAttribute (Ids::modulatorCustomName, "Edited");
    // Saving takes over the attributes but not the tag: the type check at the end of this step
    // expects the tree to remain a modulator.
    xml->setTagName ("other");
    document.replaceAllContent (xml->toString());
    PeerInput::click (saveButton, { 10, 10 });
    runMessageLoopFor (30);
    EXPECT_FALSE (modulatorTree.hasProperty (first));
    EXPECT_FALSE (modulatorTree.hasProperty (second));
    EXPECT_EQ (modulatorTree[Ids::modulatorCustomName].toString(), juce::String ("Edited"));
    EXPECT_TRUE (modulatorTree.hasType (Ids::modulator));

    // Text that does not parse is logged and applies nothing.
    const auto before = modulatorTree.createCopy();
    // The inner element is never closed, which makes the text invalid XML.
    document.replaceAllContent ("<modulator><a></modulator>");
    PeerInput::click (saveButton, { 10, 10 });
    runMessageLoopFor (50);
    EXPECT_TRUE (modulatorTree.isEquivalentTo (before));
    EXPECT_TRUE (log.lines.contains ("1 XML is invalid, can't use it")) << log.lines.joinIntoString ("\n");

    // F2 on the selected item opens its name; the list does not take renames, so the label
    // shows the name the tree still has.
    auto& label = itemA->getLabel()->getLabel();
    // The key goes to the item's label component, so that one needs the focus first.
    itemA->getLabel()->grabKeyboardFocus();
    PeerInput::key (*itemA->getLabel(), juce::KeyPress (juce::KeyPress::F2Key));
    runMessageLoopFor (30);
    auto* nameEditor = label.getCurrentTextEditor();
    ASSERT_NE (nameEditor, nullptr);
    nameEditor->selectAll();

    for (const auto character : juce::String ("Z"))
        PeerInput::key (*nameEditor, juce::KeyPress (0, {}, character));

    PeerInput::key (*nameEditor, juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (30);
    EXPECT_EQ (modulatorTree[Ids::name].toString(), juce::String ("A"));
    // The label returns to the type and name form, so the typed "Z" is gone from the display as
    // well.
    EXPECT_EQ (label.getText(), juce::String ("modulator/A"));

    ASSERT_TRUE (test.pick (2, { "Switch to List" }));
    EXPECT_TRUE (test.table().isVisible());
    // Still reads the tree through the reference taken earlier, so switching back has to hide the
    // component and not delete it.
    EXPECT_FALSE (tree.isVisible());
}
