/*
 * Panels are saved, opened, versioned and closed against a real temporary folder, and the Lua
 * methods in them are converted to files. The fixture supplies a headless manager and scripted
 * dialogs, so no window waits for an answer and each question is recorded. Most tests add a panel,
 * which also sets the operations pointer, then point its file path at a file and compare the
 * returned result with the files, the properties and the log. Failure tests also check that what
 * was there before is unchanged.
 */
#include "Core/ZarvoPanelFile.h"
#include "Core/ZarvoPanelFileOperations.h"
#include "Support/HeadlessManager.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
const int allForms[] = { PanelFileXML, PanelFileXMLCompressed, PanelFileBinary, PanelFileBinaryCompressed };

// Answers the chooser and the boxes, and records what they were asked.
struct ScriptedDialogs
{
    // The lambdas keep a pointer to this object, so it must neither move nor go away while they
    // can be called. They read chosenFile and answer at the time of the call, so a test may set
    // these after the panel was added.
    ZarvoPanelFileOperations::Dialogs make()
    {
        ZarvoPanelFileOperations::Dialogs dialogs;
        dialogs.chooseFileToSave = [this] (const juce::String& title, const juce::String& pattern, const juce::File& proposed, bool native)
        {
            // One string per call lets a test compare the title, the pattern and the kind of
            // chooser in a single check.
            chooserCalls.add (title + "|" + pattern + "|" + (native ? "native" : "own"));
            proposedFile = proposed;
            return chosenFile;
        };
        dialogs.askSaveDiscardCancel = [this] (const juce::String& title, const juce::String& message)
        {
            questions.add (title + "|" + message);
            return answer;
        };
        dialogs.showWarning = [this] (const juce::String& title, const juce::String& message) { warnings.add (title + "|" + message); };
        return dialogs;
    }

    // Left as an empty File, this acts as a cancelled chooser.
    juce::File chosenFile;
    juce::File proposedFile;
    // Cancel is the default, so a question that a test didn't prepare for keeps the panel open.
    int answer = ZarvoPanelFileOperations::cancelClosing;
    juce::StringArray chooserCalls, questions, warnings;
};

// The tree as text with attributes in name order, without the panel's place in the manager. The
// Lua method manager restores method groups before methods, so the methods' texts are kept in
// that order.
juce::String canonical (const juce::XmlElement& element)
{
    // Sorting makes two trees equal when they differ only in the order in which their properties
    // were set. panelIndex is left out because two panels open in the same manager hold different
    // places in it.
    juce::StringArray attributes;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i) != Ids::panelIndex.toString())
            attributes.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i));

    attributes.sort (false);
    auto text = element.getTagName() + "[" + attributes.joinIntoString (",") + "]{";
    juce::String groups, methods;

    // Only the direct children of the methods element are split. For other elements every child
    // goes into groups, so their order still counts in the comparison.
    for (auto* child : element.getChildIterator())
        (element.hasTagName (Ids::luaManagerMethods.toString()) && ! child->hasTagName (Ids::luaMethodGroup.toString()) ? methods : groups)
            << canonical (*child);

    return text + groups + methods + "}";
}

// The tree must be valid: createXml returns a null pointer for an invalid one, and it is
// dereferenced here.
juce::String canonical (const juce::ValueTree& tree)
{
    return canonical (*tree.createXml());
}

// The code mixes both line endings on purpose, since each file form has to bring them back
// unchanged. The label counts as a modulator too, which makes three in all. Major version 2 shows
// up in the proposed file name of the first save.
juce::ValueTree makeSavedPanel()
{
    PanelTreeBuilder builder ("Synth");
    builder.method ("panelLoaded", "function panelLoaded (mode)\n  loaded = mode\r\nend\n")
        .property (Ids::luaPanelLoaded, "panelLoaded")
        .property (Ids::panelVersionMajor, 2)
        .ccModulator ("cutoff", 74, 64)
        .ccModulator ("resonance", 71, 12);
    builder.addModulator ("title", Ids::uiLabel);
    return builder.tree;
}

