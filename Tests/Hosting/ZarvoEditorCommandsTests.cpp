/*
 * Drives a whole plug-in session with its editor and checks that commands reach the panel, its
 * files and the MIDI ports. Input goes in as key presses, menu picks and dropped files. Results
 * are read back from properties, files on disk, captured log lines and recorded MIDI messages.
 * Dialogs are replaced by callbacks that answer at once, so no test waits for a user. Several
 * tests are tables whose cases share one session and run in order, each building on the state the
 * earlier ones left. Work that finishes asynchronously needs the message loop to run before a
 * check.
 */
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Hosting/ZarvoEditorCommandSet.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Native/ZarvoNative.h"
#include "Support/CanvasTestEditor.h"
#include "Support/EditorSession.h"
#include "Support/LogCapture.h"
#include "Support/PanelTrees.h"
#include "Support/RecordingMidiListener.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
using ZarvoTest::EditorSession;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;
using Command = ZarvoEditorCommandSet;

// JUCE's command modifier is the Cmd key on macOS and Ctrl elsewhere, so the tables below hold on
// each platform although the test names say Ctrl.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

/** A session with one saved panel of a CC slider, whose file lives in a temporary folder. */
struct PanelSession
{
    // The path goes into the tree before the tree is written and added, so the panel in the
    // manager already knows its file and Save can write there without asking. The editor opens
    // last and therefore finds an active panel, which panelEditor() relies on.
    explicit PanelSession (int instanceMode = InstanceMulti) : session (instanceMode)
    {
        auto tree = ZarvoTest::PanelTreeBuilder ("Synth").ccModulator ("Cutoff", 74, 10).tree;
        tree.setProperty (Ids::panelFilePath, panelFile.getFullPathName(), nullptr);
        ZarvoPanelFile::saveXml (panelFile, tree, false);
        panel = session.manager().addPanel (tree, true);
        session.openEditor();
    }

    // Asks the editor afresh on each call, so it follows a change of the active panel. It must not
    // be called once the last panel is closed, since the pointer is dereferenced unchecked.
    ZarvoPanelEditor& panelEditor()  { return *session.editor->getActivePanelEditor(); }

    // The order of these members matters: panelFile is initialised from folder, and the session,
    // declared after both, is destroyed first, while the folder still exists.
    ZarvoTest::ScopedTemporaryFolder folder;
    juce::File panelFile { folder.getFolder().getChildFile ("Synth.panel") };
    EditorSession session;
    // Comes from the manager's addPanel and is not deleted here. It must not be used after the
    // panel has been closed.
    ZarvoPanel* panel = nullptr;
};

// Asks the editor for the command's details as they are now. The command manager's own entry was
// filled at registration, so names and flags that depend on the current panel are checked through
// this instead.
juce::ApplicationCommandInfo infoOf (ZarvoEditor& editor, juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    editor.getCommandInfo (id, info);
    return info;
}

/** The first component of the class below the parent, depth first; null without one. */
template <typename ComponentClass>
ComponentClass* findBelow (juce::Component& parent)
{
    // The parent itself is not tested. Each child is tried before its own children, so a match
    // high up in one branch wins over a deeper one in that branch.
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentClass*> (child))
            return found;

        if (auto* found = findBelow<ComponentClass> (*child))
            return found;
    }

    return nullptr;
}

/** The texts of the drop-down in the property row of a property, found below the component;
    empty when there is no such row. */
juce::StringArray choicesOfRow (juce::Component& parent, const juce::String& property)
{
    for (auto* child : parent.getChildren())
    {
        // The search stops at a row whose name matches, but a row without a drop-down, or with an
        // empty one, yields an empty list, which the calling level cannot tell from no row at all
        // and so searches on.
        if (auto* row = dynamic_cast<ZarvoPropertyComponent*> (child); row != nullptr && row->getPropertyName() == property)
        {
            juce::StringArray texts;

            if (auto* combo = findBelow<juce::ComboBox> (*row))
                for (int i = 0; i < combo->getNumItems(); ++i)
                    texts.add (combo->getItemText (i));

            return texts;
        }

        // An empty result means that this branch had nothing to offer, and the next child is
        // tried.
        if (const auto found = choicesOfRow (*child, property); ! found.isEmpty())
            return found;
    }

    return {};
}

