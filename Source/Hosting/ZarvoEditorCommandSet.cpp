/*
 * Describes and runs the editor's commands from one table, whose rows hold each command's id,
 * texts, default key and the condition under which it is active. For menus and key mappings,
 * getCommandInfo looks up the row and adds the present state: active, available, ticked. To
 * execute, perform drops calls that follow too quickly, then run handles what needs no panel and
 * passes the rest to runPanelCommand with the active panel. Toggles keep no state here; their
 * values are read from and written to the panel or its editor, so a tick shows what is stored
 * there.
 */
#include "Hosting/ZarvoEditorCommandSet.h"

#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Hosting/ZarvoDocumentPanel.h"
#include "Hosting/ZarvoEditor.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoManagerVst.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoPanelUndoManager.h"
#include "Model/ZarvoPanelWindows.h"
#include "Model/ZarvoUserInterface.h"
#include "Native/ZarvoNative.h"
#include "Windows/ZarvoAbout.h"
#include "Windows/ZarvoSettings.h"
#include "Windows/ZarvoWindowManager.h"

#include <csignal>
#include <iterator>
#include <map>

namespace
{
/** When a command may run. */
enum class Activity
{
    // isActive turns these values into tests. They cover the panel, the restricted mode and the
    // kind of program; whether a command's window has content is a separate question for
    // isAvailable.
    always,
    panel,
    // Needs an active panel in an instance that is not restricted.
    editable,
    // Asks for a plug-in but not for a panel, unlike panelPlugin, which needs both.
    plugin,
    panelPlugin,
    standalone
};

// The framework's command modifier is the Command key on macOS and Ctrl elsewhere, so the
// constants named ctrl follow the platform.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
constexpr int shiftAlt = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier;
constexpr int ctrlAlt = juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier;

/** The panel window ids the commands show. */
enum PanelWindow
{
    // These numbers go unchanged to the panel's window manager, in hasContent and toggle, so they
    // must agree with its ids. They are ids and not positions, and may have gaps.
    luaConsoleWindow = 0,
    luaMethodEditorWindow = 1,
    modulatorListWindow = 2,
    layerEditorWindow = 3,
    midiSettingsWindow = 5
};
} // namespace

// One row of the command table. The texts are plain pointers, which is enough for string literals,
// as those live as long as the program.
struct ZarvoEditorCommandSet::Description
{
    juce::CommandID id;
    const char* name;
    // Chooses the category "Global" or "Panel" under which the key-mapping editor lists the
    // command. It has no say in when the command may run; activity decides that.
    bool isGlobal;
    // 0 means that the command has no default key, and the modifiers are then ignored.
    int keyCode;
    int modifiers;
    Activity activity;
    const char* description;
};

