#include "Support/MethodEditorSession.h"
#include "Support/ScopedTemporaryFolder.h"

#include "MethodEditor/ZarvoLuaMethodAddForm.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::MethodEditorSession;
using ZarvoTest::PanelTreeBuilder;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;

/** A method editor whose tree menus, text windows, forms, file choosers and messages are answered
    here: each menu is answered with the next entry of menuAnswers (by item text), each text
    window with the next of textAnswers (empty: cancelled), the "Add new method" form with the
    next of formAnswers (name and template; empty name: cancelled). */
struct TreeSession
{
    explicit TreeSession (const juce::ValueTree& panelTree)
        : test (panelTree)
    {
        auto dialogs = test.panel->getOwner().getUserInterface().getDialogs();
        dialogs.showPopupMenu = [this] (const juce::PopupMenu& menu)
        {
            juce::StringArray items;
            auto chosen = 0;
            const auto answer = menuAnswers.isEmpty() ? juce::String() : menuAnswers[0];
            menuAnswers.remove (0);

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();

                if (item.isSeparator)
                    continue;

                items.add (item.isSectionHeader ? "[" + item.text + "]" : item.text);

                if (item.text == answer && ! item.isSectionHeader)
                    chosen = item.itemID;
            }

            menus.add (items.joinIntoString ("|"));
            return chosen;
        };
        dialogs.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            questions.add (request.title + ": " + request.initialText);
            const auto answer = textAnswers.isEmpty() ? juce::String() : textAnswers[0];
            textAnswers.remove (0);
            return ZarvoUserInterface::TextInputAnswer { answer, answer.isNotEmpty() };
        };
        dialogs.runModalDialog = [this] (const juce::String& title, juce::Component& content, bool, juce::Component*)
        {
            questions.add (title);
            auto* form = dynamic_cast<ZarvoLuaMethodAddForm*> (&content);

            if (form == nullptr || formAnswers.isEmpty())
                return 0;

            const auto answer = formAnswers.removeAndReturn (0);
            form->getTextEditor ("methodName")->setText (answer.first);
            form->getComboBoxComponent ("templateList")->setText (answer.second);
            return answer.first.isEmpty() ? 0 : 1;
        };
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        {
            questions.add (title + ": " + message);
        };
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String&, const juce::String&)
        {
            questions.add (title + ": " + message);
            return test.tabAnswer;
        };
        dialogs.chooseFiles = [this] (const ZarvoUserInterface::FileChooserRequest& request)
        {
            questions.add (request.title + ": " + request.filePatterns);
            return chosenFiles;
        };
        test.session.setDialogs (dialogs);
        editor = test.openWindow();
    }

    juce::ValueTree root() const  { return test.methods().getManagerTree(); }

    /** Right-clicks the node's row, which runs its menu. */
    void rightClick (const juce::ValueTree& node)
    {
        auto& view = editor->getMethodTree().getTreeView();
        PeerInput::click (view, test.rowCentre (node), juce::ModifierKeys::rightButtonModifier);
        runMessageLoopFor (30);
    }

    /** The names of the node's children: methods by name, groups in brackets. */
    static juce::String children (const juce::ValueTree& node)
    {
        juce::StringArray names;

        for (const auto& child : node)
            names.add (child.hasType (Ids::luaMethodGroup) ? "[" + child[Ids::name].toString() + "]" : child[Ids::luaMethodName].toString());

        return names.joinIntoString (" ");
    }

    MethodEditorSession test;
    ZarvoLuaMethodEditor* editor = nullptr;
    juce::StringArray menuAnswers, textAnswers, menus, questions;
    juce::Array<std::pair<juce::String, juce::String>> formAnswers;
    juce::Array<juce::File> chosenFiles;
};
} // namespace