// Each test gets its own manager, folder and dialogs. operations is null until addPanel runs and
// then belongs to the panel added last, so it must not be used once that panel is closed.
class ZarvoPanelFileOperationsTest : public ::testing::Test
{
protected:
    ZarvoPanel& addPanel (const juce::ValueTree& saved = makeSavedPanel())
    {
        auto* panel = manager->addPanel (saved, true);
        operations = &panel->getFileOperations();
        // The scripted dialogs go in right away, before a test can trigger a save or a question.
        operations->setDialogs (dialogs.make());
        return *panel;
    }

    juce::File fileIn (const juce::String& name) const  { return folder.getFolder().getChildFile (name); }

    juce::StringArray infoLines()  { return manager.capture.getTexts (LogInfo); }

    HeadlessManager manager;
    ScopedTemporaryFolder folder;
    ScriptedDialogs dialogs;
    ZarvoPanelFileOperations* operations = nullptr;
};
} // namespace

// One round for each of the four forms: save over an existing file, open it again next to the
// first panel, and compare the two trees. The manager is shared between the rounds.
TEST_F (ZarvoPanelFileOperationsTest, EveryFormSavedFromAStartedPanelOpensIntoTheSamePanel)
{
    for (const auto form : allForms)
    {
        SCOPED_TRACE (form);
        auto& panel = addPanel();
        const auto file = fileIn ("synth" + ZarvoPanelFile::getExtension (form));
        // The file has to exist, because savePanel asks for a name when the panel's path leads to
        // no file. The empty chooserCalls below confirms that it didn't ask.
        ASSERT_TRUE (file.replaceWithText ("old contents"));
        panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);
        // The dirty mark and the change count are separate, so both are set here and one save must
        // reset both.
        operations->setPanelIsDirty (true);
        operations->panelChanged();

        const auto saved = operations->savePanel();
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_FALSE (operations->hasUnsavedChanges());
        EXPECT_FALSE (panel.getUndoManager()->canUndo());
        EXPECT_TRUE (dialogs.chooserCalls.isEmpty());
        EXPECT_TRUE (infoLines().contains ("Panel saved: [" + file.getFullPathName() + "]"));

        // The file is also read without opening a panel, to show that the dirty mark was cleared
        // before writing. Otherwise the saved tree would carry the mark along.
        juce::ValueTree written;
        ASSERT_TRUE (ZarvoPanelFile::open (file, written).wasOk());
        EXPECT_FALSE ((bool) written[Ids::panelIsDirty]);

        ZarvoPanel* opened = nullptr;
        const auto result = ZarvoPanelFileOperations::openPanel (*manager, file, true, &opened);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_NE (opened, nullptr);
        EXPECT_NE (opened, &panel);
        EXPECT_EQ (opened->getNumModulators(), 3);
        EXPECT_EQ (canonical (opened->getObjectTree()), canonical (panel.getObjectTree()));
        // The list is separated by semicolons with the newest file first, so each round looks at
        // the front entry only.
        EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString().upToFirstOccurrenceOf (";", false, false),
                   file.getFullPathName());
        EXPECT_EQ (manager->getProperty (Ids::panelLastSaveDir).toString(), folder.getFolder().getFullPathName());

        // Both panels are closed so that the next form starts with an empty manager.
        manager->closePanel (opened);
        manager->closePanel (&panel);
    }
}

