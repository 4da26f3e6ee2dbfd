/*
 * Drives a manager through opening, restoring, saving and closing panels, with scripted dialogs in
 * place of a user. In the opening tests a panel file is written to a temporary folder and opened
 * through the manager, and the answer to the Lua question decides whether a panel appears and
 * whether its code runs. Trust in a file is kept in the settings, so tests that share one home
 * folder between several managers depend on the order of their steps. The last tests add panel
 * trees directly and look at the dirty flag and at closing.
 */
#include "Model/ZarvoEmbeddedInstance.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Support/HeadlessManager.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The load callback copies its argument to the Lua global "loaded", so a test can tell from that
// global whether the code ran. The returned tree stays valid after the builder goes, as a
// juce::ValueTree is a counted handle to shared data.
juce::ValueTree makeSavedPanel (const juce::String& name)
{
    PanelTreeBuilder builder (name);
    builder.method ("panelLoaded", "function panelLoaded (mode) loaded = mode end")
        .property (Ids::luaPanelLoaded, "panelLoaded")
        .ccModulator ("cutoff", 74, 64);
    return builder.tree;
}

// The unsaved-changes question answered with one answer and counted.
ZarvoUserInterface::Dialogs answeringDialogs (int answer, int& questions)
{
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.chooseFiles = [] (const ZarvoUserInterface::FileChooserRequest&) { return juce::Array<juce::File>(); };
    // The counter is captured by reference, so it must live as long as the question can be asked.
    dialogs.askYesNoCancel = [answer, &questions] (const juce::String&, const juce::String&, const juce::String&,
                                                   const juce::String&, const juce::String&)
    {
        ++questions;
        return answer;
    };
    dialogs.showMessage = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&) {};
    return dialogs;
}

// The question before a file's Lua runs, answered with one answer; records what it asked.
struct LuaQuestion
{
    ZarvoUserInterface::Dialogs make()
    {
        ZarvoUserInterface::Dialogs dialogs;
        // The lambda holds this and reads the answer at the time of the question, so a test can
        // change it between two opens without setting the dialogs again. The object must stay in
        // place while the manager can still ask.
        dialogs.askYesNoCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& button1,
                                         const juce::String& button2, const juce::String& button3)
        {
            asked.add (title + "|" + message + "|" + button1 + "|" + button2 + "|" + button3);
            return answer;
        };
        return dialogs;
    }

    // Cancelling is the default, so in a test that sets no answer a file that raises the question
    // opens no panel.
    int answer = ZarvoPanelFileOperations::cancelOpening;
    juce::StringArray asked;
};

// Settings in a home folder of the test's own.
struct ScopedHome
{
    // Members are built in this order and destroyed in reverse: userData needs the folder's path,
    // and a manager declared after this object goes before both.
    const ScopedTemporaryFolder folder;
    const ScopedUserDataFolder userData { folder.getFolder() };
};
} // namespace

