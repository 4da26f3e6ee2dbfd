/*
 * Drives saving, opening, closing, versioning, Lua conversion and exporting of panels, with
 * scripted answers in place of real dialogs. A fixture builds a manager with its own temporary
 * folders, adds a panel and connects the scripted dialogs. A test then sets the answers, calls an
 * operation and compares the recorded questions, the files on disk, the panel's properties and its
 * undo state. Undo changes reach the change counter through the message loop, so tests that rely
 * on the counter after such a change run the loop first.
 */
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
const int allForms[] = { PanelFileXML, PanelFileXMLCompressed, PanelFileBinary, PanelFileBinaryCompressed };

// Answers the chooser and the boxes, and records what they were asked.
struct ScriptedDialogs
{
    // The callbacks hold a pointer to this object, so an answer changed later counts from the next
    // question on, without connecting the dialogs again. The object has to stay at its address
    // while they are in use.
    ZarvoUserInterface::Dialogs make()
    {
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.chooseFiles = [this] (const ZarvoUserInterface::FileChooserRequest& request)
        {
            // A request in any mode but saving gets an extra part, which makes the exact
            // comparison with the expected text fail.
            chooserCalls.add (request.title + "|" + request.filePatterns + "|" + (request.useNativeDialog ? "native" : "own")
                              + (request.mode == ZarvoUserInterface::FileChooserMode::saveFile ? "" : "|not a save chooser"));
            proposedFile = request.initialFileOrDirectory;
            // A default File stands for a cancelled chooser and becomes an empty array.
            return chosenFile == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { chosenFile };
        };
        dialogs.askYesNoCancel = [this] (const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2, const juce::String& button3)
        {
            questions.add (title + "|" + message + "|" + button1 + "|" + button2 + "|" + button3);
            return answer;
        };
        // Only the warning icon leads to the warnings; a message with any other icon is kept under
        // informations.
        dialogs.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
        {
            (icon == juce::MessageBoxIconType::WarningIcon ? warnings : informations).add (title + "|" + message);
        };
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& button1, const juce::String& button2)
        {
            questions.add (title + "|" + message + "|" + button1 + "|" + button2);
            return answerYes;
        };
        dialogs.askForText = [this] (const ZarvoUserInterface::TextInputRequest& request)
        {
            textWindows.add (request.title + "|" + request.message + (request.isMultiLine ? "|multi-line" : ""));
            // The flag tells whether the text window was accepted. An empty text with a value set
            // means OK on an empty editor, and no value at all means the window was closed.
            return ZarvoUserInterface::TextInputAnswer { typedText.value_or (juce::String()), typedText.has_value() };
        };
        return dialogs;
    }

    juce::File chosenFile;
    juce::File proposedFile;
    // Cancelling is the default, so a close question a test didn't plan for neither saves nor
    // discards anything.
    int answer = ZarvoPanelFileOperations::cancelClosing;
    bool answerYes = false;
    std::optional<juce::String> typedText;
    juce::StringArray chooserCalls, questions, warnings, informations, textWindows;
};

// The tree as text with attributes in name order, without the panel's place in the manager. The
// Lua method manager restores method groups before methods, so the methods' texts are kept in
// that order.
juce::String canonical (const juce::XmlElement& element)
{
    juce::StringArray attributes;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i) != Ids::panelIndex.toString())
            attributes.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i));

    // Attribute order carries no meaning in a panel but may differ after loading, so it is fixed
    // before the texts are compared.
    attributes.sort (false);
    auto text = element.getTagName() + "[" + attributes.joinIntoString (",") + "]{";
    juce::String groups, methods;

    // Only direct children of the methods element that aren't groups are held back. Children in
    // the order m1, group, m2 give the text of the group, then m1, then m2; elsewhere the order is
    // kept and a change in it shows up.
    for (auto* child : element.getChildIterator())
        (element.hasTagName (Ids::luaManagerMethods.toString()) && ! child->hasTagName (Ids::luaMethodGroup.toString()) ? methods : groups)
            << canonical (*child);

    return text + groups + methods + "}";
}

// Needs a valid tree, since an invalid one gives no XML to dereference.
juce::String canonical (const juce::ValueTree& tree)
{
    return canonical (*tree.createXml());
}

// A panel with enough content to notice losses: a method, a version, two controllers and a label,
// three modulators in all.
juce::ValueTree makeSavedPanel()
{
    PanelTreeBuilder builder ("Synth");
    // The code mixes two kinds of line end on purpose, so a form that changes either of them fails
    // the comparison after reloading.
    builder.method ("panelLoaded", "function panelLoaded (mode)\n  loaded = mode\r\nend\n")
        .property (Ids::luaPanelLoaded, "panelLoaded")
        .property (Ids::panelVersionMajor, 2)
        .ccModulator ("cutoff", 74, 64)
        .ccModulator ("resonance", 71, 12);
    builder.addModulator ("title", Ids::uiLabel);
    return builder.tree;
}

class ZarvoPanelFileOperationsTest : public ::testing::Test
{
protected:
    // Adds a panel and points the operations at it, so in a test with several panels they belong
    // to the one added last. The scripted dialogs are connected only after the panel is in the
    // manager.
    ZarvoPanel& addPanel (const juce::ValueTree& saved = makeSavedPanel())
    {
        auto* panel = manager->addPanel (saved, true);
        operations = &panel->getFileOperations();
        manager->getUserInterface().setDialogs (dialogs.make());
        return *panel;
    }