TEST (ZarvoLuaMethodTree, TheMenusOfTheRootAndOfAGroupAddMethodsFilesAndGroupsRenameAndRemoveThem)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    TreeSession t (PanelTreeBuilder ("Synth").method ("zeta", "function zeta()\nend").tree);
    ASSERT_NE (t.editor, nullptr);

    // Root: a group; its menu offers conversion, a group's offers removing and renaming.
    t.menuAnswers.add ("Add group");
    t.textAnswers.add ("Voices");
    t.rightClick (t.root());
    EXPECT_EQ (t.menus[0], "[Group operations]|Add method|Add files|Add group|Convert to files...|Sort by name|Sort by size");
    ASSERT_EQ (TreeSession::children (t.root()), "zeta [Built-In] [Voices]");
    auto voices = t.test.methods().getGroupByName ("Voices");

    // A method name must be a Lua name and new in the panel; a valid one gets the plain code or
    // the template's.
    t.formAnswers.add ({ "1st", "-- None" });
    t.formAnswers.add ({ "zeta", "-- None" });
    t.formAnswers.add ({ "lead", "-- None" });
    const auto templates = t.test.methods().getTemplateList();
    ASSERT_GT (templates.size(), 1);
    t.formAnswers.add ({ "onChange", templates[1] });

    for (int i = 0; i < 4; ++i)
    {
        t.menuAnswers.add ("Add method");
        t.rightClick (voices);
    }

    EXPECT_EQ (t.menus[1], "[Group operations]|Add method|Add files|Add group|Remove group|Rename group|Sort by name|Sort by size");
    EXPECT_TRUE (t.questions.contains ("WARNING: Invalid method name, please correct")) << t.questions.joinIntoString ("\n");
    EXPECT_EQ (TreeSession::children (voices), "lead onChange");
    EXPECT_EQ (voices.getChild (0)[Ids::luaMethodCode].toString(), "function lead()\n\t-- Your method code here\nend");
    EXPECT_EQ (voices.getChild (1)[Ids::luaMethodCode].toString(),
               t.test.methods().getDefaultMethodCode ("onChange", templates[1]));
    EXPECT_NE (t.test.methods().getMethodByName ("lead"), nullptr);

    // Files: a name already in the group is refused with a message, the others are added.
    const auto write = [&folder] (const char* name)
    {
        auto file = folder.getFolder().getChildFile (name);
        file.replaceWithText ("function x()\nend");
        return file;
    };
    t.chosenFiles = { write ("pad.lua"), write ("pad.txt"), write ("lead.lua"), write ("bass.lua") };
    t.menuAnswers.add ("Add files");
    t.rightClick (voices);
    EXPECT_EQ (TreeSession::children (voices), "lead onChange pad bass");
    EXPECT_TRUE (t.questions.contains ("Select LUA files: *.lua;*.txt"));
    EXPECT_TRUE (t.questions.contains ("Add Files: A method named 'pad' already exists in this group, file will be ignored."));
    EXPECT_TRUE (t.questions.contains ("Add Files: A method named 'lead' already exists in this group, file will be ignored."));
    EXPECT_EQ ((int) voices.getChild (2)[Ids::luaMethodSource], 1);

    // Rename starts with the group's name; a cancelled text window changes nothing.
    t.menuAnswers.add ("Rename group");
    t.textAnswers.add ("Pads");
    t.rightClick (voices);
    EXPECT_TRUE (t.questions.contains ("Rename group: Voices"));
    EXPECT_EQ (voices[Ids::name].toString(), "Pads");

    // An open method of a removed group takes its tab with it; "No" keeps the group.
    t.test.doubleClickMethod ("lead");
    ASSERT_EQ (t.editor->getTabs().getNumTabs(), 1);
    t.test.tabAnswer = false;
    t.menuAnswers.add ("Remove group");
    t.rightClick (voices);
    EXPECT_TRUE (t.questions.contains ("Are you sure?: Remove group: Pads ?"));
    EXPECT_EQ (TreeSession::children (t.root()), "zeta [Built-In] [Pads]");
    t.test.tabAnswer = true;
    t.menuAnswers.add ("Remove group");
    t.rightClick (voices);
    runMessageLoopFor (30);
    EXPECT_EQ (TreeSession::children (t.root()), "zeta [Built-In]");
    EXPECT_EQ (t.editor->getTabs().getNumTabs(), 0);
    EXPECT_EQ (t.test.methods().getMethodByName ("lead"), nullptr);

    // A method's menu removes it after a question, with its tab.
    t.test.doubleClickMethod ("zeta");
    t.menuAnswers.add ("Remove method");
    t.rightClick (t.root().getChild (0));
    EXPECT_EQ (t.menus.strings.getLast(), "[Method zeta]|Remove method");
    EXPECT_TRUE (t.questions.contains ("Are you sure?: Delete the selected method?"));
    EXPECT_EQ (TreeSession::children (t.root()), "[Built-In]");
    EXPECT_EQ (t.editor->getTabs().getNumTabs(), 0);
}