namespace
{
using Command = ZarvoEditorCommandSet;

// Row order is the order in which commands are registered, and ids must be unique because find
// stops at the first match. A row only describes its command: the action is a case in run or
// runPanelCommand. Rows built on midiOptionBase are the exception, as their offset alone names the
// option to toggle.
const ZarvoEditorCommandSet::Description commandTable[] = {
    { Command::saveZarvoState, "Save ZARVO state", true, 's', ctrlAlt, Activity::always, "Saves the ZARVO state to disk" },
    { Command::openPanel, "Open Panel", true, 'o', ctrl, Activity::always, "Open a panel from a file" },
    { Command::newPanel, "New Panel", true, 'n', ctrl, Activity::always, "Create a new empty panel" },
    { Command::showPreferences, "Preferences", true, 'p', ctrl, Activity::always, "Show global ZARVO preferences" },
    { Command::showMidiMonitor, "MIDI Monitor", true, 'm', ctrl, Activity::always, "A small MIDI monitor that will display received and sent data" },
    { Command::showLogViewer, "Log viewer", true, 'l', ctrl, Activity::always, "You can view diagnostic messages here, useful when debugging problems" },
    { Command::showMidiCalculator, "MIDI Calculator", true, 'j', ctrl, Activity::always, "A useful tool to translate Heximal, Binary, Decimal values" },
    { Command::showAbout, "About", true, 'a', ctrl, Activity::always, "About ZARVO" },
    { Command::showKeyboardMapping, "Keyboard mapping", true, 'k', ctrl, Activity::always, "Change default keyboard mappings" },
    { Command::propertyIdsOrNames, "Property IDs/Names", false, 0, 0, Activity::panel, "View property names or property IDs" },
    { Command::zoomIn, "Zoom In", false, 0x2b, ctrl, Activity::panel, "Zoom in the panel" },
    { Command::zoomOut, "Zoom Out", false, 0x2d, ctrl, Activity::panel, "Zoom out the panel" },
    { Command::copy, "Copy", false, 'c', ctrl, Activity::editable, "Copy selected components to clipboard" },
    { Command::cut, "Cut", false, 'x', ctrl, Activity::editable, "Cut selected components to clipboard" },
    { Command::paste, "Paste", false, 'v', ctrl, Activity::editable, "Paste components from clipboard" },
    { Command::undo, "Undo", false, 'z', ctrl, Activity::editable, "Undo last transaction" },
    { Command::redo, "Redo", false, 'y', ctrl, Activity::editable, "Redo last transaction" },
    { Command::save, "Save", false, 's', ctrl, Activity::editable, "Save panel to a file" },
    { Command::closePanel, "Close", false, 0, 0, Activity::editable, "Close the current panel" },
    { Command::saveAs, "Save As", false, 's', ctrlShift, Activity::editable, "Save panel as a new file" },
    { Command::saveVersioned, "Save versioned", false, 's', shiftAlt, Activity::editable, "Save panel to a new versioned file" },
    { Command::panelMode, "Panel mode", false, 'e', ctrl, Activity::editable, "Switches panel from and to EDIT mode" },
    { Command::panelLock, "Panel lock", false, 'l', ctrl, Activity::editable, "Locks components in edit mode" },
    { Command::disableCombosOnEdit, "Disable combos on edit", false, 0, 0, Activity::editable, "Combo boxes will not open when editing panel" },
    { Command::sendSnapshot, "Send Snapshot", false, 0, 0, Activity::panel, "Send all values from the panel as their defines MIDI messages" },
    { Command::refreshDevices, "Refresh devices", false, 0, 0, Activity::always, "Refresh the list of devices available in the OS" },
    { Command::showLuaEditor, "LUA Editor", false, 0, 0, Activity::editable, "Show/hide the LUA editor window" },
    { Command::showLuaConsole, "LUA Console", false, 0, 0, Activity::editable, "Show/hide the LUA console" },
    { Command::dumpComparatorTables, "Comparator tables", false, 0, 0, Activity::panel, "Show/hide the dump for the comparator tables" },
    { Command::showModulatorList, "Modulator list", false, 0, 0, Activity::editable, "Show/hide the modulator list window" },
    { Command::showBufferEditor, "Buffer Editor", false, 'b', ctrl, Activity::editable, "Show/hide the buffer editor" },
    { Command::showLayerEditor, "Layer editor", false, 0, 0, Activity::editable, "Show/hide the layer editor" },
    { Command::refreshPropertyLists, "Refresh property lists", false, 0, 0, Activity::panel, "Refreshes all dynamic lists that occur in the property pane" },
    { Command::exportXml, "Export XML", false, 0, 0, Activity::editable, "Export panel to a XML file with no compression, might be very large" },
    { Command::exportCompressedXml, "Export compressed XML", false, 0, 0, Activity::editable, "Export panel to a zlib compressed XML file" },
    { Command::exportBinary, "Export binary", false, 0, 0, Activity::editable, "Export panel to a binary file, unlike XML is unreadable but loads faster" },
    { Command::exportCompressedBinary, "Export compressed binary", false, 0, 0, Activity::editable, "Export panel to a zlib compressed binary file" },
    { Command::exportWithResources, "Export compressed binary + resources", false, 0, 0, Activity::editable, "Export panel to a zlib compressed binary file with resources included" },
    { Command::exportInstance, "Export instance", false, 0, 0, Activity::editable, "Exports the panel as a standalone instance (executable/loadable file)" },
    { Command::exportRestrictedInstance, "Export restricted instance", false, 0, 0, Activity::editable, "Exports the panel as a standalone restricted instance (executable/loadable file). It won't be editable." },
    { Command::regenerateUid, "Re-generate UID [", false, 0, 0, Activity::editable, "Each panel has a Unique ID that can be re-generated" },
    { Command::searchForProperty, "Search for property", false, 'f', ctrl, Activity::editable, "Search for any property in the current panel or selected component" },
    { Command::showMidiSettings, "Settings", false, 0, 0, Activity::editable, "Show a more user friendly MIDI settings dialog" },
    { Command::midiOptionBase + 0x2, "Input from plugin host", false, 0, 0, Activity::plugin, "Accept MIDI events from host and process them" },
    { Command::midiOptionBase + 0x4, "Input from host to comparator", false, 0, 0, Activity::plugin, "This option tells Zarvo to route all incomming MIDI events from the MIDI host to the Comparator engine, messages that will match modulators in the panel will be treated as comming from a MIDI device" },
    { Command::midiOptionBase + 0x8, "Output to plugin host", false, 0, 0, Activity::plugin, "All MIDI output goes to the MIDI host (if supported by the plugin format and the host)" },
    { Command::snapshotOnLoad, "Snapshot on load", false, 0, 0, Activity::panel, "After the panel is loaded a Snapshot will be sent" },
    { Command::snapshotOnProgramChange, "Snapshot on program change", false, 0, 0, Activity::panel, "After each program change event on the panel a Snapshot will be sent" },
    { Command::midiOptionBase + 0x100, "Input device -> Output device", false, 0, 0, Activity::panel, "Send all MIDI messages comming from the MIDI input device via the MIDI output device" },
    { Command::midiOptionBase + 0x400, "Input device -> Plugin host", false, 0, 0, Activity::panelPlugin, "Send all MIDI messages from the MIDI input device to the plugin host (if supported by the plugin format and the host)" },
    { Command::midiOptionBase + 0x40, "Plugin host -> Output device", false, 0, 0, Activity::panelPlugin, "Send all MIDI messages comming from the plugin host the MIDI output device" },
    { Command::midiOptionBase + 0x10, "Plugin host -> Plugin host", false, 0, 0, Activity::panelPlugin, "Send all MIDI messages comming from the plugin host back to it (if supported by the plugin format and the host)" },
    { Command::midiOptionBase + 0x20, "Change channel: Plugin host -> Plugin host", false, 0, 0, Activity::panelPlugin, "Change the channel of MIDI messages comming in from the plugin host to the MIDI channel set for the output to plugin host" },
    { Command::midiOptionBase + 0x80, "Change channel: Plugin host -> Output device", false, 0, 0, Activity::panelPlugin, "Change the channel of MIDI messages comming in from the plugin host to the MIDI channel set for the output device" },
    { Command::midiOptionBase + 0x200, "Change channel: Input device -> Output device", false, 0, 0, Activity::panelPlugin, "Change the channel of MIDI messages comming in on the MIDI input device to the MIDI channel set for the output device" },
    { Command::midiOptionBase + 0x800, "Change channel: Input device -> Plugin host", false, 0, 0, Activity::panelPlugin, "Change the channel of MIDI messages comming in on the MIDI input device to the MIDI channel set for the output to plugin host" },
    { Command::programSnapshot, "Program snapshot", false, 0, 0, Activity::panel, "Save the current panel state as a snapshot" },
    { Command::crashZarvo, "Crash Zarvo", true, 0, 0, Activity::always, "Simulate Zarvo crashing to see what happens" },
    { Command::dumpMemoryInfo, "Dump Memory Info", true, 0, 0, Activity::always, "Dump information stored in memory in some readable format" },
    { Command::registerFileExtensions, "Register file extensions", true, 0, 0, Activity::always, "Register Zarvo to handle .panel file extension" },
    { Command::keyGenerator, "Key Generator", true, 0, 0, Activity::always, "Generate a private key for signing panels" },
    { Command::programWizard, "Program wizard", true, 0, 0, Activity::always, "Wizard to generate program requests" },
    { Command::quit, "Quit", true, 0, 0, Activity::standalone, "Quit Zarvo" },
};

// Stops the build when a row is added or removed without updating the count, which the editor's
// header states as well.
static_assert (std::size (commandTable) == 63);

bool isPlugin()
{
    return ! juce::JUCEApplicationBase::isStandaloneApp();
}

/** The application window a command shows. */
int applicationWindow (juce::CommandID commandId)
{
    // Any id without a case of its own gives the MIDI calculator, so callers must pass only the
    // three window commands, as isAvailable and run do.
    switch (commandId)
    {
        case Command::showMidiMonitor:  return ZarvoManagerWindowManager::midiMonitor;
        case Command::showLogViewer:    return ZarvoManagerWindowManager::logViewer;
        default:                        return ZarvoManagerWindowManager::midiCalculator;
    }
}

// Tests a range, not the single options: everything above the base up to base + 0x800 counts. No
// other command may have an id in that range, or it would be toggled as a MIDI option. The base
// itself is not one.
bool isMidiOption (juce::CommandID commandId)
{
    return commandId > Command::midiOptionBase && commandId <= Command::midiOptionBase + 0x800;
}
} // namespace