    juce::File fileIn (const juce::String& name) const  { return folder.getFolder().getChildFile (name); }

    // Clears the history and lets its change message arrive, so later changes are counted.
    static void clearHistory (ZarvoPanel& panel)
    {
        panel.getUndoManager()->clearUndoHistory();
        runMessageLoopFor (20);
    }

    juce::StringArray infoLines()  { return manager.capture.getTexts (LogInfo); }

    // Members are built in this order and destroyed in reverse, so the folders and both
    // environment variables are in place for the manager's whole life.
    ScopedTemporaryFolder folder, home;
    const ScopedEnvironmentVariable homeVariable { "HOME", home.getFolder().getFullPathName() };
    // By the XDG convention this variable takes priority over the folder below HOME, hence the
    // empty optional.
    const ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };
    HeadlessManager manager;
    ScriptedDialogs dialogs;
    ZarvoPanelFileOperations* operations = nullptr;
};
} // namespace

TEST_F (ZarvoPanelFileOperationsTest, EveryFormSavedFromAStartedPanelOpensIntoTheSamePanel)
{
    for (const auto form : allForms)
    {
        SCOPED_TRACE (form);
        auto& panel = addPanel();
        const auto file = fileIn ("synth" + getPanelFileExtension (form));
        // The file has to exist already: saving then writes straight to it, while a path without a
        // file brings up the dialog. Its old contents have to be replaced.
        ASSERT_TRUE (file.replaceWithText ("old contents"));
        panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);
        // Sets both kinds of unsaved state, the dirty mark and the change count. One save has to
        // clear the two of them and the undo history as well.
        operations->setPanelIsDirty (true);
        operations->panelChanged();

        const auto saved = operations->savePanel();
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_FALSE (operations->hasUnsavedChanges());
        EXPECT_FALSE (panel.getUndoManager()->canUndo());
        EXPECT_TRUE (dialogs.chooserCalls.isEmpty());
        EXPECT_TRUE (infoLines().contains ("Panel saved: [" + file.getFullPathName() + "]"));

        juce::ValueTree written;
        ASSERT_TRUE (ZarvoPanelFile::open (file, written).wasOk());
        // The mark is cleared before the tree is written, or the panel would open as changed.
        EXPECT_FALSE ((bool) written[Ids::panelIsDirty]);

        // While the panel is open, opening its file shows it rather than a second panel of the file.
        ZarvoPanel* opened = nullptr;
        // With no active panel, only the open call can make this one active again.
        manager->setActivePanel (nullptr);
        ASSERT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, file, &opened).wasOk());
        EXPECT_EQ (opened, &panel);
        EXPECT_EQ (manager->getActivePanel(), &panel);
        EXPECT_EQ (manager->getNumPanels(), 1);

        // Taken as text now, because the panel is closed before the comparison.
        const auto savedPanel = canonical (panel.getObjectTree());
        manager->closePanel (&panel);
        // Answers the question asked when a panel with Lua code is opened, so that its code runs.
        dialogs.answer = ZarvoPanelFileOperations::openAndRunLua;
        const auto result = ZarvoPanelFileOperations::openPanel (*manager, file, &opened);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_NE (opened, nullptr);
        EXPECT_EQ (opened->getNumModulators(), 3);
        EXPECT_EQ (canonical (opened->getObjectTree()), savedPanel);
        // The recent files are one text separated by semicolons, with the newest first.
        EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString().upToFirstOccurrenceOf (";", false, false),
                   file.getFullPathName());
        EXPECT_EQ (manager->getProperty (Ids::panelLastSaveDir).toString(), folder.getFolder().getFullPathName());

        manager->closePanel (opened);
    }
}

TEST_F (ZarvoPanelFileOperationsTest, FirstSaveGoesThroughTheXmlDialog)
{
    auto& panel = addPanel();
    manager->setProperty (Ids::panelLastSaveDir, folder.getFolder().getFullPathName());
    // Makes sure the panel has no file yet, since that is what sends the save to the dialog.
    ASSERT_FALSE (juce::File (panel.getProperty (Ids::panelFilePath).toString()).exists());

    // The chosen name has the extension of another form. The XML dialog fixes the form, so the
    // file is written as chosen.panel and no chosen.bpanel appears.
    dialogs.chosenFile = fileIn ("chosen.bpanel");
    operations->panelChanged();
    ASSERT_TRUE (operations->savePanel().wasOk());

    EXPECT_EQ (dialogs.chooserCalls, juce::StringArray ("Panel file XML|*.panel|native"));
    EXPECT_EQ (dialogs.proposedFile.getParentDirectory(), folder.getFolder());
    // The proposed name starts with the panel's name and its version, major 2 and minor 0.
    EXPECT_TRUE (dialogs.proposedFile.getFileName().startsWith ("Synth_2_0_Duzu-R-Ovazu_"));
    EXPECT_TRUE (dialogs.proposedFile.hasFileExtension ("panel"));

    const auto written = fileIn ("chosen.panel");
    EXPECT_FALSE (fileIn ("chosen.bpanel").exists());
    EXPECT_TRUE (written.loadFileAsString().startsWith ("<?xml"));
    EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), written.getFullPathName());
    EXPECT_EQ (panel.getProperty (Ids::panelLastSaveDir).toString(), folder.getFolder().getFullPathName());
    EXPECT_FALSE (operations->hasUnsavedChanges());
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth");

    // A single counted change after the save is enough to bring the star back into the title.
    operations->panelChanged();
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth*");
}