/** Counts the manager's action messages. */
struct ActionCounter final : juce::ActionListener
{
    // JUCE delivers action messages through the message loop, so the loop must run between the
    // action and a look at the list.
    void actionListenerCallback (const juce::String& message) override  { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

// Takes the commands in the order the editor reports them and compares each with its row: first
// the id, then what the command manager holds for it, and last the keys assigned to it.
TEST (ZarvoEditorCommands, All63AreRegisteredInOrderWithNameCategoryAndDefaultKey)
{
    struct Row
    {
        // A keyCode of 0 stands for a command without a default key; modifiers is then ignored.
        int id;
        const char* name;
        const char* category;
        int keyCode, modifiers;
    };

    // Position counts as well as content, because row i is compared with the i-th id. Ctrl+L
    // stands in two rows, 0x2006 and 0x300B: both commands keep it as their assigned key, and
    // which of them acts on a press is checked in the key test below.
    const Row rows[] = {
        { 0x2000, "Save ZARVO state", "Global", 's', ctrl | alt }, { 0x2001, "Open Panel", "Global", 'o', ctrl },
        { 0x2002, "New Panel", "Global", 'n', ctrl }, { 0x2003, "Preferences", "Global", 'p', ctrl },
        { 0x2005, "MIDI Monitor", "Global", 'm', ctrl }, { 0x2006, "Log viewer", "Global", 'l', ctrl },
        { 0x2007, "MIDI Calculator", "Global", 'j', ctrl }, { 0x2008, "About", "Global", 'a', ctrl },
        { 0x200A, "Keyboard mapping", "Global", 'k', ctrl }, { 0x3020, "Property IDs/Names", "Panel", 0, 0 },
        { 0x3001, "Zoom In", "Panel", '+', ctrl }, { 0x3002, "Zoom Out", "Panel", '-', ctrl },
        { 0x3003, "Copy", "Panel", 'c', ctrl }, { 0x3004, "Cut", "Panel", 'x', ctrl }, { 0x3005, "Paste", "Panel", 'v', ctrl },
        { 0x3024, "Undo", "Panel", 'z', ctrl }, { 0x3025, "Redo", "Panel", 'y', ctrl }, { 0x3006, "Save", "Panel", 's', ctrl },
        { 0x3015, "Close", "Panel", 0, 0 }, { 0x3007, "Save As", "Panel", 's', ctrl | shift },
        { 0x3008, "Save versioned", "Panel", 's', shift | alt }, { 0x300A, "Panel mode", "Panel", 'e', ctrl },
        { 0x300B, "Panel lock", "Panel", 'l', ctrl }, { 0x3027, "Disable combos on edit", "Panel", 0, 0 },
        { 0x300C, "Send Snapshot", "Panel", 0, 0 }, { 0x200B, "Refresh devices", "Panel", 0, 0 },
        { 0x3011, "LUA Editor", "Panel", 0, 0 }, { 0x3017, "LUA Console", "Panel", 0, 0 },
        { 0x3018, "Comparator tables", "Panel", 0, 0 }, { 0x3013, "Modulator list", "Panel", 0, 0 },
        { 0x3028, "Buffer Editor", "Panel", 'b', ctrl }, { 0x3016, "Layer editor", "Panel", 0, 0 },
        { 0x3019, "Refresh property lists", "Panel", 0, 0 }, { 0x4001, "Export XML", "Panel", 0, 0 },
        { 0x4002, "Export compressed XML", "Panel", 0, 0 }, { 0x4003, "Export binary", "Panel", 0, 0 },
        { 0x4004, "Export compressed binary", "Panel", 0, 0 }, { 0x4005, "Export compressed binary + resources", "Panel", 0, 0 },
        { 0x4006, "Export instance", "Panel", 0, 0 }, { 0x4008, "Export restricted instance", "Panel", 0, 0 },
        { 0x4007, "Re-generate UID []", "Panel", 0, 0 }, { 0x4018, "Search for property", "Panel", 'f', ctrl },
        { 0x3010, "Settings", "Panel", 0, 0 }, { 0x10002, "Input from plugin host", "Panel", 0, 0 },
        { 0x10004, "Input from host to comparator", "Panel", 0, 0 }, { 0x10008, "Output to plugin host", "Panel", 0, 0 },
        { 0x6003, "Snapshot on load", "Panel", 0, 0 }, { 0x6004, "Snapshot on program change", "Panel", 0, 0 },
        { 0x10100, "Input device -> Output device", "Panel", 0, 0 }, { 0x10400, "Input device -> Plugin host", "Panel", 0, 0 },
        { 0x10040, "Plugin host -> Output device", "Panel", 0, 0 }, { 0x10010, "Plugin host -> Plugin host", "Panel", 0, 0 },
        { 0x10020, "Change channel: Plugin host -> Plugin host", "Panel", 0, 0 },
        { 0x10080, "Change channel: Plugin host -> Output device", "Panel", 0, 0 },
        { 0x10200, "Change channel: Input device -> Output device", "Panel", 0, 0 },
        { 0x10800, "Change channel: Input device -> Plugin host", "Panel", 0, 0 },
        { 0x4009, "Program snapshot", "Panel", 0, 0 }, { 0x20, "Crash Zarvo", "Global", 0, 0 },
        { 0x21, "Dump Memory Info", "Global", 0, 0 }, { 0x22, "Register file extensions", "Global", 0, 0 },
        { 0x23, "Key Generator", "Global", 0, 0 }, { 0x24, "Program wizard", "Global", 0, 0 },
        { 0xFFFFFE, "Quit", "Global", 0, 0 },
    };

    EditorSession session;
    auto& editor = session.openEditor();
    auto& commandManager = session.manager().getCommandManager();

    juce::Array<juce::CommandID> ids;
    editor.getAllCommands (ids);
    // Has to stop the test on a mismatch, since the loop runs over ids and would read past the end
    // of rows if there were more commands than rows.
    ASSERT_EQ (ids.size(), (int) std::size (rows));

    for (int i = 0; i < ids.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.name);
        EXPECT_EQ (ids[i], row.id);

        // Null would mean that the editor lists the command but it was not registered with the
        // manager.
        const auto* registered = commandManager.getCommandForID (row.id);
        ASSERT_NE (registered, nullptr);
        EXPECT_EQ (registered->shortName, juce::String (row.name));
        EXPECT_EQ (registered->categoryName, juce::String (row.category));
        // The lookup refills the info passed to it from the target it finds. The cast lets it
        // write into the manager's own entry, which is why the registered name and category are
        // compared before this call.
        EXPECT_EQ (commandManager.getTargetForCommand (row.id, *const_cast<juce::ApplicationCommandInfo*> (registered)), &editor);

        const auto keys = commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (row.id);

        // The whole list of keys is compared, so a second default key on a command fails the test
        // just as a missing one does.
        if (row.keyCode == 0)
            EXPECT_TRUE (keys.isEmpty());
        else
            EXPECT_EQ (keys, juce::Array<juce::KeyPress> ({ juce::KeyPress (row.keyCode, juce::ModifierKeys (row.modifiers), 0) }));
    }

    // The manager lists a category when it first meets it, so the order follows the registration
    // order: the first row is Global, and Panel appears with 0x3020.
    EXPECT_EQ (juce::StringArray ({ "Global", "Panel" }), commandManager.getCommandCategories());
    EXPECT_EQ (infoOf (editor, 0x4008).description,
               juce::String ("Exports the panel as a standalone restricted instance (executable/loadable file). It won't be editable."));
    EXPECT_EQ (infoOf (editor, 0x22).description, juce::String ("Register Zarvo to handle .panel file extension"));
}

// Compares the disabled flag of a selection of commands in three sessions that exist side by side:
// one without a panel, one with an ordinary panel and one with a restricted instance.
TEST (ZarvoEditorCommands, ActivityFollowsThePanelTheInstanceTheHostAndWhatExists)
{
    // The tests run as a plug-in: no application object exists.
    struct Row
    {
        int id;
        // Whether the command is active in each of the three sessions; the columns stand in the
        // order in which the loop checks them.
        bool withoutPanel, withPanel, restricted;
    };

    // Each row picks out one rule. Save, for example, reads false, true, false: it needs a panel
    // and is switched off again in a restricted instance, whereas zooming in needs just the panel
    // and stays active there.
    const Row rows[] = {
        { Command::saveZarvoState, true, true, true },          // always
        { Command::zoomIn, false, true, true },                 // panel
        { Command::save, false, true, false },                  // editable
        { Command::undo, false, true, false },
        { Command::midiOptionBase + 0x2, true, true, true },    // plug-in
        { Command::midiOptionBase + 0x10, false, true, true },  // panel, plug-in
        { Command::midiOptionBase + 0x100, false, true, true }, // panel
        { Command::quit, false, false, false },                 // standalone
        { Command::showBufferEditor, false, true, false },      // listed, does nothing
        { Command::showLogViewer, true, true, true },           // always
        { Command::showPreferences, true, true, true },
        { Command::copy, false, true, false },                  // editable
        { Command::showModulatorList, false, true, false },     // editable
        { Command::refreshPropertyLists, false, true, true },    // panel
    };

    EditorSession plain;
    auto& withoutPanel = plain.openEditor();
    PanelSession ordinary;
    // The same panel and file setup as the ordinary session, so a difference between the last two
    // columns comes from the instance mode alone.
    PanelSession restricted (InstanceSingleRestriced);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.id));
        // Masks out the one flag before comparing, so other flags such as a tick mark do not
        // matter. An active command must give 0, an inactive one the flag itself.
        EXPECT_EQ (infoOf (withoutPanel, row.id).flags & juce::ApplicationCommandInfo::isDisabled, row.withoutPanel ? 0 : juce::ApplicationCommandInfo::isDisabled);
        EXPECT_EQ (infoOf (*ordinary.session.editor, row.id).flags & juce::ApplicationCommandInfo::isDisabled, row.withPanel ? 0 : juce::ApplicationCommandInfo::isDisabled);
        EXPECT_EQ (infoOf (*restricted.session.editor, row.id).flags & juce::ApplicationCommandInfo::isDisabled, row.restricted ? 0 : juce::ApplicationCommandInfo::isDisabled);
    }

    // The name is put together when it is asked for: the brackets are empty without a panel, and
    // after the property changes they hold the new UID with no new registration.
    EXPECT_EQ (infoOf (withoutPanel, Command::regenerateUid).shortName, juce::String ("Re-generate UID []"));
    ordinary.panel->setProperty (Ids::panelUID, "k3yX", false);
    EXPECT_EQ (infoOf (*ordinary.session.editor, Command::regenerateUid).shortName, juce::String ("Re-generate UID [k3yX]"));
}