ZarvoEditorCommandSet::ZarvoEditorCommandSet (ZarvoEditor& owner)
    : editor (owner)
{
}

// Returns a pointer into the static table, or null for an id that is not in it. The caller does
// not own the result.
const ZarvoEditorCommandSet::Description* ZarvoEditorCommandSet::find (juce::CommandID commandId)
{
    for (const auto& command : commandTable)
        if (command.id == commandId)
            return &command;

    return nullptr;
}

void ZarvoEditorCommandSet::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& command : commandTable)
        commands.add (command.id);
}

// Works out the state afresh at each call. It also runs while the editor's constructor registers
// the commands, before there is a document panel, so what it calls must cope with a missing panel
// editor.
void ZarvoEditorCommandSet::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    const auto* command = find (commandId);

    // An unknown id leaves info as the caller passed it.
    if (command == nullptr)
        return;

    juce::String name (command->name);

    // The table's name ends in an open bracket, which is filled and closed here: a UID of ab12
    // gives "Re-generate UID [ab12]", and with no active panel the brackets stay empty.
    if (commandId == regenerateUid)
        name << (editor.getActivePanel() != nullptr ? editor.getActivePanel()->getProperty (Ids::panelUID).toString() : juce::String()) << "]";

    // Sets the flags to 0, so it must come before setActive and setTicked, which change single
    // flags; a later call would wipe their work.
    info.setInfo (name, command->description, command->isGlobal ? "Global" : "Panel", 0);

    if (command->keyCode != 0)
        info.addDefaultKeypress (command->keyCode, juce::ModifierKeys (command->modifiers));

    // Both tests must pass: the row's general condition, and whether this command has something to
    // show.
    const auto active = isActive (*command) && isAvailable (commandId);
    info.setActive (active);

    // The editor's own toggles show their tick only while they can be used.
    if ((commandId == panelLock || commandId == disableCombosOnEdit) && ! active)
        return;

    // Other toggles keep their tick while disabled. A plug-in-only MIDI option still shows the
    // active panel's setting in the standalone program, though it cannot be chosen there.
    info.setTicked (isTicked (commandId));
}