TEST_F (ZarvoPanelFileOperationsTest, FirstSaveGoesThroughTheXmlDialog)
{
    auto& panel = addPanel();
    // The chooser starts in this folder when the panel has no file yet, as the check on the
    // proposed parent directory shows.
    manager->setProperty (Ids::panelLastSaveDir, folder.getFolder().getFullPathName());
    ASSERT_FALSE (juce::File (panel.getProperty (Ids::panelFilePath).toString()).exists());

    // The extension is deliberately another one: this dialog saves XML, so the result is
    // chosen.panel and no chosen.bpanel appears.
    dialogs.chosenFile = fileIn ("chosen.bpanel");
    operations->panelChanged();
    ASSERT_TRUE (operations->savePanel().wasOk());

    EXPECT_EQ (dialogs.chooserCalls, juce::StringArray ("Panel file XML|*.panel|native"));
    EXPECT_EQ (dialogs.proposedFile.getParentDirectory(), folder.getFolder());
    // Name, major and minor version lead the proposed name. Only the start is compared, the rest
    // is left open.
    EXPECT_TRUE (dialogs.proposedFile.getFileName().startsWith ("Synth_2_0_Duzu-R-Ovazu_"));
    EXPECT_TRUE (dialogs.proposedFile.hasFileExtension ("panel"));

    const auto written = fileIn ("chosen.panel");
    EXPECT_FALSE (fileIn ("chosen.bpanel").exists());
    EXPECT_TRUE (written.loadFileAsString().startsWith ("<?xml"));
    // The panel takes over the written file as its path, with the corrected extension.
    EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), written.getFullPathName());
    EXPECT_EQ (panel.getProperty (Ids::panelLastSaveDir).toString(), folder.getFolder().getFullPathName());
    EXPECT_FALSE (operations->hasUnsavedChanges());
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth");

    // The star in the title follows the unsaved state: gone after the save, back after one more
    // change.
    operations->panelChanged();
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth*");
}

TEST_F (ZarvoPanelFileOperationsTest, CancelledDialogFailsAndKeepsTheDirtyMark)
{
    auto& panel = addPanel();
    const auto path = panel.getProperty (Ids::panelFilePath).toString();
    // chosenFile is still empty, so this save meets a cancelled chooser; the mark shows whether
    // the failure is taken for a save.
    operations->setPanelIsDirty (true);

    const auto result = operations->savePanel();
    EXPECT_EQ (result.getErrorMessage(), "Selected file is invalid");
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), path);

    const auto lines = infoLines();
    // indexOf gives -1 for an absent line, which would satisfy this comparison by itself. Together
    // with the check for 0 or more, it proves that both lines exist and that the dialog's line
    // comes first.
    EXPECT_LT (lines.indexOf ("Save file dialog failed"), lines.indexOf ("Panel save: [Selected file is invalid]"));
    EXPECT_GE (lines.indexOf ("Save file dialog failed"), 0);
}

TEST_F (ZarvoPanelFileOperationsTest, SaveToAnUnknownExtensionFailsAndWritesNothing)
{
    auto& panel = addPanel();
    const auto file = fileIn ("synth.txt");
    // With an existing file the save goes straight to the extension check instead of the chooser,
    // and the old text shows whether anything was written.
    ASSERT_TRUE (file.replaceWithText ("keep me"));
    panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);
    operations->setPanelIsDirty (true);

    const auto result = operations->savePanel();
    ASSERT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Can't save the panel to a file of unknown type (the extension must be .panel, .panelz, "
                                         ".bpanel or .bpanelz): " + file.getFullPathName());
    EXPECT_EQ (file.loadFileAsString(), "keep me");
    // The only entry is the original file, so the failed save left no temporary file beside it.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_TRUE (dialogs.chooserCalls.isEmpty());
    EXPECT_TRUE (infoLines().contains ("Panel save: [" + result.getErrorMessage() + "]"));
}