TEST_F (ZarvoPanelFileOperationsTest, CancelledDialogFailsAndKeepsTheDirtyMark)
{
    auto& panel = addPanel();
    const auto path = panel.getProperty (Ids::panelFilePath).toString();
    operations->setPanelIsDirty (true);

    // No file is set and the chooser returns nothing, so the save ends as cancelled and both the
    // path and the dirty mark stay as they were.
    const auto result = operations->savePanel();
    EXPECT_EQ (result.getErrorMessage(), "Selected file is invalid");
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), path);

    const auto lines = infoLines();
    // A line that isn't found has index -1, which would pass the order check for the first line.
    // The check below, that its index is at least 0, rules that out.
    EXPECT_LT (lines.indexOf ("Save file dialog failed"), lines.indexOf ("Panel save: [Selected file is invalid]"));
    EXPECT_GE (lines.indexOf ("Save file dialog failed"), 0);
}

TEST_F (ZarvoPanelFileOperationsTest, SaveToAnUnknownExtensionFailsAndWritesNothing)
{
    auto& panel = addPanel();
    const auto file = fileIn ("synth.txt");
    // As the file exists no dialog opens, and the save has to refuse by the extension alone before
    // it touches the contents.
    ASSERT_TRUE (file.replaceWithText ("keep me"));
    panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);
    operations->setPanelIsDirty (true);

    const auto result = operations->savePanel();
    ASSERT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Can't save the panel to a file of unknown type (the extension must be .panel, .panelz, "
                                         ".bpanel or .bpanelz): " + file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), "keep me");
    // The one entry is the file itself, so no temporary file was left behind either.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_TRUE (dialogs.chooserCalls.isEmpty());
    EXPECT_TRUE (infoLines().contains ("Panel save: [" + result.getErrorMessage() + "]"));
}

TEST_F (ZarvoPanelFileOperationsTest, VersionedCopiesAreNamedAfterTheRaisedVersion)
{
    struct Case
    {
        const char* name;
        const char* versionName;
        const char* separator;
        bool compressed;
        const char* expectedStart;
    };

    // Minor version 4 is raised to 5 before the name is made, and the major version is 1 when the
    // panel sets none. A version name follows the numbers. A dot inside a name stays, but "a/../b"
    // is reduced to "ab", so a panel's name can't lead out of the folder.
    const Case cases[] = {
        { "Synth", "", "_", false, "Synth_1_5_" },
        { "Synth", "beta", "-", true, "Synth-1-5-beta-" },
        { "My.Synth", "", "_", false, "My.Synth_1_5_" },
        { "a/../b", "", "_", false, "ab_1_5_" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh folder for each case keeps the later count exact: the panel file and one copy.
        ScopedTemporaryFolder caseFolder;
        auto& panel = addPanel (PanelTreeBuilder (c.name).property (Ids::panelVersionMinor, 4).property (Ids::panelVersionName, c.versionName).tree);
        manager->setProperty (Ids::zarvoVersionSeparator, c.separator);
        manager->setProperty (Ids::zarvoVersionCompressed, c.compressed);
        const auto panelFile = caseFolder.getFolder().getChildFile ("synth.panel");
        ASSERT_TRUE (panelFile.replaceWithText ("the panel file"));
        panel.setProperty (Ids::panelFilePath, panelFile.getFullPathName(), false);

        // The name contains the minute, which may change while saving. The time is therefore taken
        // before and after, and a file with either stamp is accepted.
        const auto before = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M");
        ASSERT_TRUE (operations->saveVersioned().wasOk());
        const auto after = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M");

        const juce::String extension = c.compressed ? ".panelz" : ".panel";
        const auto copy = caseFolder.getFolder().getChildFile (c.expectedStart + before + extension);
        const auto laterCopy = caseFolder.getFolder().getChildFile (c.expectedStart + after + extension);
        const auto written = copy.existsAsFile() ? copy : laterCopy;
        ASSERT_TRUE (written.existsAsFile());
        EXPECT_EQ (caseFolder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 2);

        juce::ValueTree tree;
        ASSERT_TRUE (ZarvoPanelFile::open (written, tree).wasOk());
        EXPECT_EQ ((int) tree[Ids::panelVersionMinor], 5);
        // The copy doesn't take over as the panel's file: the old file and the path stay the same,
        // and only the version in the live panel goes up.
        EXPECT_EQ (panelFile.loadFileAsString(), "the panel file");
        EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), panelFile.getFullPathName());
        EXPECT_EQ ((int) panel.getProperty (Ids::panelVersionMinor), 5);

        manager->closePanel (&panel);
    }
}