// One session goes through all the cases, so their order is part of the test: the second Ctrl+E
// undoes the first, the redo needs the undo before it, and the panel counts grow from 1 to 2 to 3.
TEST (ZarvoEditorCommands, KeysPerformTheirCommandsOnThePanelAndTheFiles)
{
    PanelSession test;
    auto& session = test.session;
    auto& panel = *test.panel;
    const auto other = test.folder.getFolder().getChildFile ("Other.panel");
    ASSERT_TRUE (ZarvoPanelFile::saveXml (other, ZarvoTest::PanelTreeBuilder ("Other").tree, false).wasOk());

    ZarvoUserInterface::Dialogs dialogs;
    juce::StringArray chooserTitles;
    // Answers any file chooser with the same file and notes the request. As the list must hold a
    // single entry when Ctrl+O is checked, it also shows that the two saves before it asked for no
    // file.
    dialogs.chooseFiles = [&] (const ZarvoUserInterface::FileChooserRequest& request)
    {
        chooserTitles.add (request.title + " " + request.filePatterns);
        return juce::Array<juce::File> { other };
    };
    session.setDialogs (dialogs);

    ActionCounter actions;
    // The listener is declared after the session and so is destroyed before it. It has to be
    // removed at the end of the test, or the manager would keep a pointer to a dead object.
    session.manager().addActionListener (&actions);
    // Taken before the first key, as the value both Ctrl+E cases compare with; the test does not
    // depend on the mode a panel starts in.
    const auto editMode = (bool) test.panelEditor().getProperty (Ids::uiPanelEditMode);

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        std::function<void()> check;
    };

    // The zoom cases show a step of 0.1: Ctrl+plus must lead to 1.1 and Ctrl+minus back to 1.0. An
    // ASSERT inside a check leaves just that lambda, so the remaining cases still run.
    const Case cases[] = {
        { "Ctrl+E switches edit mode", { 'e', ctrl, 0 }, [&] { EXPECT_NE ((bool) test.panelEditor().getProperty (Ids::uiPanelEditMode), editMode); } },
        { "Ctrl+E again switches it back", { 'e', ctrl, 0 }, [&] { EXPECT_EQ ((bool) test.panelEditor().getProperty (Ids::uiPanelEditMode), editMode); } },
        // Log viewer and panel lock share Ctrl+L; the log viewer, first in the table and always
        // active, takes the key.
        { "Ctrl+L opens the log viewer", { 'l', ctrl, 0 }, [&]
          {
              // The lock must stay off as well: a key that performed both of its commands would
              // open the window and still be wrong.
              EXPECT_TRUE (session.manager().getWindowManager().isCreated (ZarvoManagerWindowManager::logViewer));
              EXPECT_FALSE ((bool) test.panelEditor().getProperty (Ids::uiPanelLock));

              // The window took the keyboard focus; closed, the user goes back to the editor.
              session.manager().getWindowManager().close (ZarvoManagerWindowManager::logViewer);
              session.editor->grabKeyboardFocus();
          } },
        { "Ctrl+plus zooms in", { '+', ctrl, 0 }, [&] { EXPECT_NEAR ((double) test.panelEditor().getProperty (Ids::uiPanelZoom), 1.1, 1e-9); } },
        { "Ctrl+minus zooms out", { '-', ctrl, 0 }, [&] { EXPECT_NEAR ((double) test.panelEditor().getProperty (Ids::uiPanelZoom), 1.0, 1e-9); } },
        { "Ctrl+Z undoes a change", { 'z', ctrl, 0 }, [&] { EXPECT_EQ (panel.getProperty (Ids::panelAuthorName).toString(), juce::String ("first")); } },
        { "Ctrl+Y redoes it", { 'y', ctrl, 0 }, [&] { EXPECT_EQ (panel.getProperty (Ids::panelAuthorName).toString(), juce::String ("second")); } },
        { "Ctrl+S saves to the panel's file", { 's', ctrl, 0 }, [&]
          {
              // Reads the file back from disk, since the panel in memory would hold "second"
              // whether or not it had been saved.
              juce::ValueTree saved;
              ASSERT_TRUE (ZarvoPanelFile::open (test.panelFile, saved).wasOk());
              EXPECT_EQ (saved[Ids::panelAuthorName].toString(), juce::String ("second"));
          } },
        { "Shift+Alt+S writes a versioned copy", { 's', shift | alt, 0 }, [&]
          {
              // Synth.panel and Other.panel were there from the start, and the versioned copy
              // makes three.
              EXPECT_EQ (test.folder.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*.panel*"), 3);
          } },
        { "Ctrl+Alt+S in a plug-in saves nothing", { 's', ctrl | alt, 0 }, [&] { EXPECT_TRUE (actions.messages.isEmpty()); } },
        { "Ctrl+O opens the chosen file", { 'o', ctrl, 0 }, [&]
          {
              EXPECT_EQ (chooserTitles, juce::StringArray ({ "Open panel *.panel;*.panelz;*.bpanel;*.bpanelz;*.*" }));
              ASSERT_EQ (session.manager().getNumPanels(), 2);
              EXPECT_EQ (session.manager().getActivePanel()->getName(), juce::String ("Other"));
              // The exact comparison shows that the opened file is the one entry in the list;
              // saving the first panel added none.
              EXPECT_EQ (session.manager().getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), other.getFullPathName());
          } },
        { "Ctrl+N adds an empty panel", { 'n', ctrl, 0 }, [&]
          {
              ASSERT_EQ (session.manager().getNumPanels(), 3);
              // Panels are counted from 0, so index 2 is the third one, just added at the end.
              EXPECT_EQ (session.manager().getActivePanel(), session.manager().getPanel (2));
          } },
    };

    // Prepares the undo and redo cases. Both changes are undoable, and the new transaction keeps
    // them apart: in a single transaction one Ctrl+Z would take back both, and the author would
    // not read "first".
    panel.setProperty (Ids::panelAuthorName, "first", true);
    panel.getUndoManager()->beginNewTransaction();
    panel.setProperty (Ids::panelAuthorName, "second", true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        session.key (c.key);
        // Lets asynchronous work finish and also puts more than 20 ms between the keys, as a
        // command that follows another sooner is dropped.
        runMessageLoopFor (30);
        c.check();
    }

    session.manager().removeActionListener (&actions);
}