TEST_F (ZarvoPanelFileOperationsTest, VersionedCopiesAreNamedAfterTheRaisedVersion)
{
    // expectedStart holds the part of the file name before the time stamp: panel name, major
    // version, raised minor version and, if there is one, the version name, joined by the
    // separator.
    struct Case
    {
        const char* name;
        const char* versionName;
        const char* separator;
        bool compressed;
        const char* expectedStart;
    };

    // Minor version 4 is raised to 5 in each row. An empty version name leaves no doubled
    // separator. In "a/../b" the slashes and the double dot vanish, which keeps the copy inside
    // the folder, while the single dot in "My.Synth" stays.
    const Case cases[] = {
        { "Synth", "", "_", false, "Synth_1_5_" },
        { "Synth", "beta", "-", true, "Synth-1-5-beta-" },
        { "My.Synth", "", "_", false, "My.Synth_1_5_" },
        { "a/../b", "", "_", false, "ab_1_5_" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A folder per case keeps the count of two files below exact.
        ScopedTemporaryFolder caseFolder;
        auto& panel = addPanel (PanelTreeBuilder (c.name).property (Ids::panelVersionMinor, 4).property (Ids::panelVersionName, c.versionName).tree);
        manager->setProperty (Ids::zarvoVersionSeparator, c.separator);
        manager->setProperty (Ids::zarvoVersionCompressed, c.compressed);
        const auto panelFile = caseFolder.getFolder().getChildFile ("synth.panel");
        ASSERT_TRUE (panelFile.replaceWithText ("the panel file"));
        panel.setProperty (Ids::panelFilePath, panelFile.getFullPathName(), false);

        // The name contains the current minute, which may change during the save. The time is
        // therefore taken before and after, and either name is accepted: a save begun at 10-59 may
        // be stamped 11-00.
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
        // The version is raised before the copy is written, so the copy and the open panel both
        // hold 5.
        EXPECT_EQ ((int) tree[Ids::panelVersionMinor], 5);
        // The copy is a side product: the panel's own file keeps its contents and the panel goes
        // on pointing to it.
        EXPECT_EQ (panelFile.loadFileAsString(), "the panel file");
        EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), panelFile.getFullPathName());
        EXPECT_EQ ((int) panel.getProperty (Ids::panelVersionMinor), 5);

        manager->closePanel (&panel);
    }
}

TEST_F (ZarvoPanelFileOperationsTest, FailedLoadAddsNoPanelAndChangesNoSetting)
{
    // These bytes are good in their own form, so a failing case fails because of the cut or the
    // wrong extension.
    const auto valid = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileBinaryCompressed);
    const auto validXml = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileXML);
    const auto validZipped = ZarvoPanelFile::toBytes (makeSavedPanel(), PanelFileXMLCompressed);

    struct Case
    {
        const char* fileName;
        juce::MemoryBlock bytes;
    };

    // The extension picks the reader, so good XML fails under .bpanel, binary data fails under
    // .panel, and .txt is refused whatever it holds. The sizes 26 and 10 are the text lengths
    // without the closing zero. "<manager/>" is well-formed XML with the wrong root element.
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

    // This panel stands by during the failed loads; its path and the manager's whole tree are
    // compared after each one.
    auto& panel = addPanel();
    const auto settingsBefore = canonical (manager->getManagerTree());
    const auto pathBefore = panel.getProperty (Ids::panelFilePath).toString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = fileIn (c.fileName);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Starts as a valid pointer, so the null afterwards proves that openPanel resets it on
        // failure instead of leaving it alone.
        ZarvoPanel* opened = &panel;
        const auto result = ZarvoPanelFileOperations::openPanel (*manager, file, true, &opened);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_EQ (opened, nullptr);
        EXPECT_EQ (manager->getNumPanels(), 1);
        EXPECT_EQ (panel.getProperty (Ids::panelFilePath).toString(), pathBefore);
        EXPECT_EQ (canonical (manager->getManagerTree()), settingsBefore);
    }

    // A file that doesn't exist fails as well, here without the optional output pointer.
    EXPECT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, fileIn ("missing.panel"), true).failed());
    EXPECT_EQ (manager->getNumPanels(), 1);
}

TEST_F (ZarvoPanelFileOperationsTest, UntrustedFileOpensOnlyWithoutLuaCode)
{
    // Both files are written in the same form and differ in their content: makeSavedPanel has a
    // Lua method, the other panel has none.
    const auto withLua = fileIn ("lua.bpanel");
    const auto withoutLua = fileIn ("plain.bpanel");
    ASSERT_TRUE (ZarvoPanelFile::saveBinary (withLua, makeSavedPanel(), false).wasOk());
    ASSERT_TRUE (ZarvoPanelFile::saveBinary (withoutLua, PanelTreeBuilder ("Plain").ccModulator ("cc", 1, 2).tree, false).wasOk());

    // With false as the last argument a file that holds Lua code is refused before a panel is
    // added, and the list of recent files isn't even created.
    const auto refused = ZarvoPanelFileOperations::openPanel (*manager, withLua, false);
    EXPECT_EQ (refused.getErrorMessage(), "The panel file holds Lua code and is not trusted, it was not opened: " + withLua.getFullPathName());
    EXPECT_EQ (manager->getNumPanels(), 0);
    EXPECT_TRUE (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).isVoid());

    EXPECT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, withoutLua, false).wasOk());
    EXPECT_TRUE (ZarvoPanelFileOperations::openPanelInternal (*manager, withLua, true).wasOk());
    EXPECT_EQ (manager->getNumPanels(), 2);
    // openPanelInternal opened the Lua file without listing it, so the only recent entry is the
    // one from openPanel.
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), withoutLua.getFullPathName());
}