TEST (ZarvoLuaMethodTree, SortingReordersTheTopLevelByNameOrByLargestFirst)
{
    TreeSession t (PanelTreeBuilder ("Synth")
                       .method ("beta", "function beta()\n\treturn 1 + 2 + 3\nend")
                       .method ("Alpha", "function Alpha()\nend")
                       .method ("gamma10", "function gamma10()\n\treturn 1\nend")
                       .method ("gamma9", "function gamma9()\nend")
                       .tree);
    ASSERT_NE (t.editor, nullptr);

    // Two groups compare equal in both orders; the utilities' group is left out here.
    t.test.methods().removeGroup (t.test.methods().getGroupByName ("Built-In"));
    t.test.methods().addGroup ("Inner");
    auto inner = t.test.methods().getGroupByName ("Inner");
    t.test.methods().addMethod (inner, "b", "function b()\nend", {});
    t.test.methods().addMethod (inner, "a", "function a()\nend", {});
    runMessageLoopFor (30);

    // The inner group is opened with its open button, left of its row.
    auto& view = t.editor->getMethodTree().getTreeView();
    const auto innerCentre = t.test.rowCentre (inner);
    PeerInput::click (view, innerCentre.withX (t.editor->getMethodTree().findItem (inner)->getItemPosition (true).getX() - 10));
    runMessageLoopFor (30);
    ASSERT_TRUE (t.editor->getMethodTree().findItem (inner)->isOpen());

    // Chosen from the inner group's menu, the sort still orders the top level only; groups,
    // without a name, come first by name and last by size.
    t.menuAnswers.add ("Sort by name");
    t.rightClick (inner);
    runMessageLoopFor (30);
    EXPECT_EQ (TreeSession::children (t.root()), "[Inner] Alpha beta gamma9 gamma10");
    EXPECT_EQ (TreeSession::children (inner), "b a");

    t.menuAnswers.add ("Sort by size");
    t.rightClick (t.root());
    runMessageLoopFor (30);
    EXPECT_EQ (TreeSession::children (t.root()), "beta gamma10 gamma9 Alpha [Inner]");

    // The rows follow, with the inner group still open and nothing selected.
    EXPECT_EQ (view.getNumSelectedItems(), 0);
    auto* innerRow = t.editor->getMethodTree().findItem (inner);
    ASSERT_NE (innerRow, nullptr);
    EXPECT_TRUE (innerRow->isOpen());
    EXPECT_EQ (view.getRootItem()->getSubItem (0)->getUniqueName(), "beta");
}