// At both ends one case starts on the limit and must stay there, and one starts a step of 0.1 away
// and must land on it: 9.85 goes to 9.95, and 0.15 to 0.05.
TEST (ZarvoEditorCommands, ZoomStepsStayInsideTheirRange)
{
    struct Case
    {
        double start;
        juce::KeyPress key;
        double expected;
    };

    const Case cases[] = {
        { 9.95, { '+', ctrl, 0 }, 9.95 },
        { 9.85, { '+', ctrl, 0 }, 9.95 },
        { 0.05, { '-', ctrl, 0 }, 0.05 },
        { 0.15, { '-', ctrl, 0 }, 0.05 },
    };

    PanelSession test;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        // Sets the starting value for each case, so here, unlike in the key test, no case depends
        // on the one before.
        test.panelEditor().setProperty (Ids::uiPanelZoom, c.start);
        test.session.key (c.key);
        // The tolerance is needed because steps such as 0.15 - 0.1 are not exact in binary
        // floating point.
        EXPECT_NEAR ((double) test.panelEditor().getProperty (Ids::uiPanelZoom), c.expected, 1e-9);
    }
}

// Panel mode serves as the probe because it toggles: the state afterwards tells whether an odd or
// an even number of presses was performed.
TEST (ZarvoEditorCommands, ACommandWithin20MillisecondsOfTheLastIsDropped)
{
    PanelSession test;
    auto& editor = *test.session.editor;
    const juce::KeyPress panelMode ('e', ctrl, 0);
    const auto editMode = [&] { return (bool) test.panelEditor().getProperty (Ids::uiPanelEditMode); };
    const auto before = editMode();
    // Lets the 20 ms pass after anything the setup may have performed, so that the first press
    // counts.
    runMessageLoopFor (25);

    // A busy machine may take longer than 20 ms between the two presses; then both count.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ZarvoTest::PeerInput::key (editor, panelMode);
    ZarvoTest::PeerInput::key (editor, panelMode);
    // The time is taken from before the first press until after the second, so a span below 20 ms
    // means that the gap between the two commands was shorter still.
    const auto secondDropped = juce::Time::getMillisecondCounterHiRes() - start < 20.0;

    if (secondDropped)
    {
        EXPECT_NE (editMode(), before) << "the second press was performed";
    }

    // Longer than the limit, so the third press counts whatever happened to the second.
    juce::Thread::sleep (25);
    ZarvoTest::PeerInput::key (editor, panelMode);
    // Starting from false, a dropped second press gives true, true, false, which is the starting
    // value again. With all three performed it goes true, false, true, the opposite.
    EXPECT_EQ (editMode(), ! secondDropped ? ! before : before);
}