TEST_F (ZarvoPanelFileOperationsTest, ChangeCountingAndTheCloseQuestion)
{
    auto& panel = addPanel();
    const auto file = fileIn ("synth.panel");
    // The file must exist, so that the answer "save" below writes to it without a chooser.
    ASSERT_TRUE (file.replaceWithText ("old"));
    panel.setProperty (Ids::panelFilePath, file.getFullPathName(), false);

    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth");
    EXPECT_TRUE (operations->canClose (true));
    EXPECT_TRUE (dialogs.questions.isEmpty());

    // Changes are counted, not just flagged: two changes and one undo leave 1, which is still
    // unsaved, and the second undo brings the count back to 0.
    operations->panelChanged();
    operations->panelChanged();
    operations->panelChangeUndone();
    EXPECT_TRUE (operations->hasChangedSinceSavePoint());
    operations->panelChangeUndone();
    EXPECT_FALSE (operations->hasUnsavedChanges());

    // A change in the Lua manager sets the dirty mark but not the count, since undo steps can't
    // take it back. Either one is enough for the star in the title.
    operations->luaManagerChanged();
    EXPECT_TRUE (operations->getPanelIsDirty());
    EXPECT_FALSE (operations->hasChangedSinceSavePoint());
    EXPECT_EQ (operations->getPanelWindowTitle(), "Synth*");
    // With false, canClose agrees without asking, even though there are unsaved changes.
    EXPECT_TRUE (operations->canClose (false));
    EXPECT_TRUE (dialogs.questions.isEmpty());

    struct Case
    {
        int answer;
        bool expected;
        bool savesFile;
    };

    // The order matters: the first three answers leave the file and the unsaved changes as they
    // are, so the next question can be asked. Saving clears them and has to be last. The unknown
    // answer -1 counts as cancel.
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
                   "Save panel (Synth)|There are unsaved changes in this panel. Do you want to save them berfore closing ?");
        EXPECT_EQ (file.loadFileAsString() != "old", c.savesFile);
        // Discarding allows the close but leaves the panel marked as changed.
        EXPECT_EQ (operations->hasUnsavedChanges(), ! c.savesFile);
    }

    // While the panel is in its restore state, a resource change must not mark it dirty. The check
    // relies on the save in the last case above having cleared the mark.
    panel.setRestoreState (true);
    operations->resourcesChanged();
    EXPECT_FALSE (operations->getPanelIsDirty());
    panel.setRestoreState (false);
    operations->resourcesChanged();
    EXPECT_TRUE (operations->getPanelIsDirty());
}