bool ZarvoEditorCommandSet::isActive (const Description& command) const
{
    const auto hasPanel = editor.getActivePanel() != nullptr;

    switch (command.activity)
    {
        case Activity::always:       return true;
        case Activity::panel:        return hasPanel;
        // In a restricted instance with a panel open, zooming stays active, as it asks only for a
        // panel, while saving and editing are disabled.
        case Activity::editable:     return hasPanel && ! editor.isRestrictedInstance();
        case Activity::plugin:       return isPlugin();
        case Activity::panelPlugin:  return hasPanel && isPlugin();
        case Activity::standalone:   return ! isPlugin();
    }

    // Each enumerator returns inside the switch; this line only gives the function a result on
    // every path.
    return true;
}

// Covers conditions that belong to single commands and do not fit the table's activity column.
// Commands without a case are available.
bool ZarvoEditorCommandSet::isAvailable (juce::CommandID commandId) const
{
    switch (commandId)
    {
        // Its target is not part of the program yet.
        case searchForProperty:
            return false;

        case showMidiMonitor:
        case showLogViewer:
        case showMidiCalculator:
            // A window with no content would have nothing to show, so its command is disabled.
            return editor.getManager().getWindowManager().hasContent (applicationWindow (commandId));

        case showMidiSettings:
        case showLuaEditor:
        case showModulatorList:
        case showLayerEditor:
        case showLuaConsole:
        {
            // Built once, at the first call. The lookup uses at, which throws for a missing key,
            // so each case label above needs an entry here. The pairs must also match the toggle
            // calls in runPanelCommand.
            static const std::map<juce::CommandID, int> windows {
                { showMidiSettings, midiSettingsWindow }, { showLuaEditor, luaMethodEditorWindow },
                { showModulatorList, modulatorListWindow }, { showLayerEditor, layerEditorWindow },
                { showLuaConsole, luaConsoleWindow }
            };

            auto* panel = editor.getActivePanel();
            auto* panelWindows = panel != nullptr ? panel->getPanelWindowManager() : nullptr;
            // No panel, no window manager or a window without content: each of these disables the
            // command.
            return panelWindows != nullptr && panelWindows->hasContent (windows.at (commandId));
        }

        default:
            return true;
    }
}