TEST (ZarvoManagerFiles, ATrustedSavedFileOpensAsAPanelAndGoesFirstInTheRecentFiles)
{
    const ScopedHome home;
    const ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("synth.panel");
    ASSERT_TRUE (ZarvoPanelFile::saveXml (file, makeSavedPanel ("Synth"), false).wasOk());

    HeadlessManager manager;
    LuaQuestion question;
    question.answer = ZarvoPanelFileOperations::openAndRunLua;
    manager->getUserInterface().setDialogs (question.make());
    // Puts an entry in the list first, so that the opened file can be seen to go in front of it.
    manager->addRecentFile (juce::File ("/older.panel"));

    const auto result = manager->openPanel (file);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (manager->getNumPanels(), 1);

    auto* panel = manager->getPanel ("Synth");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (manager->getActivePanel(), panel);
    EXPECT_EQ (panel->getNumModulators(), 1);
    EXPECT_EQ (panel->getProperty (Ids::panelFilePath).toString(), file.getFullPathName());
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), file.getFullPathName() + ";" + juce::File ("/older.panel").getFullPathName());
    EXPECT_FALSE (panel->getFileOperations().hasUnsavedChanges()) << "the restore takes a save point";

    // Open, the file only comes to the front; closed, it opens again without a question.
    manager->setActivePanel (nullptr);
    // The active panel was cleared just before, so finding it active again shows that this call
    // did it, without loading a second copy.
    EXPECT_TRUE (manager->openPanelInternal (file).wasOk());
    EXPECT_EQ (manager->getNumPanels(), 1);
    EXPECT_EQ (manager->getActivePanel(), panel);

    manager->closePanel (panel);
    EXPECT_TRUE (manager->openPanelInternal (file).wasOk());
    EXPECT_EQ (manager->getNumPanels(), 1);
    // The file was already at the head of the list, so opening it again adds no second entry.
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), file.getFullPathName() + ";" + juce::File ("/older.panel").getFullPathName());
    EXPECT_EQ (question.asked.size(), 1) << "the file is trusted since the first open";
}

TEST (ZarvoManagerFiles, AFileHoldingLuaOpensAsTheUserAnswersTheQuestion)
{
    const ScopedHome home;
    const ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("synth.panel");
    // The file is saved with the flag of a panel opened without Lua, so that the last case can
    // show the flag being overruled when the user chooses to run the code.
    ASSERT_TRUE (ZarvoPanelFile::saveXml (file, makeSavedPanel ("Synth").setProperty (ZarvoPanel::withoutLuaProperty, true, nullptr), false).wasOk());
    const auto plainFile = folder.getFolder().getChildFile ("plain.bpanel");
    ASSERT_TRUE (ZarvoPanelFile::saveBinary (plainFile, PanelTreeBuilder ("Plain").ccModulator ("cc", 1, 2).tree, false).wasOk());

    struct Case
    {
        const char* name;
        int answer;
        bool opens, runsLua;
    };

    // The row that trusts the file has to come last. The rows share one home folder, so trust
    // given earlier would silence the question for the rows after it, and the step after the loop
    // needs a trusted file. The -1 row is a dialog closed without a button and has the same
    // outcome as Cancel.
    const Case cases[] = {
        { "Cancel", ZarvoPanelFileOperations::cancelOpening, false, false },
        { "Open without Lua", ZarvoPanelFileOperations::openWithoutLua, true, false },
        { "closed otherwise", -1, false, false },
        { "Open and run its Lua", ZarvoPanelFileOperations::openAndRunLua, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeadlessManager manager;
        LuaQuestion question;
        question.answer = c.answer;
        manager->getUserInterface().setDialogs (question.make());

        ZarvoPanel* opened = nullptr;
        // A refusal is not an error: the result is ok in all four cases, and opened stays null
        // when no panel was made, so a caller has to look at the pointer to know.
        ASSERT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, file, &opened).wasOk());
        ASSERT_EQ (question.asked.size(), 1);
        EXPECT_EQ (question.asked[0], "Open panel|The panel file \"synth.panel\" holds Lua code, which runs with your rights as soon as the "
                                      "panel opens. Run it only when you trust where the file comes from.\n\n" + file.getFullPathName()
                                      + "|Open and run its Lua|Open without Lua|Cancel");
        EXPECT_EQ (opened != nullptr, c.opens);
        EXPECT_EQ (manager->getNumPanels(), c.opens ? 1 : 0);
        EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), c.opens ? file.getFullPathName() : juce::String());

        if (opened != nullptr)
        {
            // The file's own flag never decides: only the answer does.
            EXPECT_EQ ((bool) opened->getProperty (ZarvoPanel::withoutLuaProperty), ! c.runsLua);
            EXPECT_EQ (opened->getLuaManager()->getLuaState() != nullptr, c.runsLua);
            EXPECT_EQ (opened->isLuaDisabled(), ! c.runsLua);
            if (c.runsLua)
            {
                EXPECT_EQ (luaGlobal (*opened, "loaded"), "1");
            }

            // Without Lua the methods are kept and saved.
            const auto saved = folder.getFolder().getChildFile ("saved.panel");
            ASSERT_TRUE (opened->getFileOperations().savePanelXml (saved, false).wasOk());
            juce::ValueTree written;
            // Reads the file straight into a tree, past the manager, so no question is asked and
            // the counts below stay right.
            ASSERT_TRUE (ZarvoPanelFile::open (saved, written).wasOk());
            const auto methods = written.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);
            EXPECT_EQ (methods.getChildWithProperty (Ids::luaMethodName, "panelLoaded")[Ids::luaMethodCode].toString(),
                       "function panelLoaded (mode) loaded = mode end");
        }

        // Trusted only after "Open and run its Lua": a second open asks again or not at all.
        manager->closePanel (opened);
        // After a refusal opened is still null, so closePanel has just been given null. The answer
        // is unchanged, so the count ends at 2 for a file that is asked about twice and stays at 1
        // for a trusted one.
        ASSERT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, file).wasOk());
        EXPECT_EQ (question.asked.size(), c.runsLua ? 1 : 2);

        // A file without Lua never asks.
        ASSERT_TRUE (ZarvoPanelFileOperations::openPanel (*manager, plainFile).wasOk());
        EXPECT_EQ (question.asked.size(), c.runsLua ? 1 : 2);
    }

    // The file trusted by the last case: a changed file asks again.
    HeadlessManager manager;
    LuaQuestion question;
    manager->getUserInterface().setDialogs (question.make());
    // A space after the root element leaves the XML valid but changes the file, so trust does not
    // rest on the path alone. The default answer cancels, hence no panel although openPanel
    // reports success.
    ASSERT_TRUE (file.appendText (" "));
    ASSERT_TRUE (manager->openPanel (file).wasOk());
    EXPECT_EQ (question.asked.size(), 1);
    EXPECT_EQ (manager->getNumPanels(), 0);
}