TEST_F (ZarvoPanelFileOperationsTest, LuaMethodsConvertToNumberedFilesInTheirGroupFolders)
{
    // The methods cover mixed line endings, a name ending in a digit and a name that tries to
    // leave the folder.
    auto saved = PanelTreeBuilder ("Synth").method ("init", "a = 1\nb = 2\r\nc = 3").method ("fx1", "fx = 1").method ("../escape", "e = 1").tree;
    // This is a handle into saved, so the group appended below becomes part of the tree handed to
    // addPanel.
    auto methods = saved.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);
    juce::ValueTree group (Ids::luaMethodGroup);
    group.setProperty (Ids::name, "effects", nullptr);
    group.setProperty (Ids::uuid, juce::Uuid().toString(), nullptr);
    juce::ValueTree inner (Ids::luaMethod);
    inner.setProperty (Ids::luaMethodName, "inner", nullptr);
    inner.setProperty (Ids::luaMethodCode, "inside = 1", nullptr);
    group.appendChild (inner, nullptr);
    methods.appendChild (group, nullptr);

    auto& panel = addPanel (saved);
    // The Lua folder is derived from the panel's path: synth.panel gives synth/lua beside it. The
    // panel file itself doesn't have to exist.
    panel.setProperty (Ids::panelFilePath, fileIn ("synth.panel").getFullPathName(), false);
    const auto luaFolder = fileIn ("synth").getChildFile ("lua");
    ASSERT_EQ (panel.getLuaDirectory(), luaFolder);
    // These two files occupy the plain names, so the conversion must pick numbered ones rather
    // than overwrite them.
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

    // "init" becomes "init2", while "fx1" gets an underscore because "fx12" would read as another
    // number. Method name and file name change together. Lone \n endings become \r\n and existing
    // \r\n stay single. A method in a group goes into a folder with the group's name.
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

        // Looks at the methods on the top level and one level down in groups, and stops at the
        // first match. getChildWithProperty returns an invalid tree when a group lacks the name,
        // so the search goes on.
        for (int i = 0; i < panelMethods.getNumChildren() && ! method.isValid(); ++i)
        {
            const auto child = panelMethods.getChild (i);
            method = child.hasType (Ids::luaMethodGroup) ? child.getChildWithProperty (Ids::luaMethodName, e.name)
                                                         : (child[Ids::luaMethodName] == e.name ? child : juce::ValueTree());
        }

        ASSERT_TRUE (method.isValid());
        // A converted method refers to its file by a path relative to the Lua folder and no longer
        // holds its code, so the text exists in one place only.
        EXPECT_EQ ((int) method[Ids::luaMethodSource], 1);
        EXPECT_EQ (method[Ids::luaMethodSourcePath].toString(), e.path);
        EXPECT_FALSE (method.hasProperty (Ids::luaMethodCode));
        EXPECT_EQ (luaFolder.getChildFile (e.path).loadFileAsString(), e.bytes);
        EXPECT_EQ (panel.getLuaMethodSourceFile (method), luaFolder.getChildFile (e.path));
    }

    EXPECT_EQ (operations->getLuaMethodGroupPath (panelMethods.getChildWithName (Ids::luaMethodGroup)), luaFolder.getChildFile ("effects"));
    // "../escape" taken literally would have ended up here, one level above the Lua folder.
    EXPECT_FALSE (fileIn ("synth").getChildFile ("escape.lua").exists());

    const auto numFiles = [&luaFolder] { return luaFolder.findChildFiles (juce::File::findFiles, true).size(); };
    const auto numWritten = numFiles();
    // Saving again must reuse the files the methods already have. If it looked for free names as
    // the conversion does, each save would add more numbered copies.
    ASSERT_TRUE (operations->saveLuaCode (luaFolder).wasOk());
    EXPECT_EQ (numFiles(), numWritten);
    EXPECT_TRUE (dialogs.warnings.isEmpty());
}

TEST_F (ZarvoPanelFileOperationsTest, LuaConversionFailures)
{
    addPanel();
    // A plain file sits where the folder "lua" would have to be created; the first case and the
    // group at the end both run into it.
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

    // The save steps are called directly here with an invalid tree and two bare ones, which are
    // refused with a message before a name is made from them.
    EXPECT_EQ (operations->saveLuaMethodTree (folder.getFolder(), {}).getErrorMessage(), "Parent element is missing");
    EXPECT_EQ (operations->saveLuaMethodGroup (folder.getFolder(), juce::ValueTree (Ids::luaMethodGroup)).getErrorMessage(), "Method group is empty");
    EXPECT_EQ (operations->saveLuaMethod (folder.getFolder(), juce::ValueTree (Ids::luaMethod)).getErrorMessage(), "Method name is empty");

    juce::ValueTree group (Ids::luaMethodGroup);
    // The group's name becomes its folder, which collides with the blocking file.
    group.setProperty (Ids::name, "lua", nullptr);
    EXPECT_TRUE (operations->saveLuaMethodGroup (folder.getFolder(), group).failed());
    // Exactly one warning in the whole test: the failures above are only returned, while a group
    // folder that can't be created is also shown to the user.
    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Could not save lua method group|Could not save lua method group"));
}