// With no active panel nothing is ticked, because the values belong to the panel or its editor.
bool ZarvoEditorCommandSet::isTicked (juce::CommandID commandId) const
{
    auto* panel = editor.getActivePanel();

    if (panel == nullptr)
        return false;

    // MIDI options have no case labels, so they are handled before the switch. Subtracting the
    // base gives back the option: midiOptionBase + 0x100 asks the panel for option 0x100.
    if (isMidiOption (commandId))
        return panel->getMidiOptionBool (commandId - midiOptionBase);

    switch (commandId)
    {
        // This flag and the next belong to the panel's editor, the three after them to the panel
        // itself. runPanelCommand must toggle each in the same place, or the tick would not follow
        // the command.
        case panelLock:                return getEditorFlag (Ids::uiPanelLock);
        case disableCombosOnEdit:      return getEditorFlag (Ids::uiPanelDisableCombosOnEdit);
        case propertyIdsOrNames:       return (bool) panel->getProperty (Ids::panelPropertyDisplayIDs);
        case snapshotOnLoad:           return (bool) panel->getProperty (Ids::panelMidiSnapshotAfterLoad);
        case snapshotOnProgramChange:  return (bool) panel->getProperty (Ids::panelMidiSnapshotAfterProgramChange);
        default:                       return false;
    }
}

bool ZarvoEditorCommandSet::getEditorFlag (const juce::Identifier& property) const
{
    auto* panelEditor = editor.getActivePanelEditor();
    // With no panel editor, as during the main editor's construction, the flag reads as false.
    return panelEditor != nullptr && (bool) panelEditor->getProperty (property);
}

//==============================================================================
bool ZarvoEditorCommandSet::perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto now = juce::Time::getMillisecondCounterHiRes();

    // A command within 20 ms of the last one that ran is dropped, whichever command it is, yet
    // reported as handled so that it is not offered to another target. After a run at 1000 ms, a
    // call at 1010 is dropped. One at 1025 runs, because dropped calls do not move the stored
    // time. A stored time of 0 skips the test.
    if (lastCommandTime > 0.0 && now - lastCommandTime < 20.0)
        return true;

    // Stored before the command runs, so the 20 ms count from its start. A dialog that stays open
    // longer does not hold back the first command after it.
    lastCommandTime = now;
    run (invocation.commandID);
    return true;
}