TEST (ZarvoLuaMethodTree, DraggedRowsMoveByUuidIntoAGroupNeverIntoTheirOwnSubtreeAndTheirTabsFollow)
{
    TreeSession t (PanelTreeBuilder ("Synth")
                       .method ("dup", "function dup()\n\treturn 1\nend")
                       .method ("dup", "function dup()\n\treturn 2\nend")
                       .method ("solo", "function solo()\nend")
                       .tree);
    ASSERT_NE (t.editor, nullptr);
    t.test.methods().addGroup ("Bank");
    auto bank = t.test.methods().getGroupByName ("Bank");
    t.test.methods().addGroup ("Sub", juce::Uuid (bank[Ids::uuid].toString()));
    auto sub = bank.getChild (0);
    runMessageLoopFor (50);

    auto& view = t.editor->getMethodTree().getTreeView();
    const auto drag = [&] (const juce::ValueTree& from, const juce::ValueTree& onto)
    {
        const auto start = t.test.rowCentre (from);
        const auto end = t.test.rowCentre (onto);
        PeerInput::drag (view, start, end, 10);
        runMessageLoopFor (50);
    };
    const auto codeOf = [] (const juce::ValueTree& method) { return method[Ids::luaMethodCode].toString(); };

    // The second of the two same-named methods is open with unsaved code.
    auto second = t.root().getChild (1);
    const auto secondCentre = t.test.rowCentre (second);
    PeerInput::click (view, secondCentre);
    PeerInput::click (view, secondCentre);
    runMessageLoopFor (30);
    ASSERT_EQ (t.editor->getTabs().getNumTabs(), 1);
    t.test.focusCode();
    t.test.key (MethodEditorSession::ctrl (juce::KeyPress::endKey));
    t.test.type ("-- moved");
    EXPECT_EQ (t.test.tabName (0), "dup*");

    // Dropped onto the closed group, exactly that one moves.
    PeerInput::click (view, secondCentre);
    drag (second, bank);
    EXPECT_EQ (TreeSession::children (t.root()), "dup solo [Built-In] [Bank]");
    EXPECT_EQ (TreeSession::children (bank), "[Sub] dup");
    EXPECT_TRUE (codeOf (t.root().getChild (0)).contains ("return 1"));
    EXPECT_TRUE (codeOf (bank.getChild (1)).contains ("return 2"));

    // Its tab belongs to the moved method: Control+S stores the code there.
    EXPECT_EQ (t.editor->getTabs().getNumTabs(), 1);
    t.test.focusCode();
    t.test.key (MethodEditorSession::ctrl ('s'));
    EXPECT_EQ (t.test.tabName (0), "dup");
    EXPECT_TRUE (codeOf (bank.getChild (1)).endsWith ("end-- moved")) << codeOf (bank.getChild (1));
    EXPECT_NE (t.test.methods().getMethodByUuid (juce::Uuid (bank.getChild (1)[Ids::uuid].toString()))->getCodeEditor(), nullptr);

    // A group dropped into its own subgroup stays where it was, with everything in it.
    PeerInput::click (view, t.test.rowCentre (bank));
    drag (bank, sub);
    EXPECT_EQ (TreeSession::children (t.root()), "dup solo [Built-In] [Bank]");
    EXPECT_EQ (TreeSession::children (bank), "[Sub] dup");

    // Two selected rows go together, in their order in the tree.
    PeerInput::click (view, t.test.rowCentre (t.root().getChild (1)));
    PeerInput::click (view, t.test.rowCentre (t.root().getChild (0)),
                      juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    runMessageLoopFor (30);
    ASSERT_EQ (view.getNumSelectedItems(), 2);
    drag (t.root().getChild (0), sub);
    EXPECT_EQ (TreeSession::children (t.root()), "[Built-In] [Bank]");
    EXPECT_EQ (TreeSession::children (sub), "dup solo");
    EXPECT_TRUE (codeOf (sub.getChild (0)).contains ("return 1"));
}

TEST (ZarvoLuaMethodTree, F2RenamesAGroupOrAnInlineMethodAndConvertingWritesTheMethodsIntoFiles)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    TreeSession t (PanelTreeBuilder ("Synth").method ("lead", "function lead()\nend").tree);
    ASSERT_NE (t.editor, nullptr);
    t.test.methods().addGroup ("Voices");
    auto voices = t.test.methods().getGroupByName ("Voices");
    auto lead = t.root().getChild (0);
    runMessageLoopFor (50);
    auto& view = t.editor->getMethodTree().getTreeView();

    const auto renameRow = [&] (const juce::ValueTree& node, const juce::String& answer)
    {
        // Apart in time, two clicks on a row are no double click.
        runMessageLoopFor (600);
        PeerInput::click (view, t.test.rowCentre (node));
        runMessageLoopFor (30);
        t.textAnswers.add (answer);
        PeerInput::key (view, juce::KeyPress (juce::KeyPress::F2Key));
        runMessageLoopFor (50);
    };

    // A group's dialog starts with its name; a method's new name must be a Lua name.
    renameRow (voices, "Pads");
    EXPECT_TRUE (t.questions.contains ("Rename item: Voices"));
    EXPECT_EQ (voices[Ids::name].toString(), "Pads");
    renameRow (lead, "2lead");
    EXPECT_TRUE (t.questions.contains ("WARNING: Invalid method name, please correct"));
    EXPECT_EQ (lead[Ids::luaMethodName].toString(), "lead");
    renameRow (lead, "bass");
    EXPECT_EQ (lead[Ids::luaMethodName].toString(), "bass");
    EXPECT_NE (t.test.methods().getMethodByName ("bass"), nullptr);

    // Each dialog came once.
    EXPECT_EQ (t.questions, juce::StringArray ({ "Rename item: Voices", "Rename item: lead", "WARNING: Invalid method name, please correct",
                                                 "Rename item: lead" }));

    // A folder that cannot be made fails the conversion, which says so; in the panel's folder
    // the code goes into files, and a method kept in a file is not renamed with F2.
    t.test.tabAnswer = true;
    const auto blocker = folder.getFolder().getChildFile ("Blocked");
    blocker.replaceWithText ("a file where the panel's folder would be");
    t.test.panel->setProperty (Ids::panelFilePath, blocker.getChildFile ("Synth.panel").getFullPathName(), false);
    t.menuAnswers.add ("Convert to files...");
    t.rightClick (t.root());
    EXPECT_TRUE (t.questions.joinIntoString ("\n").contains ("Convert to files: Failed to convert Lua methods to files.\n"))
        << t.questions.joinIntoString ("\n");
    EXPECT_EQ ((int) lead[Ids::luaMethodSource], 0);

    t.test.panel->setProperty (Ids::panelFilePath, folder.getFolder().getChildFile ("Synth.panel").getFullPathName(), false);
    t.menuAnswers.add ("Convert to files...");
    t.rightClick (t.root());
    EXPECT_EQ ((int) lead[Ids::luaMethodSource], 1);
    const auto written = t.test.panel->getLuaMethodSourceFile (lead);
    EXPECT_TRUE (written.isAChildOf (t.test.panel->getLuaDirectory())) << written.getFullPathName();
    EXPECT_EQ (written.loadFileAsString().replace ("\r\n", "\n"), "function lead()\nend");

    const auto asked = t.questions.size();
    renameRow (lead, "other");
    EXPECT_EQ (t.questions.size(), asked);
    EXPECT_EQ (lead[Ids::luaMethodName].toString(), "bass");
}