TEST_F (ZarvoPanelFileOperationsTest, FailedLoadAddsNoPanelAndChangesNoSetting)
{
    // Valid bytes of three forms, from which the broken files below are cut or put under a wrong
    // extension.
    const auto valid = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileBinaryCompressed);
    const auto validXml = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileXML);
    const auto validZipped = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileXMLCompressed);

    struct Case
    {
        const char* fileName;
        juce::MemoryBlock bytes;
    };

    // Cut data, broken XML and an empty file fail on their contents. The others hold complete data
    // that doesn't fit: bytes of another form, a root element that isn't a panel, and good XML
    // under an extension that isn't a panel's.
    const Case cases[] = {
        { "truncated.bpanelz", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "truncated.panelz", juce::MemoryBlock (validZipped.getData(), validZipped.getSize() / 2) },
        { "corrupt.panel", juce::MemoryBlock ("<panel name=\"x\"><modulator", 26) },
        { "empty.panel", juce::MemoryBlock() },
        { "xml-text.bpanel", validXml },
        { "binary.panel", ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileBinary) },
        { "not-a-panel.panel", juce::MemoryBlock ("<manager/>", 10) },
        { "valid-xml.txt", validXml },
    };

    auto& panel = addPanel();
    // The manager's whole tree is compared, so an entry in the recent files or a changed save
    // folder would show up after a failed open.
    const auto settingsBefore = canonical (manager->getManagerTree());
    const auto pathBefore = panel.getProperty (Ids::panelFilePath).toString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = fileIn (c.fileName);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Starts out pointing at a real panel, so the null afterwards shows that a failed open
        // resets the result.
        ZarvoPanel* opened = &panel;
        const auto result = ZarvoPanelFileOperations::openPanel (*manager, file, &opened);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_EQ (opened, nullptr);
        EXPECT_EQ (manager->getNumPanels(), 1);
        EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), pathBefore);
        EXPECT_EQ (canonical (manager->getManagerTree()), settingsBefore);
    }

    // Here the result pointer is left out, and a file that doesn't exist has to fail in the same
    // way without adding a panel.
    EXPECT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, fileIn ("missing.panel")).failed());
    EXPECT_EQ (manager->getNumPanels(), 1);
}

TEST_F (ZarvoPanelFileOperationsTest, ChangeCountingAndTheCloseQuestion)
{
    auto& panel = addPanel();
    const auto file = fileIn ("synth.panel");
    // Gives the later save a file to write to without a dialog, and contents that show whether it
    // was written.
    ASSERT_TRUE (file.replaceWithText ("old"));
    panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);

    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth");
    EXPECT_TRUE (operations->canClose (true));
    EXPECT_TRUE (dialogs.questions.isEmpty());

    // The count goes 1, 2 and back to 1, which still counts as changed; the second undo brings it
    // to 0 and the panel is unchanged again.
    operations->panelChanged();
    operations->panelChanged();
    operations->panelChangeUndone();
    EXPECT_TRUE (operations->hasChangedSinceSavePoint());
    operations->panelChangeUndone();
    EXPECT_FALSE (operations->hasUnsavedChanges());

    // Sets the dirty mark but not the change count. Either one is enough for the star in the title
    // and for the question on closing.
    operations->luaManagerChanged();
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_FALSE (operations->hasChangedSinceSavePoint());
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth*");
    // With false the panel may close without a question, although it has unsaved changes.
    EXPECT_TRUE (operations->canClose (false));
    EXPECT_TRUE (dialogs.questions.isEmpty());

    struct Case
    {
        int answer;
        bool expected;
        bool savesFile;
    };

    // An answer of -1 matches no button and is treated as cancelling. Saving comes last because it
    // clears the unsaved state that the rows before it need.
    const Case cases[] = {
        { ZarvoPanelFileOperations::cancelClosing, false, false },
        { -1, false, false },
        { ZarvoPanelFileOperations::discardChanges, true, false },
        { ZarvoPanelFileOperations::saveBeforeClosing, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        dialogs.answer = c.answer;
        EXPECT_EQ (operations->canClose (true), c.expected);
        EXPECT_EQ (dialogs.questions.strings.getLast(),
                   "Save panel (Synth)|There are unsaved changes in this panel. Do you want to save them berfore closing ?|Save|Discard|Cancel");
        // The file keeps its old contents until the row that saves.
        EXPECT_EQ (file.loadFileAsString() != "old", c.savesFile);
        // Discarding allows the panel to close but doesn't clear its unsaved state; only saving
        // does.
        EXPECT_EQ (operations->hasUnsavedChanges(), ! c.savesFile);
    }

    // The save in the last row left the panel unmarked. While its state is being restored, a
    // change of resources doesn't mark it; the same call marks it once restoring is over.
    panel.setRestoreState (true);
    operations->resourcesChanged();
    EXPECT_FALSE (operations->getPanelIsDirty());
    panel.setRestoreState (false);
    operations->resourcesChanged();
    EXPECT_TRUE (operations->getPanelIsDirty());
}