// Handles the commands that can work with no panel open. These cases return; only ids without a
// case here leave the switch and go on to the active panel.
void ZarvoEditorCommandSet::run (juce::CommandID commandId)
{
    auto& manager = editor.getManager();

    switch (commandId)
    {
        case saveZarvoState:
            manager.autoSave();
            return;

        case openPanel:
            if (const auto opened = manager.openPanelFromDialog(); opened.failed())
                ZarvoLog::logToGlobal (opened.getErrorMessage(), LogError);
            return;

        case newPanel:
            manager.addPanel ({}, true);
            return;

        case showKeyboardMapping:
            editor.showKeyboardMappingDialog();
            return;

        case showMidiMonitor:
        case showLogViewer:
        case showMidiCalculator:
            // Takes the window id from the same helper as isAvailable, so the window tested for
            // content is the one shown.
            manager.getWindowManager().toggle (applicationWindow (commandId), true);
            return;

        case showPreferences:
        {
            // The settings component lives on the stack, so the dialog has to be over before this
            // block ends. The call is modal and returns only then.
            ZarvoSettings settings (manager);
            ZarvoWindowManager::showModalDialog (manager, "Zarvo/Settings", settings, true, &editor);
            return;
        }

        case showAbout:
        {
            ZarvoAbout about (manager);
            ZarvoWindowManager::showModalDialog (manager, "Zarvo/About", about, false, &editor);
            return;
        }

        case refreshDevices:
            manager.getMIDIDeviceManager().refreshDevices();
            return;

        case crashZarvo:
            // In the standalone program a real fault runs its crash report; inside a plug-in
            // host the host's process is not ours to end. What changed since the last automatic
            // save is lost, so the user is asked first.
            if (isPlugin())
                ZarvoLog::logToGlobal ("Crash Zarvo: a plug-in does not crash its host", LogWarn);
            else if (manager.getUserInterface().getDialogs().askOkCancel ("Crash Zarvo",
                                                                          "Zarvo will crash now, to show what happens when it does. "
                                                                          "Changes made since the last automatic save are lost.",
                                                                          "Crash", "Cancel"))
                std::raise (SIGSEGV);
            return;

        case dumpMemoryInfo:
            // The two dumps are independent: the first needs no open panel, and the second is left
            // out when there is none.
            if (auto* managerVst = manager.getManagerVst())
                managerVst->dumpDebugData();

            if (auto* panel = editor.getActivePanel())
                panel->dumpDebugData();
            return;

        case registerFileExtensions:
            registerPanelFileTypes();
            return;

        case quit:
            // The question comes first, and a refusal leaves the program running. The framework's
            // quit only asks the message loop to stop, so control still comes back here.
            if (manager.canCloseWindow())
                juce::JUCEApplicationBase::quit();
            return;

        default:
            break;
    }

    // With no active panel the command ends here without effect. This can happen to the MIDI
    // options marked plugin, which are active in a host even when no panel is open.
    if (auto* panel = editor.getActivePanel())
        runPanelCommand (commandId, *panel);
}

// Runs a command on the panel that was active when run looked it up. Cases that need the panel's
// editor or its window manager do nothing when that is missing.
void ZarvoEditorCommandSet::runPanelCommand (juce::CommandID commandId, ZarvoPanel& panel)
{
    auto& files = panel.getFileOperations();

    // Comes before the switch for the same reason as in isTicked. The offset from the base names
    // the property to flip, so midiOptionBase + 0x40 toggles the property of option 0x40, the
    // value its tick is read from.
    if (isMidiOption (commandId))
    {
        togglePanelProperty (panel, ZarvoPanel::getMidiOptionIdentifier (commandId - midiOptionBase));
        return;
    }

    switch (commandId)
    {
        // Zoom is changed by a fixed amount and not by a factor: 1.0 goes to 1.1 and 2.0 to 2.1.
        // stepZoom checks the limits.
        case zoomIn:                   stepZoom (0.1); break;
        case zoomOut:                  stepZoom (-0.1); break;
        case undo:                     panel.undo(); break;
        case redo:                     panel.redo(); break;
        case save:                     files.savePanel(); break;
        // Takes the same path as the Export XML command, by passing that command's id in place of
        // its own.
        case saveAs:                   files.exportPanel (exportXml); break;
        case saveVersioned:            files.saveVersioned(); break;
        case panelMode:                toggleEditorProperty (Ids::uiPanelEditMode); break;
        case panelLock:                toggleEditorProperty (Ids::uiPanelLock); break;
        case disableCombosOnEdit:      toggleEditorProperty (Ids::uiPanelDisableCombosOnEdit); break;
        case sendSnapshot:             panel.sendSnapshot(); break;
        case dumpComparatorTables:     panel.dumpMidiDeviceData(); break;
        case refreshPropertyLists:     refreshProperties(); break;
        // The clipboard belongs to the canvas in the panel's editor, so copy, cut and paste need
        // that editor and not just the panel.
        case copy:                     if (auto* panelEditor = editor.getActivePanelEditor()) panelEditor->getCanvas().getClipboard().copy(); break;
        case cut:                      if (auto* panelEditor = editor.getActivePanelEditor()) panelEditor->getCanvas().getClipboard().cut(); break;
        case paste:                    if (auto* panelEditor = editor.getActivePanelEditor()) panelEditor->getCanvas().getClipboard().paste(); break;
        case propertyIdsOrNames:       togglePanelProperty (panel, Ids::panelPropertyDisplayIDs); break;
        case snapshotOnLoad:           togglePanelProperty (panel, Ids::panelMidiSnapshotAfterLoad); break;
        case snapshotOnProgramChange:  togglePanelProperty (panel, Ids::panelMidiSnapshotAfterProgramChange); break;

        // These commands share one call, which receives the command id itself to tell them apart.
        // Changing an id therefore affects exportPanel too.
        case exportXml:
        case exportCompressedXml:
        case exportBinary:
        case exportCompressedBinary:
        case exportWithResources:
        case exportInstance:
        case regenerateUid:
        case exportRestrictedInstance:
            files.exportPanel (commandId);
            break;

        case closePanel:
            // canClose is asked first, and a refusal keeps the panel open. Nothing after
            // closePanel uses panel or files, and this should stay so, as both refer to the panel
            // that was just closed.
            if (files.canClose (true))
                editor.getManager().closePanel (&panel);
            break;

        // Each window command toggles the id that isAvailable tested for it; a new window needs
        // its pair in both places.
        case showMidiSettings:   if (auto* windows = panel.getPanelWindowManager()) windows->toggle (midiSettingsWindow, true); break;
        case showLuaEditor:      if (auto* windows = panel.getPanelWindowManager()) windows->toggle (luaMethodEditorWindow, true); break;
        case showModulatorList:  if (auto* windows = panel.getPanelWindowManager()) windows->toggle (modulatorListWindow, true); break;
        case showLayerEditor:    if (auto* windows = panel.getPanelWindowManager()) windows->toggle (layerEditorWindow, true); break;
        case showLuaConsole:     if (auto* windows = panel.getPanelWindowManager()) windows->toggle (luaConsoleWindow, true); break;

        default:
            break;
    }
}

