#include "Model/ZarvoEmbeddedInstance.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Support/HeadlessManager.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
juce::ValueTree makeSavedPanel (const juce::String& name)
{
    PanelTreeBuilder builder (name);
    builder.method ("panelLoaded", "function panelLoaded (mode) loaded = mode end")
        .property (Ids::luaPanelLoaded, "panelLoaded")
        .ccModulator ("cutoff", 74, 64);
    return builder.tree;
}

// Close questions answered with one answer and counted.
ZarvoPanelFileOperations::Dialogs answeringDialogs (int answer, int& questions)
{
    ZarvoPanelFileOperations::Dialogs dialogs;
    dialogs.chooseFileToSave = [] (const juce::String&, const juce::String&, const juce::File&, bool) { return juce::File(); };
    dialogs.askSaveDiscardCancel = [answer, &questions] (const juce::String&, const juce::String&)
    {
        ++questions;
        return answer;
    };
    dialogs.showWarning = [] (const juce::String&, const juce::String&) {};
    return dialogs;
}
} // namespace

TEST (ZarvoManagerFiles, ATrustedSavedFileOpensAsAPanelAndGoesFirstInTheRecentFiles)
{
    const ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("synth.panel");
    ASSERT_TRUE (ZarvoPanelFile::saveXml (file, makeSavedPanel ("Synth"), false).wasOk());

    HeadlessManager manager;
    manager->addRecentFile (juce::File ("/older.panel"));

    const auto result = manager->openPanel (file, true);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (manager->getNumPanels(), 1);

    auto* panel = manager->getPanel ("Synth");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (manager->getActivePanel(), panel);
    EXPECT_EQ (panel->getNumModulators(), 1);
    EXPECT_EQ (panel->getProperty (Ids::panelFilePath).toString(), file.getFullPathName());
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), file.getFullPathName() + ";" + juce::File ("/older.panel").getFullPathName());
    EXPECT_FALSE (panel->getFileOperations().hasUnsavedChanges()) << "the restore takes a save point";

    EXPECT_TRUE (manager->openPanelInternal (file, true).wasOk());
    EXPECT_EQ (manager->getNumPanels(), 2);
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), file.getFullPathName() + ";" + juce::File ("/older.panel").getFullPathName());

    EXPECT_TRUE (manager->openPanel (file, false).failed()) << "Lua code of an untrusted file";
    EXPECT_EQ (manager->getNumPanels(), 2);
}

TEST (ZarvoManagerFiles, APanelUIDNamingAFileOfTheProgramGetsNoFolderAndLeavesNoneBehind)
{
    // Each opens on a first start: no settings file yet, so nothing stops a folder of that name.
    const std::pair<const char*, bool> cases[] = {
        { "synth1", true },
        { "Zarvo.settings", false },
        { "zarvo.SETTINGS", false },
        { "Zarvo_temp5a3c91e2.settings", false },
        { "Zarvo.settings.saving", false },
        { ZarvoEmbeddedInstance::markerFileName, false },
        { "../synth1", false },
    };

    for (const auto& [uid, plain] : cases)
    {
        const ScopedTemporaryFolder home, folder;
        const ScopedEnvironmentVariable homeVariable { "HOME", home.getFolder().getFullPathName() };
        const auto file = folder.getFolder().getChildFile ("synth.panel");
        ASSERT_TRUE (ZarvoPanelFile::saveXml (file, PanelTreeBuilder ("Synth").property (Ids::panelUID, uid).tree, false).wasOk());

        HeadlessManager manager;
        const auto dataFolder = manager->getPanelDataDirectory();
        ASSERT_TRUE (manager->openPanel (file, true).wasOk()) << uid;

        const auto folders = dataFolder.findChildFiles (juce::File::findDirectories, false, "*");
        EXPECT_EQ (folders.size(), plain ? 1 : 0) << uid;
        EXPECT_EQ (folders.isEmpty() ? juce::String() : folders.getFirst().getFileName(), plain ? uid : "") << uid;

        manager->setProperty (Ids::zarvoLastBrowsedFileDirectory, folder.getFolder().getFullPathName());
        EXPECT_TRUE (manager->getZarvoProperties()->save (true)) << uid;
        EXPECT_TRUE (manager->getZarvoProperties()->getUserSettings()->getFile().existsAsFile()) << uid;
    }
}

TEST (ZarvoManagerFiles, MultiModeStateMarksOnlyChangedPanelsDirty)
{
    HeadlessManager manager;
    auto* changed = manager->addPanel (makeSavedPanel ("Changed"), true);
    auto* unchanged = manager->addPanel (makeSavedPanel ("Unchanged"), true);
    ASSERT_NE (changed, nullptr);
    ASSERT_NE (unchanged, nullptr);
    changed->getFileOperations().panelChanged();

    const auto state = manager->saveState();
    ASSERT_NE (state, nullptr);

    for (auto* element : state->getChildWithTagNameIterator (Ids::panel.toString()))
        EXPECT_EQ (element->getBoolAttribute (Ids::panelIsDirty), element->getStringAttribute (Ids::name) == "Changed")
            << element->getStringAttribute (Ids::name);

    EXPECT_TRUE (changed->getFileOperations().getPanelIsDirty());
    EXPECT_FALSE (unchanged->getFileOperations().getPanelIsDirty());
}

TEST (ZarvoManagerFiles, PanelsMarkedDirtyByLuaMethodsAndResourcesUnlessRestoring)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (makeSavedPanel ("Synth"), true);
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->getFileOperations().getPanelIsDirty()) << "a restored panel is clean";

    panel->luaManagerChanged();
    EXPECT_TRUE (panel->getFileOperations().getPanelIsDirty());

    panel->getFileOperations().setPanelIsDirty (false);
    panel->resourcesChanged();
    EXPECT_TRUE (panel->getFileOperations().getPanelIsDirty());
}

TEST (ZarvoManagerFiles, WindowClosesWithoutAskingAboutUnsavedPanels)
{
    HeadlessManager manager;
    EXPECT_TRUE (manager->canCloseWindow());

    int questions = 0;

    for (const auto* name : { "First", "Second" })
    {
        auto* panel = manager->addPanel (makeSavedPanel (name), true);
        ASSERT_NE (panel, nullptr);
        panel->getFileOperations().setDialogs (answeringDialogs (ZarvoPanelFileOperations::cancelClosing, questions));
        panel->getFileOperations().setPanelIsDirty (true);
        ASSERT_FALSE (panel->getFileOperations().canClose (true));
    }

    questions = 0;
    EXPECT_TRUE (manager->canCloseWindow());
    EXPECT_EQ (questions, 0);
}