TEST_F (ZarvoPanelFileOperationsTest, LuaMethodsConvertToNumberedFilesInTheirGroupFolders)
{
    // Three awkward cases: mixed line ends, a name that ends in a digit, and a name that points to
    // the parent folder.
    auto saved = PanelTreeBuilder ("Synth").method ("init", "a = 1\nb = 2\r\nc = 3").method ("fx1", "fx = 1").method ("../escape", "e = 1").tree;
    auto methods = saved.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);
    juce::ValueTree group (Ids::luaMethodGroup);
    group.setProperty (Ids::name, "effects", nullptr);
    // The group holds one method, which should go into a subfolder named after the group.
    group.setProperty (Ids::uuid, juce::Uuid().toString(), nullptr);
    juce::ValueTree inner (Ids::luaMethod);
    inner.setProperty (Ids::luaMethodName, "inner", nullptr);
    inner.setProperty (Ids::luaMethodCode, "inside = 1", nullptr);
    group.appendChild (inner, nullptr);
    methods.appendChild (group, nullptr);

    auto& panel = addPanel (saved);
    panel.setProperty (Ids::panelFilePath, fileIn ("synth.panel").getFullPathName(), false);
    const auto luaFolder = fileIn ("synth").getChildFile ("lua");
    ASSERT_EQ (panel.getLuaDirectory(), luaFolder);
    // These files take the names the methods would get, so the conversion has to find new ones
    // instead of writing over them.
    ASSERT_TRUE (luaFolder.getChildFile ("init.lua").create().wasOk());
    ASSERT_TRUE (luaFolder.getChildFile ("fx1.lua").create().wasOk());

    const auto converted = operations->convertLuaMethodsToFiles (luaFolder.getFullPathName());
    ASSERT_TRUE (converted.wasOk()) << converted.getErrorMessage();

    struct Expected
    {
        const char* name;
        const char* path;
        const char* bytes;
    };

    // As init.lua is taken, the method becomes init2; fx1 already ends in a digit, so it becomes
    // fx1_2. The parent part of "../escape" is dropped, which keeps the file inside the Lua
    // folder. Line ends are written as carriage return and line feed, whatever the code had.
    const Expected expected[] = {
        { "init2", "init2.lua", "a = 1\r\nb = 2\r\nc = 3" },
        { "fx1_2", "fx1_2.lua", "fx = 1" },
        { "escape", "escape.lua", "e = 1" },
        { "inner", "effects/inner.lua", "inside = 1" },
    };

    auto panelMethods = panel.getObjectTree().getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        juce::ValueTree method;

        // A method may stand directly in the list or inside a group, so both places are searched
        // until one matches. The name looked for is the new one, since the conversion also renames
        // the method in the tree.
        for (int i = 0; i < panelMethods.getNumChildren() && ! method.isValid(); ++i)
        {
            const auto child = panelMethods.getChild (i);
            method = child.hasType (Ids::luaMethodGroup) ? child.getChildWithProperty (Ids::luaMethodName, e.name)
                                                         : (child[Ids::luaMethodName] == e.name ? child : juce::ValueTree());
        }

        ASSERT_TRUE (method.isValid());
        EXPECT_EQ ((int) method[Ids::luaMethodSource], 1);
        EXPECT_EQ (method[Ids::luaMethodSourcePath].toString(), e.path);
        // After the conversion the file holds the code, and the tree keeps only the relative path.
        EXPECT_FALSE (method.hasProperty (Ids::luaMethodCode));
        EXPECT_EQ (luaFolder.getChildFile (e.path).loadFileAsString(), e.bytes);
        EXPECT_EQ (panel.getLuaMethodSourceFile (method), luaFolder.getChildFile (e.path));
    }

    EXPECT_EQ (operations->getLuaMethodGroupPath (panelMethods.getChildWithName (Ids::luaMethodGroup)), luaFolder.getChildFile ("effects"));
    // Looks one level above the Lua folder, where the name "../escape" would have put the file.
    EXPECT_FALSE (fileIn ("synth").getChildFile ("escape.lua").exists());

    const auto numFiles = [&luaFolder] { return luaFolder.findChildFiles (juce::File::findFiles, true).size(); };
    const auto numWritten = numFiles();
    // Saving again finds methods that already have their files, so it adds no numbered copies.
    ASSERT_TRUE (operations->saveLuaCode (luaFolder).wasOk());
    EXPECT_EQ (numFiles(), numWritten);
    EXPECT_TRUE (dialogs.warnings.isEmpty());
}