// The cases run in order on one panel and lean on each other: the undo takes back the routing set
// just before it, the snapshot needs the port opened by the case before it, and the closing cases
// come after those that use the panel.
TEST (ZarvoEditorCommands, MenuPicksPerformTheirCommands)
{
    PanelSession test;
    auto& session = test.session;
    auto& panel = *test.panel;
    ZarvoTest::LogCapture capture;

    juce::StringArray messages;
    // The dialog callback captures this by reference, so the loop can change the answer between
    // two cases without setting the dialogs again.
    int closeAnswer = ZarvoPanelFileOperations::cancelClosing;
    const auto exported = test.folder.getFolder().getChildFile ("Exported.bpanel");
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.showMessage = [&] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message) { messages.add (title + ": " + message); };
    // Any chooser gets this one file, which does not exist yet; the export case checks that it has
    // been written.
    dialogs.chooseFiles = [&] (const ZarvoUserInterface::FileChooserRequest&) { return juce::Array<juce::File> { exported }; };
    dialogs.askYesNoCancel = [&] (const juce::String&, const juce::String&, const juce::String&, const juce::String&, const juce::String&)
    {
        return closeAnswer;
    };
    session.setDialogs (dialogs);

    ZarvoTest::RecordingMidiListener sent;
    // Asks for the input side of "Out": the port loops back, so what the panel sends to the output
    // of that name arrives here and can be recorded.
    auto* out = session.manager().getMIDIDeviceManager().getDeviceByName ("Out", ZarvoMIDIDeviceType::inputDevice, true);
    ASSERT_NE (out, nullptr);
    out->addListener (&sent);
    // Removes the listener on each way out of the test, including a failed ASSERT. As the guard is
    // declared last of the three, it runs while both the recorder and the session still exist.
    const juce::ScopeGuard stopListening { [&] { out->removeListener (&sent); } };

    struct Case
    {
        const char* name;
        // Position of the menu in the bar, counted from 0: File, Edit, View, Panel, MIDI,
        // Programs, Tools, Help. The path then names the item to pick at each level below it.
        int menu;
        juce::StringArray path;
        std::function<void()> check;
    };

    const Case cases[] = {
        { "Panel > Disable combos on edit", 3, { "Disable combos on edit" }, [&]
          { EXPECT_TRUE ((bool) test.panelEditor().getProperty (Ids::uiPanelDisableCombosOnEdit)); } },
        { "View > Property IDs/Names", 2, { "Property IDs/Names" }, [&]
          { EXPECT_TRUE ((bool) panel.getProperty (Ids::panelPropertyDisplayIDs)); } },
        { "Programs > Snapshot on load", 5, { "Snapshot on load" }, [&]
          { EXPECT_TRUE ((bool) panel.getProperty (Ids::panelMidiSnapshotAfterLoad)); } },
        { "MIDI > MIDI Thru > Input device -> Output device", 4, { "MIDI Thru", "Input device -> Output device" }, [&]
          {
              // The routing is checked twice, as the panel's property and as the option flag
              // 0x100, to show that the two agree.
              EXPECT_TRUE ((bool) panel.getProperty (Ids::panelMidiThruD2D));
              EXPECT_TRUE (panel.getMidiOptionBool (0x100));
          } },
        { "Edit > Undo takes the routing back", 1, { "Undo" }, [&]
          { EXPECT_FALSE ((bool) panel.getProperty (Ids::panelMidiThruD2D)); } },
        { "MIDI > Output > Device > Out opens the loopback port", 4, { "#Output", "Device", "Out" }, [&]
          {
              // Choosing the device must do more than store its name: the panel has to hold the
              // device, and the device has to be open.
              EXPECT_EQ (panel.getProperty (Ids::panelMidiOutputDevice).toString(), juce::String ("Out"));
              ASSERT_NE (panel.getOutputDevice(), nullptr);
              EXPECT_TRUE (panel.getOutputDevice()->getState());
          } },
        { "Programs > Send Snapshot sends the slider's CC to it", 5, { "Send Snapshot" }, [&]
          {
              // The message comes back through the port at a time of its own, hence the wait of up
              // to 3 seconds. Its bytes are a control change on channel 1, controller 74, value
              // 10, the numbers the slider was built with. The output channel is changed to 16
              // only in the next case.
              ASSERT_TRUE (runMessageLoopUntil ([&] { return sent.getNumMessages() > 0; }, 3000));
              EXPECT_EQ (sent.getMessages().back(), (std::vector<juce::uint8> { 0xb0, 74, 10 }));
          } },
        { "MIDI > Output > Channel > Channel: 16", 4, { "#Output", "Channel", "Channel: 16" }, [&]
          { EXPECT_EQ ((int) panel.getProperty (Ids::panelMidiOutputChannelDevice), 16); } },
        { "Help > Dump Memory Info", 7, { "Dump Memory Info" }, [&]
          {
              // The host parameter map writes its part in debug builds only.
              const auto texts = capture.getTexts (LogDebug).joinIntoString ("\n");
              EXPECT_TRUE (texts.contains ("ZarvoPanel::dumpDebugData\n---------- modulators by name hash table ----------\n[Cutoff]: Cutoff\n"));
          } },
        { "Tools > Comparator tables", 6, { "Comparator tables" }, [&]
          {
              // The log keeps its lines trimmed.
              const auto texts = capture.getTexts (LogInfo);
              // indexOf gives -1 for a missing line. The first marker must be at 0 or later and
              // each of the others after the one before it, so a missing marker fails one of the
              // comparisons.
              const auto inputStart = texts.indexOf ("----------------- MIDI INPUT START");
              const auto inputEnd = texts.indexOf ("----------------- MIDI INPUT END");
              const auto controllerStart = texts.indexOf ("----------------- MIDI CONTROLLER START");
              EXPECT_GE (inputStart, 0);
              EXPECT_LT (inputStart, inputEnd);
              EXPECT_LT (inputEnd, controllerStart);
              EXPECT_LT (controllerStart, texts.indexOf ("----------------- MIDI CONTROLLER END"));
          } },
        { "Tools > Register file extensions says a plug-in registers nothing", 6, { "Register file extensions" }, [&]
          {
              // Comparing the whole list also shows that no earlier case put up a message.
              EXPECT_EQ (messages, juce::StringArray ({ "WARNING: Registration failed\n" + ZarvoNative::getPluginRegistrationFailure() }));
              EXPECT_TRUE (session.editor->getCommands().getRegistrationResult().failed());
          } },
        { "File > Export > Export binary", 0, { "Export", "Export binary" }, [&]
          { EXPECT_TRUE (exported.existsAsFile()); } },
        { "File > Close, cancelled at the question, keeps the panel", 0, { "Close" }, [&]
          { EXPECT_EQ (session.manager().getNumPanels(), 1); } },
        { "File > Close, discarding the changes, closes it", 0, { "Close" }, [&]
          { EXPECT_EQ (session.manager().getNumPanels(), 0); } },
        { "File > New Panel", 0, { "New Panel" }, [&]
          { EXPECT_EQ (session.manager().getNumPanels(), 1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Chosen by a word in the case's name, so renaming that case would leave the answer at
        // cancel and the panel open. The cancelling case has to stand before it.
        if (juce::String (c.name).contains ("discarding"))
            closeAnswer = ZarvoPanelFileOperations::discardChanges;

        // A pick that fails ends the test, since the cases after it depend on its effect.
        ASSERT_TRUE (session.pickMenuItem (c.menu, c.path));
        runMessageLoopFor (50);
        c.check();
    }
}

// Runs in two sessions that have nothing in common but the saved state, as a program has after a
// restart.
TEST (ZarvoEditorCommands, AKeyChangedInTheMappingDialogWorksAfterARestart)
{
    // No command has this key by default, so whatever it performs in the second session comes from
    // the saved mapping.
    const juce::KeyPress newKey ('i', ctrl | shift, 0);
    juce::MemoryBlock savedState;

    {
        PanelSession first;
        ZarvoUserInterface::Dialogs dialogs;
        juce::StringArray titles;
        // Stands in for the modal dialog: it acts on the content it is handed and returns as if
        // the dialog had been closed. The cast is to a reference, so any other content throws and
        // fails the test.
        dialogs.runModalDialog = [&] (const juce::String& title, juce::Component& content, bool, juce::Component*)
        {
            titles.add (title);
            // The user gives "Property IDs/Names" a key in the editor shown.
            auto& mappingEditor = dynamic_cast<juce::KeyMappingEditorComponent&> (content);
            mappingEditor.getMappings().addKeyPress (Command::propertyIdsOrNames, newKey);
            return 0;
        };
        first.session.setDialogs (dialogs);

        ASSERT_TRUE (first.session.pickMenuItem (1, { "Keyboard mapping" }));
        EXPECT_EQ (titles, juce::StringArray ({ "Keyboard mapping" }));

        // The mapping must be in the manager's property as soon as the menu pick returns, because
        // the saved state is taken right after this.
        const auto stored = juce::parseXML (first.session.manager().getProperty (Ids::zarvoKeyboardMapping).toString());
        ASSERT_NE (stored, nullptr);
        EXPECT_TRUE (stored->hasTagName ("KEYMAPPINGS"));
        // A single element for a table full of default keys shows that just the difference from
        // the defaults is stored. The command had no key before, so there is nothing to record but
        // the addition.
        EXPECT_EQ (stored->getNumChildElements(), 1);
        first.session.processor->getStateInformation (savedState);
    }

    // The restarted program restores its state, then builds its editor.
    EditorSession second;
    second.processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
    second.openEditor();
    auto* panel = second.manager().getActivePanel();
    // This session added no panel of its own; the one found here came with the restored state.
    ASSERT_NE (panel, nullptr);
    // The key toggles this property, so it has to be off beforehand for the check below to mean
    // anything.
    ASSERT_FALSE ((bool) panel->getProperty (Ids::panelPropertyDisplayIDs));

    second.key (newKey);
    EXPECT_TRUE ((bool) panel->getProperty (Ids::panelPropertyDisplayIDs));

    // The other commands keep their default keys.
    EXPECT_EQ (second.manager().getCommandManager().getKeyMappings()->findCommandForKeyPress ({ 'e', ctrl, 0 }), (int) Command::panelMode);
}

// A mapping that cannot be read must not cost the user the keys: the editor still opens, keeps its
// defaults and logs a warning with the reason.
TEST (ZarvoEditorCommands, ADamagedSavedKeyboardMappingLeavesTheDefaultKeysAndSaysSo)
{
    // As a host's saved state can bring it back: a character reference cut off at the end, which
    // the framework's reader reads past.
    EditorSession session;
    // Must exist before the editor opens, since the warning is written while the saved mapping is
    // being read.
    ZarvoTest::LogCapture capture;
    session.manager().setProperty (Ids::zarvoKeyboardMapping, "<KEYMAPPINGS basedOnDefaults=\"1\"><MAPPING commandid=\"&#x");
    session.openEditor();

    // One default key stands for the rest; an emptied key table would find no command here.
    EXPECT_EQ (session.manager().getCommandManager().getKeyMappings()->findCommandForKeyPress ({ 'e', ctrl, 0 }), (int) Command::panelMode);
    EXPECT_TRUE (capture.getTexts (LogWarn).contains ("The saved keyboard mapping is not valid XML (it ends inside an entity reference), the default keys are used"))
        << capture.getTexts (LogWarn).joinIntoString ("\n");
}

TEST (ZarvoEditorCommands, PanelFilesDroppedOnTheWindowOpenAndOtherFilesAreLeftAlone)
{
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto panelFile = folder.getFolder().getChildFile ("Dropped.panel");
    const auto textFile = folder.getFolder().getChildFile ("notes.txt");
    ASSERT_TRUE (ZarvoPanelFile::saveXml (panelFile, ZarvoTest::PanelTreeBuilder ("Dropped").tree, false).wasOk());
    ASSERT_TRUE (textFile.replaceWithText ("text"));

    EditorSession session;
    auto& editor = session.openEditor();
    const auto centre = editor.getLocalBounds().getCentre();

    // The return value says whether the window took the drop. A lone text file is refused, and the
    // pause gives a panel opened by mistake time to appear.
    EXPECT_FALSE (ZarvoTest::PeerInput::dropFiles (editor, centre, { textFile.getFullPathName() }));
    runMessageLoopFor (50);
    EXPECT_EQ (session.manager().getNumPanels(), 0);

    // One panel file among the dropped files is enough for the window to accept them.
    EXPECT_TRUE (ZarvoTest::PeerInput::dropFiles (editor, centre, { textFile.getFullPathName(), panelFile.getFullPathName() }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session.manager().getNumPanels() == 1; }, 3000));
    // The wait ended as soon as there was one panel. This extra time would let a second one,
    // opened from the text file, show up before the count is checked again.
    runMessageLoopFor (50);
    EXPECT_EQ (session.manager().getNumPanels(), 1);
    EXPECT_EQ (session.manager().getActivePanel()->getName(), juce::String ("Dropped"));
    EXPECT_EQ (session.manager().getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), panelFile.getFullPathName());
}

