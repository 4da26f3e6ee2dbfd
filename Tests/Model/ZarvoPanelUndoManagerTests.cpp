/*
 * Checks how a panel's undo history drives the mark for unsaved changes: the window title is
 * "Synth" at a save point and "Synth*" when edits lie above it. The tests edit, undo, redo, save
 * or restore, let the message loop run so that pending change messages arrive, and then compare
 * the title. Some also read the title before the loop runs, to tell what a call does at once from
 * what a later message does. The fixture shares one panel, its modulator "cutoff" and the panel's
 * undo manager among the helpers.
 */
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanelUndoManager.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>
#include <iterator>

using namespace ZarvoTest;

namespace
{
// A restored panel with one modulator, saved to a file of its own so that saving asks nothing.
class ZarvoPanelUndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto file = folder.getFolder().getChildFile ("synth.panel");
        ASSERT_TRUE (file.replaceWithText ("old"));
        panel = manager->addPanel (PanelTreeBuilder ("Synth").ccModulator ("cutoff", 74, 64).tree, true);
        ASSERT_NE (panel, nullptr);
        // The last argument is false here and true in the edits below, so storing the path leaves
        // no step to undo and the tests start at a save point.
        panel->setProperty (Ids::panelFilePath, file.getFullPathName(), false);
        undoManager = panel->getUndoManager();
        ASSERT_NE (undoManager, nullptr);

        // The clearing of the history at the end of the restore is reported first.
        runMessageLoopFor (20);
    }

    // One transaction of the panel's edits, as a property row makes it.
    void editPanel (const juce::String& author)
    {
        // Without a new transaction this edit would join the previous one, and a single undo would
        // take back both.
        undoManager->beginNewTransaction();
        panel->setProperty (Ids::panelAuthorName, author, true);
    }

    void editModulator (const juce::String& customName)
    {
        undoManager->beginNewTransaction();
        panel->getModulatorByName ("cutoff")->setProperty (Ids::modulatorCustomName, customName, true);
    }

    // Lets waiting change messages arrive before the title is read. A test that needs the state
    // before those messages reads the title directly instead.
    juce::String titleAfterMessages()
    {
        runMessageLoopFor (20);
        return panel->getFileOperations().getPanelWindowTitle();
    }

    HeadlessManager manager;
    ScopedTemporaryFolder folder;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelUndoManager* undoManager = nullptr;
};
} // namespace

TEST_F (ZarvoPanelUndoManagerTest, EachEditUndoAndRedoMovesTheCountOneStep)
{
    enum Step
    {
        editThePanel,
        editTheModulator,
        undo,
        redo
    };

    // The rows share one panel, so their order matters. Counted from step 0, steps 2 and 3 raise
    // the count to 2, steps 4 and 5 bring it to 0, 7 and 8 redo to 2, 10 and 11 return to 0, and
    // 12 and 13 go up and down once more.
    struct Case
    {
        Step step;
        // Compared for undo and redo only; the edit rows hold true, but nothing reads it.
        bool expectedResult;
        const char* expectedTitle;
    };

    // Two edits above the save point need two undos to reach it again; an undo or redo with
    // nothing to do leaves the count, and the edit after it still counts.
    const Case cases[] = {
        { undo, false, "Synth" },
        { redo, false, "Synth" },
        { editThePanel, true, "Synth*" },
        { editTheModulator, true, "Synth*" },
        { undo, true, "Synth*" },
        { undo, true, "Synth" },
        { undo, false, "Synth" },
        { redo, true, "Synth*" },
        { redo, true, "Synth*" },
        { redo, false, "Synth*" },
        { undo, true, "Synth*" },
        { undo, true, "Synth" },
        { editTheModulator, true, "Synth*" },
        { undo, true, "Synth" },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE ("step " + std::to_string (i));

        switch (c.step)
        {
            // The step number goes into the text so that an edit never sets the value already
            // there.
            case editThePanel:      editPanel ("author " + juce::String (i)); break;
            case editTheModulator:  editModulator ("name " + juce::String (i)); break;
            case undo:              EXPECT_EQ (panel->undo(), c.expectedResult); break;
            case redo:              EXPECT_EQ (panel->redo(), c.expectedResult); break;
        }

        EXPECT_EQ (titleAfterMessages(), c.expectedTitle);
    }

    EXPECT_EQ (panel->getProperty (Ids::panelAuthorName).toString(), "");
}

// Three changes share one transaction. If each counted by itself, the single undo below would
// leave two and the title would keep its asterisk.
TEST_F (ZarvoPanelUndoManagerTest, EditsMadeBeforeTheLoopRunsCountOnce)
{
    undoManager->beginNewTransaction();
    panel->setProperty (Ids::panelAuthorName, "someone", true);
    panel->setProperty (Ids::panelVersionMajor, 7, true);
    panel->getModulatorByName ("cutoff")->setProperty (Ids::modulatorCustomName, "Cutoff", true);
    EXPECT_EQ (titleAfterMessages(), "Synth*");

    EXPECT_TRUE (panel->undo());
    EXPECT_EQ (titleAfterMessages(), "Synth");
    EXPECT_EQ ((int) panel->getProperty (Ids::panelVersionMajor), 1);
}