TEST (ZarvoManagerFiles, TrustSurvivesARestartAndAPanelWithoutLuaStaysSoInTheRestoredState)
{
    const ScopedHome home;
    const ScopedTemporaryFolder folder;
    const auto trusted = folder.getFolder().getChildFile ("trusted.bpanelz");
    const auto other = folder.getFolder().getChildFile ("other.panelz");
    ASSERT_TRUE (ZarvoPanelFile::saveBinary (trusted, makeSavedPanel ("Trusted"), true).wasOk());
    ASSERT_TRUE (ZarvoPanelFile::saveXml (other, makeSavedPanel ("Other"), true).wasOk());

    // Both outlive the block below, whose end destroys the first manager and makes it write the
    // settings that the second one reads.
    std::unique_ptr<juce::XmlElement> state;
    juce::File settingsFile;

    {
        HeadlessManager manager;
        LuaQuestion question;
        manager->getUserInterface().setDialogs (question.make());
        question.answer = ZarvoPanelFileOperations::openAndRunLua;
        ASSERT_TRUE (manager->openPanel (trusted).wasOk());
        question.answer = ZarvoPanelFileOperations::openWithoutLua;
        ASSERT_TRUE (manager->openPanel (other).wasOk());
        ASSERT_EQ (manager->getNumPanels(), 2);
        state = manager->saveState();
        settingsFile = manager->getZarvoProperties()->getUserSettings()->getFile();
    }

    ASSERT_TRUE (settingsFile.existsAsFile()) << "the manager writes its settings when it goes";

    HeadlessManager restarted;
    LuaQuestion question;
    restarted->getUserInterface().setDialogs (question.make());
    // This answer would give the trusted file away if it were asked about again: it would then
    // open without Lua, and "loaded" would not be set.
    question.answer = ZarvoPanelFileOperations::openWithoutLua;

    // Restoring a state asks nothing, and keeps the panel that opened without Lua so.
    restarted->restoreState (juce::ValueTree::fromXml (*state));
    ASSERT_EQ (restarted->getNumPanels(), 2);
    EXPECT_NE (restarted->getPanel ("Trusted")->getLuaManager()->getLuaState(), nullptr);
    EXPECT_EQ (restarted->getPanel ("Other")->getLuaManager()->getLuaState(), nullptr);
    EXPECT_TRUE (question.asked.isEmpty());

    // Closed, the files open again from the command line.
    restarted->closePanel (restarted->getPanel ("Trusted"));
    restarted->closePanel (restarted->getPanel ("Other"));
    ASSERT_TRUE (restarted->openPanel (trusted).wasOk());
    EXPECT_TRUE (question.asked.isEmpty()) << "trusted in the settings file of the first start";
    EXPECT_EQ (luaGlobal (*restarted->getActivePanel(), "loaded"), "1");

    ASSERT_TRUE (restarted->openPanel (other).wasOk());
    EXPECT_EQ (question.asked.size(), 1) << "opened without Lua, so never trusted";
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

    // Among the refused names are the settings file's own in two spellings, since some file
    // systems ignore case, the form that a JUCE TemporaryFile for it takes, and "../synth1", which
    // would leave the data folder.
    for (const auto& [uid, plain] : cases)
    {
        const ScopedTemporaryFolder home, folder;
        const ScopedUserDataFolder userData { home.getFolder() };
        const auto file = folder.getFolder().getChildFile ("synth.panel");
        ASSERT_TRUE (ZarvoPanelFile::saveXml (file, PanelTreeBuilder ("Synth").property (Ids::panelUID, uid).tree, false).wasOk());

        HeadlessManager manager;
        const auto dataFolder = manager->getPanelDataDirectory();
        ASSERT_TRUE (manager->openPanel (file).wasOk()) << uid;

        // A refused panelUID does not stop the panel from opening; it just gets no folder, so the
        // data folder must hold no directory at its top level.
        const auto folders = dataFolder.findChildFiles (juce::File::findDirectories, false, "*");
        EXPECT_EQ (folders.size(), plain ? 1 : 0) << uid;
        EXPECT_EQ (folders.isEmpty() ? juce::String() : folders.getFirst().getFileName(), plain ? uid : "") << uid;

        manager->setProperty (Ids::zarvoLastBrowsedFileDirectory, folder.getFolder().getFullPathName());
        // A folder bearing the settings file's name would stand in the way of this write, which is
        // why such names are refused.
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
    // Reports a change for one panel, so the attribute written below has to follow that panel and
    // not the state as a whole.
    changed->getFileOperations().panelChanged();

    const auto state = manager->saveState();
    ASSERT_NE (state, nullptr);

    for (auto* element : state->getChildWithTagNameIterator (Ids::panel.toString()))
        EXPECT_EQ (element->getBoolAttribute (Ids::panelIsDirty), element->getStringAttribute (Ids::name) == "Changed")
            << element->getStringAttribute (Ids::name);

    // Saving the state is not saving the panel's file, so it leaves both flags as they were.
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

    // Cleared by hand, so that the next check cannot pass on the mark left by luaManagerChanged.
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
        manager->getUserInterface().setDialogs (answeringDialogs (ZarvoPanelFileOperations::cancelClosing, questions));
        panel->getFileOperations().setPanelIsDirty (true);
        // Asked on its own, the panel refuses to close, so there is something that could hold up
        // the window in the check below.
        ASSERT_FALSE (panel->getFileOperations().canClose (true));
    }

    // The refusals above have already asked their questions, so the count starts again.
    questions = 0;
    EXPECT_TRUE (manager->canCloseWindow());
    EXPECT_EQ (questions, 0);
}