// Flips a yes-or-no property of the panel. A property that was never set reads as false, so the
// first toggle turns it on.
void ZarvoEditorCommandSet::togglePanelProperty (ZarvoPanel& panel, const juce::Identifier& property)
{
    // Each command is a step of its own in the panel's history.
    panel.getUndoManager()->beginNewTransaction();
    panel.setProperty (property, ! (bool) panel.getProperty (property), true);
}

// Flips a property of the active panel's editor in the same way, but starts no transaction of its
// own. Without an editor nothing changes.
void ZarvoEditorCommandSet::toggleEditorProperty (const juce::Identifier& property)
{
    if (auto* panelEditor = editor.getActivePanelEditor())
        panelEditor->setProperty (property, ! (bool) panelEditor->getProperty (property));
}

void ZarvoEditorCommandSet::refreshProperties()
{
    // Only an editor that exists is refreshed: none is built for this.
    if (auto* panelEditor = editor.getActivePanelEditor())
        panelEditor->getPropertiesPanel().refreshAll();
}

// Adds the step to the present zoom, with negative steps zooming out, and stores the result only
// when it lies within 0.01 and 10.
void ZarvoEditorCommandSet::stepZoom (double step)
{
    auto* panelEditor = editor.getActivePanelEditor();

    if (panelEditor == nullptr)
        return;

    const auto zoom = (double) panelEditor->getProperty (Ids::uiPanelZoom) + step;

    // A step that would leave the range is dropped, not cut to the limit. From 9.95 a step up
    // would give 10.05, so the zoom stays at 9.95; from 0.1 a step down would land at about 0 and
    // is refused as well.
    if (zoom >= 0.01 && zoom <= 10.0)
        panelEditor->setProperty (Ids::uiPanelZoom, zoom);
}

// Asks the platform layer to register the file handler, keeps the outcome in registrationResult
// and shows it to the user.
void ZarvoEditorCommandSet::registerPanelFileTypes()
{
    auto* native = editor.getManager().getNativeObject();
    // A missing platform layer becomes a failed result with its own message, so both kinds of
    // failure reach the user through the same warning below.
    registrationResult = native != nullptr ? native->registerFileHandler()
                                           : juce::Result::fail ("The program has no platform layer to register with");

    const auto& dialogs = editor.getManager().getUserInterface().getDialogs();

    if (registrationResult.wasOk())
        dialogs.showMessage (juce::MessageBoxIconType::InfoIcon, "Register file handler", "Registration successful");
    else
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "WARNING",
                             "Registration failed\n" + registrationResult.getErrorMessage());
}