TEST_F (ZarvoPanelUndoManagerTest, SavingClearsTheHistoryAndCountsNoChange)
{
    editPanel ("someone");
    ASSERT_EQ (titleAfterMessages(), "Synth*");

    ASSERT_TRUE (panel->getFileOperations().savePanel().wasOk());
    // Read before the loop runs, so the save itself must have reset the title. The next title
    // check comes after the messages and shows that clearing the history is not taken for an edit.
    EXPECT_EQ (panel->getFileOperations().getPanelWindowTitle(), "Synth");
    EXPECT_FALSE (undoManager->canUndo());
    EXPECT_EQ (titleAfterMessages(), "Synth");
    EXPECT_FALSE (panel->undo());
    EXPECT_EQ (titleAfterMessages(), "Synth");

    editModulator ("Cutoff");
    EXPECT_EQ (titleAfterMessages(), "Synth*");
}

TEST_F (ZarvoPanelUndoManagerTest, RestoringClearsTheHistoryAndTakesASavePoint)
{
    EXPECT_EQ (panel->getFileOperations().getPanelWindowTitle(), "Synth");
    EXPECT_FALSE (undoManager->canUndo());

    // The second edit is made while the restore state is still on, and it must count like the
    // first. Both switching the state on and switching it off then clear the history.
    for (const auto isRestoring : { true, false })
    {
        SCOPED_TRACE (isRestoring);
        editPanel (isRestoring ? "before restoring" : "after restoring");
        ASSERT_EQ (titleAfterMessages(), "Synth*");

        panel->setRestoreState (isRestoring);
        EXPECT_EQ (panel->getFileOperations().getPanelWindowTitle(), "Synth");
        EXPECT_FALSE (undoManager->canUndo());
        EXPECT_EQ (titleAfterMessages(), "Synth");
    }
}

TEST_F (ZarvoPanelUndoManagerTest, AMouseEditCountsAtMouseUpWhenItRecordedActions)
{
    struct Case
    {
        const char* name;
        bool mouseDown;
        bool recordsAction;
        const char* expectedTitleAtMouseUp;
    };

    // The change messages of a drag arrive while the button is down; none counts until mouse-up.
    const Case cases[] = {
        { "drag that moves", true, true, "Synth*" },
        { "drag that changes nothing", true, false, "Synth" },
        { "mouse-up without mouse-down", false, true, "Synth*" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        undoManager->beginNewTransaction ("Move");

        if (c.mouseDown)
            undoManager->beginMouseChange();

        if (c.recordsAction)
            panel->getModulatorByName ("cutoff")->setProperty (Ids::modulatorCustomName, c.name, true);

        runMessageLoopFor (20);
        // The loop has already run, so the title read next depends on this call alone. In the row
        // without mouse-down the edit has counted by then, and counting it again here would leave
        // an asterisk after the one undo.
        undoManager->endMouseChange();
        EXPECT_EQ (panel->getFileOperations().getPanelWindowTitle(), c.expectedTitleAtMouseUp);

        // A drag that recorded nothing leaves an empty transaction, so undo has nothing to take
        // back and returns false.
        EXPECT_EQ (panel->undo(), c.recordsAction);
        EXPECT_EQ (titleAfterMessages(), "Synth");
    }

    // An ordinary edit must count through its message again, which shows that no mouse change is
    // still open.
    editPanel ("after the drags");
    EXPECT_EQ (titleAfterMessages(), "Synth*");
}

TEST_F (ZarvoPanelUndoManagerTest, OnlyAChangedPanelAsksBeforeClosing)
{
    juce::StringArray questions;
    ZarvoUserInterface::Dialogs dialogs;
    // Answers in place of a real dialog: it notes the title and cancels, which makes canClose()
    // return false.
    dialogs.askYesNoCancel = [&questions] (const juce::String& title, const juce::String&, const juce::String&,
                                           const juce::String&, const juce::String&)
    {
        questions.add (title);
        return (int) ZarvoPanelFileOperations::cancelClosing;
    };
    panel->getOwner().getUserInterface().setDialogs (dialogs);

    editModulator ("Cutoff");
    ASSERT_EQ (titleAfterMessages(), "Synth*");
    EXPECT_FALSE (panel->getFileOperations().canClose (true));
    EXPECT_EQ (questions, juce::StringArray ("Save panel (Synth)"));

    ASSERT_TRUE (panel->undo());
    ASSERT_EQ (titleAfterMessages(), "Synth");
    EXPECT_TRUE (panel->getFileOperations().canClose (true));
    // Still one question, so the second canClose() returned true without asking.
    EXPECT_EQ (questions.size(), 1);
}

TEST_F (ZarvoPanelUndoManagerTest, AValueSentAgainUnchangedRecordsNoChange)
{
    auto& processor = panel->getModulatorByName ("cutoff")->getProcessor();
    // Sends the processor its own current value, marked as coming from the GUI, so only a
    // comparison with the old value can keep it out of the history.
    processor.setValue ({ processor.getValue(), ZarvoModulatorValue::changedByGUI }, true, false);

    EXPECT_EQ (titleAfterMessages(), "Synth");
    EXPECT_FALSE (undoManager->canUndo());
}