TEST_F (ZarvoPanelFileOperationsTest, LuaConversionFailures)
{
    addPanel();
    // A plain file with the name of the folder to be made, so creating the folder can't succeed.
    const auto blocker = fileIn ("lua");
    ASSERT_TRUE (blocker.replaceWithText ("a file"));

    struct Case
    {
        juce::String path;
        juce::String expected;
    };

    const Case cases[] = {
        { blocker.getFullPathName(), "Convert to files can't create directory (a file with that name already exists): " + blocker.getFullPathName() },
        { "relative/lua", "Convert to files needs the full path of a folder: relative/lua" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (operations->convertLuaMethodsToFiles (c.path).getErrorMessage(), c.expected);

    // The three savers check their input before writing and report what is missing: the parent,
    // the group's name or the method's name.
    EXPECT_EQ (operations->saveLuaMethodTree (folder.getFolder(), {}).getErrorMessage(), "Parent element is missing");
    EXPECT_EQ (operations->saveLuaMethodGroup (folder.getFolder(), juce::ValueTree (Ids::luaMethodGroup)).getErrorMessage(), "Method group is empty");
    EXPECT_EQ (operations->saveLuaMethod (folder.getFolder(), juce::ValueTree (Ids::luaMethod)).getErrorMessage(), "Method name is empty");

    juce::ValueTree group (Ids::luaMethodGroup);
    // The group's folder would be named "lua", just like the file made above, so it can't be
    // created.
    group.setProperty (Ids::name, "lua", nullptr);
    EXPECT_TRUE (operations->saveLuaMethodGroup (folder.getFolder(), group).failed());
    // A single warning for the whole test. Its title and its message are the same text, joined by
    // the bar the scripted dialogs put between them.
    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Could not save lua method group|Could not save lua method group"));
}

TEST_F (ZarvoPanelFileOperationsTest, SaveCommandsWriteTheirFormAndOnlyTheXmlFormsBecomeThePanelFile)
{
    struct Case
    {
        int command;
        const char* dialog;
        int form;
        bool becomesPanelFile;
    };

    // Plain and compressed XML become the panel's own file after writing, while the two binary
    // forms are written as copies and leave the path alone.
    const Case cases[] = {
        { ZarvoPanelFileOperations::exportXmlCommand, "Panel file XML|*.panel|native", PanelFileXML, true },
        { ZarvoPanelFileOperations::exportCompressedXmlCommand, "Panel file XML compressed|*.panelz|native", PanelFileXMLCompressed, true },
        { ZarvoPanelFileOperations::exportBinaryCommand, "Panel file binary|*.bpanel|native", PanelFileBinary, false },
        { ZarvoPanelFileOperations::exportCompressedBinaryCommand, "Panel file binary compressed|*.bpanelz|native", PanelFileBinaryCompressed, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        ScopedTemporaryFolder caseFolder;
        // Earlier panels stay open in the manager; the operations now belong to the one just
        // added.
        auto& panel = addPanel();
        const auto ownFile = fileIn ("own.panel").getFullPathName();
        panel.setProperty (Ids::panelFilePath, ownFile, false);
        panel.setProperty (Ids::panelLastSaveDir, caseFolder.getFolder().getFullPathName(), false);
        // Setting the properties above may leave undo steps, so the history is emptied. Whatever
        // can be undone later then comes from the export.
        clearHistory (panel);
        dialogs.chooserCalls.clear();

        // Cancelled: nothing written, nothing changed.
        dialogs.chosenFile = juce::File();
        EXPECT_EQ (operations->exportPanel (c.command), juce::File());
        EXPECT_EQ (caseFolder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (panel.getUndoManager()->canUndo());

        // The extension picked by the user is replaced by the one that belongs to the command, so
        // chosen.txt itself is not created.
        dialogs.chosenFile = caseFolder.getFolder().getChildFile ("chosen.txt");
        const auto written = operations->exportPanel (c.command);
        EXPECT_EQ (written, caseFolder.getFolder().getChildFile ("chosen" + getPanelFileExtension (c.form)));
        // The same chooser twice, once for the cancelled call and once for the accepted one.
        EXPECT_EQ (dialogs.chooserCalls, juce::StringArray (c.dialog, c.dialog));
        EXPECT_EQ (dialogs.proposedFile.getParentDirectory(), caseFolder.getFolder());
        EXPECT_FALSE (dialogs.chosenFile.exists());

        juce::ValueTree opened;
        ASSERT_TRUE (ZarvoPanelFile::open (written, opened).wasOk());
        EXPECT_EQ (opened[Ids::name].toString(), "Synth");
        // Only plain XML starts with readable text; the compressed XML doesn't.
        EXPECT_EQ (written.loadFileAsString().startsWith ("<?xml"), c.form == PanelFileXML);

        EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), c.becomesPanelFile ? written.getFullPathName() : ownFile);
        EXPECT_EQ (panel.getProperty (Ids::panelLastSaveDir).toString(), caseFolder.getFolder().getFullPathName());
        EXPECT_EQ (panel.getUndoManager()->canUndo(), c.becomesPanelFile);

        if (c.becomesPanelFile)
        {
            // The change message arrives through the message loop, so the count is not up to date
            // right after the export.
            ASSERT_TRUE (runMessageLoopUntil ([this] { return operations->hasChangedSinceSavePoint(); }));
            panel.getUndoManager()->undo();
            panel.getUndoManager()->undo();
            EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), ownFile);
        }
        else
        {
            // Gives a change message time to arrive. Without the wait the check could pass simply
            // because it came too early.
            runMessageLoopFor (20);
            EXPECT_FALSE (operations->hasChangedSinceSavePoint());
        }
    }
}