// Shows that the two commands do separate parts of the work: the first brings the device manager
// up to date, the second the lists already shown in the property pane.
TEST (ZarvoEditorCommands, RefreshDevicesThenRefreshPropertyListsOffersANewPortInThePropertyPane)
{
    PanelSession test;
    auto& session = test.session;
    test.panelEditor().setProperty (Ids::uiPanelEditMode, true);
    runMessageLoopFor (50);
    // Proves that the row and its drop-down are found, as a missing row also gives an empty list
    // and would make the later check for the absence of "New" pass for nothing.
    ASSERT_TRUE (choicesOfRow (*session.editor, "panelMidiOutputDevice").contains ("Out"));

    session.ports->addPort ("New");
    ASSERT_TRUE (session.pickMenuItem (4, { "Refresh devices" }));
    EXPECT_TRUE (session.manager().getMIDIDeviceManager().getManagedDevices (ZarvoMIDIDeviceType::outputDevice).contains ("New"));
    // The drop-down still offers the names it was filled with, although the device manager already
    // knows the new port.
    EXPECT_FALSE (choicesOfRow (*session.editor, "panelMidiOutputDevice").contains ("New"));

    ASSERT_TRUE (session.pickMenuItem (2, { "Refresh property lists" }));
    EXPECT_TRUE (choicesOfRow (*session.editor, "panelMidiOutputDevice").contains ("New"));
}