TEST_F (ZarvoPanelFileOperationsTest, RegeneratedUidIsAnUndoableChangeAndInstanceExportReportsItsFailure)
{
    auto& panel = addPanel (PanelTreeBuilder ("Synth").property (Ids::panelUID, "oldUid").tree);
    clearHistory (panel);
    const auto oldFolder = panel.getResourceManager().getResourceDirectory();
    // The resource folder is named after the panel's UID, which is why a new UID also means a new
    // folder.
    ASSERT_EQ (oldFolder.getFileName(), "oldUid");

    // No file is written by this command, so an empty File comes back even though it works.
    EXPECT_EQ (operations->exportPanel (ZarvoPanelFileOperations::regenerateUidCommand), juce::File());
    const auto uid = panel.getProperty (Ids::panelUID).toString();
    EXPECT_NE (uid, "oldUid");
    EXPECT_FALSE (uid.isEmpty());
    EXPECT_EQ (panel.getResourceManager().getResourceDirectory(), oldFolder.getSiblingFile (uid));
    // Waits for the change to be counted before it is undone, so the message isn't still on its
    // way when the undo starts.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return operations->hasChangedSinceSavePoint(); }));

    // One undo has to bring back both the UID and the resource folder that follows from it.
    ASSERT_TRUE (panel.getUndoManager()->undo());
    EXPECT_EQ (panel.getProperty (Ids::panelUID).toString(), "oldUid");
    EXPECT_EQ (panel.getResourceManager().getResourceDirectory(), oldFolder);

    // This manager was never started as an instance, so it has no native object to export with.
    ASSERT_EQ (manager->getNativeObject(), nullptr);
    // Both kinds of instance export fail at the same point, so the same warning appears twice and
    // no success message is shown.
    for (const auto command : { ZarvoPanelFileOperations::exportInstanceCommand, ZarvoPanelFileOperations::exportRestrictedInstanceCommand })
        EXPECT_EQ (operations->exportPanel (command), juce::File());

    const juce::String failure ("Panel export|Failed to export panel as standalone instance.\nThere is no native platform object");
    EXPECT_EQ (dialogs.warnings, juce::StringArray (failure, failure));
    EXPECT_TRUE (dialogs.informations.isEmpty());
}

namespace
{
class ZarvoPanelExportCommandTest : public ::testing::Test
{
protected:
    // The UID names the resource folder, so a test with several panels passes a different one for
    // each. The Lua method stores the kind and the file name it is called with in globals, from
    // which the tests see whether it ran and with what.
    ZarvoPanel& addPanel (const juce::String& uid = "synth1")
    {
        auto tree = PanelTreeBuilder ("Synth").property (Ids::panelUID, uid)
                        .method ("saved", "function saved (kind, file)\n  savedKind = kind\n  savedName = file:getFileName()\nend\n")
                        .property (Ids::luaPanelSaved, "saved")
                        .property (Ids::panelLastSaveDir, folder.getFolder().getFullPathName())
                        .ccModulator ("cutoff", 74, 12).tree;
        auto* panel = manager->addPanel (tree, true);
        manager->getUserInterface().setDialogs (dialogs.make());
        return *panel;
    }

    // Returns nothing because a fatal assertion can only be used in a void function. On failure it
    // leaves this helper, but the calling test goes on.
    void addPicture (ZarvoPanel& panel)
    {
        ASSERT_TRUE (panel.getResourceManager().addResource (writePng (folder.getFolder().getChildFile ("knob.png")), {}).wasOk());
    }

    // Exports through the command and returns the resource list of the written file.
    juce::ValueTree exportList (ZarvoPanel& panel)
    {
        // The chosen extension is replaced, so the export is read from export.bpanelz. The command
        // returns an empty File even when it succeeds, and success shows in the absence of
        // warnings.
        dialogs.chosenFile = folder.getFolder().getChildFile ("export.txt");
        EXPECT_EQ (panel.getFileOperations().exportPanel (ZarvoPanelFileOperations::exportWithResourcesCommand), juce::File());
        EXPECT_TRUE (dialogs.warnings.isEmpty()) << dialogs.warnings.joinIntoString ("\n");

        juce::ValueTree opened;
        EXPECT_TRUE (ZarvoPanelFile::open (folder.getFolder().getChildFile ("export.bpanelz"), opened).wasOk());
        // The list is found as the last child, behind the panel's own children.
        const auto list = opened.getChild (opened.getNumChildren() - 1);
        EXPECT_TRUE (list.hasType (Ids::resourceExportList));
        return list;
    }

    ScopedTemporaryFolder folder;
    const ScopedUserDataFolder userData { folder.getFolder() };
    HeadlessManager manager;
    ScriptedDialogs dialogs;
};
} // namespace

TEST_F (ZarvoPanelExportCommandTest, TheResourceExportCarriesTheResourcesTheLicenceAskedForAndTheSnapshot)
{
    struct Case
    {
        const char* name;
        bool withResource;
        bool answerYes;
        std::optional<juce::String> typedText;
        int questions;
        int textWindows;
        std::optional<juce::String> licence;
    };

    // Accepting an empty editor still attaches a licence, with empty text, while closing the
    // window attaches none. Declining the question skips the text window, and a panel without
    // resources isn't asked at all.
    const Case cases[] = {
        { "licence typed", true, true, juce::String ("Use freely.\nNo warranty."), 1, 1, juce::String ("Use freely.\nNo warranty.") },
        { "OK on an empty editor", true, true, juce::String(), 1, 1, juce::String() },
        { "licence window closed", true, true, std::nullopt, 1, 1, std::nullopt },
        { "no licence wanted", true, false, juce::String ("unused"), 1, 0, std::nullopt },
        { "no resources", false, true, juce::String ("unused"), 0, 0, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The row's position makes the UIDs synth0 to synth4, so no case finds the resources of an
        // earlier one in its folder.
        auto& panel = addPanel (juce::String ("synth") + juce::String (&c - cases));
        if (c.withResource)
            addPicture (panel);

        dialogs.questions.clear();
        dialogs.textWindows.clear();
        dialogs.answerYes = c.answerYes;
        dialogs.typedText = c.typedText;
        // Emptied so that an undo step found afterwards could only come from the export.
        panel.getUndoManager()->clearUndoHistory();
        const auto before = panel.getObjectTree().createCopy();

        const auto list = exportList (panel);
        // The chooser calls are not cleared between cases, so the last one is the one that belongs
        // to this export.
        EXPECT_EQ (dialogs.chooserCalls[dialogs.chooserCalls.size() - 1], "Panel file binary compressed|*.bpanelz|native");
        EXPECT_EQ (dialogs.proposedFile.getParentDirectory(), folder.getFolder());
        EXPECT_EQ (dialogs.questions.size(), c.questions);
        if (c.questions > 0)
        {
            EXPECT_EQ (dialogs.questions[0], "License question|Would you like to attach a license to this panel?|Yes|No");
        }
        EXPECT_EQ (dialogs.textWindows.size(), c.textWindows);
        if (c.textWindows > 0)
        {
            EXPECT_EQ (dialogs.textWindows[0], "License content|Paste your license below|multi-line");
        }

        // Resources first, then the licence, then the snapshot.
        int index = 0;
        if (c.withResource)
        {
            EXPECT_EQ (list.getChild (index++)[Ids::resourceName].toString(), "knob");
        }
        if (c.licence.has_value())
        {
            const auto licence = list.getChild (index++);
            EXPECT_TRUE (licence.hasType (Ids::resourceLicense));
            EXPECT_EQ (licence[Ids::resourceData].toString(), *c.licence);
        }
        // With a resource and a licence the snapshot stands at 2 and the list has three children;
        // with neither it stands at 0 and is the only one.
        ASSERT_EQ (list.getNumChildren(), index + 1);

        const auto snapshot = list.getChild (index);
        ASSERT_TRUE (snapshot.hasType (Ids::resourcePanelSnapshot));
        juce::MemoryBlock png;
        ASSERT_TRUE (png.fromBase64Encoding (snapshot[Ids::resourceData].toString()));
        EXPECT_EQ ((int) snapshot[Ids::resourceSize], (int) png.getSize());
        const auto picture = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 400, 400));
        // The snapshot has its full size but is transparent in the middle, as nothing is drawn for
        // this panel.
        EXPECT_EQ (picture.getPixelAt (200, 200).getAlpha(), 0);

        // The global is read as text, so the number of the export kind is turned into text too.
        EXPECT_EQ (luaGlobal (panel, "savedKind"), juce::String (PanelFileExport));
        EXPECT_EQ (luaGlobal (panel, "savedName"), "export.bpanelz") << "the method gets the written file";
        EXPECT_TRUE (panel.getObjectTree().isEquivalentTo (before)) << "the live panel is not changed:\n"
                                                                     << before.toXmlString() << "\n" << panel.getObjectTree().toXmlString();
        EXPECT_FALSE (panel.getUndoManager()->canUndo());
    }
}

TEST_F (ZarvoPanelExportCommandTest, FailedResourceExportsAreShownInThePanelExportBox)
{
    auto& panel = addPanel();
    addPicture (panel);
    dialogs.answerYes = true;

    // Cancelled dialog: the panel's saved method does not run and nothing is asked.
    EXPECT_EQ (panel.getFileOperations().exportPanel (ZarvoPanelFileOperations::exportWithResourcesCommand), juce::File());
    // One warning covers the cancelled dialog; no licence question comes before it.
    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Panel Export|Destination file does not exist or is invalid"));
    EXPECT_TRUE (manager.capture.getTexts (LogInfo).contains ("Save file dialog failed"));
    EXPECT_TRUE (dialogs.questions.isEmpty());
    // A global that was never set reads as an empty text, which shows that the Lua method didn't
    // run.
    EXPECT_EQ (luaGlobal (panel, "savedKind"), "");

    const auto lockedFolder = folder.getFolder().getChildFile ("locked");
    ASSERT_TRUE (lockedFolder.createDirectory().wasOk());
    dialogs.warnings.clear();
    dialogs.chosenFile = lockedFolder.getChildFile ("export.bpanelz");
    // Declared outside the block so the expected text is still there when the folder has been
    // unlocked.
    juce::String expected;
    {
        // Locks the folder only for this block. It is writable again before the checks and before
        // the temporary folder is removed.
        ScopedReadOnlyFolder readOnly (lockedFolder);
        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "this file system ignores read-only folders";

        // Root passes the write-access test of a locked folder; then the write itself fails.
        expected = dialogs.chosenFile.hasWriteAccess() ? "Can't export panel, writing the file failed: " + dialogs.chosenFile.getFullPathName()
                                                       : juce::String ("Can't export panel, I can't write to the specified file");
        // The returned File isn't needed: the failure shows in the warning and in the missing
        // file, both checked once the folder is unlocked.
        panel.getFileOperations().exportPanel (ZarvoPanelFileOperations::exportWithResourcesCommand);
    }

    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Panel Export|" + expected));
    EXPECT_FALSE (dialogs.chosenFile.exists());
}