// Follows one slider through the clipboard: copied with the panel unchanged, then cut down to no
// modulators, then pasted back to one.
TEST (ZarvoEditorCommands, TheEditMenuCopiesCutsAndPastesTheCanvasSelection)
{
    ZarvoTest::PanelTreeBuilder builder ("Synth");
    ZarvoTest::addCCSlider (builder, "Cutoff", 74, { 16, 16, 64, 64 });

    EditorSession session;
    auto* panel = session.manager().addPanel (builder.tree, true);
    auto& panelEditor = *session.openEditor().getActivePanelEditor();
    panelEditor.setProperty (Ids::uiPanelEditMode, true);
    runMessageLoopFor (50);

    // The selection is made here: the canvas's own selecting by mouse has tests of its own.
    auto* slider = dynamic_cast<ZarvoComponent*> (panel->getModulatorByName ("Cutoff")->getComponent());
    // The cast gives null if the modulator has no component or one of another class, and the
    // selection needs a real one.
    ASSERT_NE (slider, nullptr);
    panelEditor.getSelection()->selectOnly (slider);

    // The clipboard belongs to the whole system and may still hold text from elsewhere; emptied
    // first, it can contain "Cutoff" only through the copy.
    juce::SystemClipboard::copyTextToClipboard ({});
    ASSERT_TRUE (session.pickMenuItem (1, { "Copy" }));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("Cutoff"));

    ASSERT_TRUE (session.pickMenuItem (1, { "Cut" }));
    // The slider is gone from the panel by now, so the pointer taken above must not be used from
    // here on.
    EXPECT_EQ (panel->getNumModulators(), 0);

    ASSERT_TRUE (session.pickMenuItem (1, { "Paste" }));
    // With no modulator left after the cut, the one counted here can have come only from the
    // clipboard.
    EXPECT_EQ (panel->getNumModulators(), 1);
}
