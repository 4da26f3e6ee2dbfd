/*
 * Builds the editor's drop-down menus on demand from the manager, the active panel and the hide
 * flags, so ticks and greyed entries reflect the state at the moment a menu is asked for. Most
 * entries are application commands, which the command manager labels, ticks and runs. Recent
 * files, MIDI devices and MIDI channels are plain items instead, whose id is a base plus an
 * offset, and menuItemSelected turns that id back into a choice. Building and decoding share the
 * same kind tables and the same lists, so an offset changed on one side must be changed on the
 * other. Device and channel picks end as property changes on the active panel.
 */
#include "Hosting/ZarvoEditorMenuBar.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Hosting/ZarvoEditor.h"
#include "Hosting/ZarvoEditorCommandSet.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelUndoManager.h"

namespace
{
using Command = ZarvoEditorCommandSet;

// Recent file items take this id plus their place in the list, so the third file has id 0x9002.
constexpr int recentFileBase = 0x9000;

/** A device submenu: its item ids, the panel property it sets and the device list it shows. */
struct DeviceKind
{
    // An item's id is this plus its offset: 1 is the "-- None" entry and 2 is the first device.
    int base;
    juce::Identifier property;
    // Handed to the device manager with every lookup, so that an index counts within the right
    // list.
    int listType;
};

// Kinds are 0 for output, 1 for input and 2 for controller. Input is the default, so an unknown
// number also gives the input row. The bases lie 0x1000 apart, which keeps the id ranges of the
// three submenus from overlapping.
DeviceKind getDeviceKind (int kind)
{
    switch (kind)
    {
        case 0:   return { 0x72000, Ids::panelMidiOutputDevice, 0 };
        case 2:   return { 0x73000, Ids::panelMidiControllerDevice, 2 };
        default:  return { 0x71000, Ids::panelMidiInputDevice, 1 };
    }
}

/** A channel submenu: its item ids, the panel property it sets and its first channel. */
struct ChannelKind
{
    // The channel number is added directly, so an id minus this base is the value to store.
    int base;
    juce::Identifier property;
    // 0 gives the submenu an "All channels" entry; 1 leaves it out, as both output kinds do.
    int firstChannel;
};

// Kinds 0 to 2 match those of getDeviceKind, so one number selects both submenus of a section.
// Kinds 3 and 4 are the host channels and have no device list.
ChannelKind getChannelKind (int kind)
{
    switch (kind)
    {
        case 0:   return { 0x6200, Ids::panelMidiOutputChannelDevice, 1 };
        case 2:   return { 0x6300, Ids::panelMidiControllerChannelDevice, 0 };
        case 3:   return { 0x6400, Ids::panelMidiInputChannelHost, 0 };
        case 4:   return { 0x6500, Ids::panelMidiOutputChannelHost, 1 };
        default:  return { 0x6100, Ids::panelMidiInputChannelDevice, 0 };
    }
}

/** The panel's channel setting that a section header of a device kind shows. */
int getHeaderChannelKind (int kind)
{
    // These results are arguments for getMidiOptionValue and follow a different numbering from
    // getChannelKind: the input section is kind 1 but asks for value 0, and the output section is
    // kind 0 but asks for 1.
    switch (kind)
    {
        case 0:   return 1;
        case 2:   return 4;
        default:  return 0;
    }
}
} // namespace

ZarvoEditorMenuBar::ZarvoEditorMenuBar (ZarvoEditor& owner, HideFlags hideFlags)
    : editor (owner),
      hide (hideFlags)
{
}

juce::StringArray ZarvoEditorMenuBar::getMenuBarNames() const
{
    if (! editor.isRestrictedInstance())
        return { "File", "Edit", "View", "Panel", "MIDI", "Programs", "Tools", "Help" };

    // The programs flag counts just for restricted instances; the full menu bar above keeps its
    // Programs menu regardless.
    if (hide.programs)
        return { "File", "Edit", "View", "MIDI", "Tools", "Help" };

    return { "File", "Edit", "View", "MIDI", "Programs", "Tools", "Help" };
}

juce::PopupMenu ZarvoEditorMenuBar::getMenuForIndex (int topLevelMenuIndex) const
{
    // Choosing by name rather than by number matters because positions shift between the layouts:
    // index 4 is MIDI in the full bar, but Programs or Tools in a restricted one. An index out of
    // range gives an empty name and falls through to an empty menu.
    const auto name = getMenuBarNames()[topLevelMenuIndex];

    if (name == "File")      return getFileMenu();
    if (name == "Edit")      return getEditMenu();
    if (name == "View")      return getViewMenu();
    if (name == "Panel")     return getPanelMenu();
    if (name == "MIDI")      return getMidiMenu();
    if (name == "Programs")  return getProgramsMenu();
    if (name == "Tools")     return getToolsMenu();
    if (name == "Help")      return getHelpMenu();

    return {};
}

void ZarvoEditorMenuBar::addCommands (juce::PopupMenu& menu, std::initializer_list<int> commandIds) const
{
    // The command manager supplies the text, key, tick and enabled state of each item, so a
    // command has to be registered there before it can appear.
    for (const auto commandId : commandIds)
        menu.addCommandItem (&editor.getManager().getCommandManager(), commandId);
}

juce::PopupMenu ZarvoEditorMenuBar::getFileMenu() const
{
    juce::PopupMenu menu;

    // A restricted instance gets nothing but the quit command in this menu.
    if (! editor.isRestrictedInstance())
    {
        addCommands (menu, { Command::newPanel });
        menu.addSeparator();
        addCommands (menu, { Command::openPanel });
        menu.addSubMenu ("Open recent", getRecentFilesMenu(), ! getRecentFiles().isEmpty());
        menu.addSeparator();
        addCommands (menu, { Command::save, Command::saveAs, Command::saveVersioned });

        juce::PopupMenu exportMenu;
        addCommands (exportMenu, { Command::exportXml, Command::exportCompressedXml, Command::exportBinary,
                                   Command::exportCompressedBinary, Command::exportWithResources,
                                   Command::exportInstance, Command::exportRestrictedInstance });
        exportMenu.addSeparator();
        addCommands (exportMenu, { Command::regenerateUid });
        menu.addSubMenu ("Export", exportMenu, true);

        addCommands (menu, { Command::closePanel });
        menu.addSeparator();
        addCommands (menu, { Command::saveZarvoState });
        menu.addSeparator();
    }

    addCommands (menu, { Command::quit });
    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getEditMenu() const
{
    juce::PopupMenu menu;
    addCommands (menu, { Command::copy, Command::cut, Command::paste });
    menu.addSeparator();
    addCommands (menu, { Command::undo, Command::redo });
    menu.addSeparator();
    addCommands (menu, { Command::showKeyboardMapping, Command::showPreferences });
    menu.addSeparator();
    addCommands (menu, { Command::searchForProperty });
    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getViewMenu() const
{
    juce::PopupMenu menu;
    addCommands (menu, { Command::zoomIn, Command::zoomOut });
    menu.addSeparator();

    if (! editor.isRestrictedInstance())
        addCommands (menu, { Command::refreshPropertyLists, Command::propertyIdsOrNames });

    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getPanelMenu() const
{
    juce::PopupMenu menu;
    addCommands (menu, { Command::panelMode, Command::panelLock, Command::disableCombosOnEdit });
    menu.addSeparator();
    addCommands (menu, { Command::showModulatorList });
    menu.addSeparator();
    addCommands (menu, { Command::showLayerEditor, Command::showLuaEditor, Command::showLuaConsole });
    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getMidiMenu() const
{
    // Without a panel there is nowhere to store a device or channel, so the submenus are shown
    // greyed out.
    const auto hasPanel = editor.getActivePanel() != nullptr;
    juce::PopupMenu menu;

    if (! editor.isRestrictedInstance())
    {
        addCommands (menu, { Command::showMidiSettings, Command::refreshDevices });
        menu.addSeparator();
    }

    // Adds one header with its device submenu and, unless hidden, its channel submenu. The kind is
    // used for all three, so they describe the same direction.
    const auto addSection = [&] (const juce::String& header, int kind)
    {
        menu.addSectionHeader (header + getMidiSectionSuffix (kind));
        menu.addSubMenu ("Device", getMidiDeviceMenu (kind), hasPanel);

        if (! hide.channel)
            menu.addSubMenu ("Channel", getMidiChannelMenu (kind), hasPanel);
    };

    addSection ("Input", 1);

    if (! hide.controller)
        addSection ("Controller", 2);

    addSection ("Output ", 0);
    menu.addSeparator();

    if (! hide.thru)
    {
        juce::PopupMenu thru;
        // Each option is a distinct single bit added to the command base, for example 0x10100 for
        // the first, so these ids cannot collide with each other.
        addCommands (thru, { Command::midiOptionBase + 0x100, Command::midiOptionBase + 0x200,
                             Command::midiOptionBase + 0x400, Command::midiOptionBase + 0x800,
                             Command::midiOptionBase + 0x40, Command::midiOptionBase + 0x80,
                             Command::midiOptionBase + 0x10, Command::midiOptionBase + 0x20 });
        menu.addSubMenu ("MIDI Thru", thru, true);
    }

    // The host channels and plugin options make sense just when a host has loaded the code, so the
    // standalone application omits them.
    if (! juce::JUCEApplicationBase::isStandaloneApp())
    {
        menu.addSectionHeader ("Plugin options");
        addCommands (menu, { Command::midiOptionBase + 0x2, Command::midiOptionBase + 0x4, Command::midiOptionBase + 0x8 });
        menu.addSubMenu ("Input channel", getMidiChannelMenu (3), hasPanel);
        menu.addSubMenu ("Output channel", getMidiChannelMenu (4), hasPanel);
    }

    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getProgramsMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Snapshots");
    addCommands (menu, { Command::programSnapshot, Command::sendSnapshot, Command::snapshotOnLoad, Command::snapshotOnProgramChange });
    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getToolsMenu() const
{
    juce::PopupMenu menu;
    addCommands (menu, { Command::showMidiMonitor, Command::showMidiCalculator, Command::showLogViewer, Command::dumpComparatorTables });

    if (! editor.isRestrictedInstance())
        addCommands (menu, { Command::registerFileExtensions, Command::keyGenerator });

    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getHelpMenu() const
{
    juce::PopupMenu menu;
    addCommands (menu, { Command::showAbout });
    menu.addSeparator();
    addCommands (menu, { Command::crashZarvo, Command::dumpMemoryInfo });
    return menu;
}

//==============================================================================
juce::StringArray ZarvoEditorMenuBar::getRecentFiles() const
{
    juce::StringArray files;
    // The stored list is separated by semicolons, and one inside quotes does not split an entry.
    // Empty pieces are dropped, so an empty property gives an empty list, which greys out the
    // "Open recent" submenu.
    files.addTokens (editor.getManager().getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), ";", "\"'");
    files.removeEmptyStrings();
    return files;
}

juce::PopupMenu ZarvoEditorMenuBar::getRecentFilesMenu() const
{
    juce::PopupMenu menu;
    const auto files = getRecentFiles();

    for (int i = 0; i < files.size(); ++i)
        menu.addItem (recentFileBase + i, files[i]);

    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getMidiDeviceMenu (int kind) const
{
    const auto deviceKind = getDeviceKind (kind);
    const auto current = getActivePanelProperty (deviceKind.property).toString();
    auto& devices = editor.getManager().getMIDIDeviceManager();

    juce::PopupMenu menu;
    // Ticked when the property holds exactly this text; a property that was never set does not
    // match it.
    menu.addItem (deviceKind.base + 1, "-- None", true, current == "-- None");

    const auto names = devices.getManagedDevices (deviceKind.listType);

    for (int i = 0; i < names.size(); ++i)
    {
        // The same index is used for the name, the device and later the decoded menu id, so these
        // lists must run in the same order. The tick needs both a matching name and a device whose
        // state is true, so a chosen device that is not active appears unticked.
        auto* device = devices.getDeviceByIndex (i, deviceKind.listType);
        menu.addItem (deviceKind.base + 2 + i, names[i], true,
                      names[i] == current && device != nullptr && device->getState());
    }

    return menu;
}

juce::PopupMenu ZarvoEditorMenuBar::getMidiChannelMenu (int kind) const
{
    const auto channelKind = getChannelKind (kind);
    const auto current = getActivePanelProperty (channelKind.property);

    juce::PopupMenu menu;

    for (int channel = channelKind.firstChannel; channel <= 16; ++channel)
        menu.addItem (channelKind.base + channel, channel == 0 ? juce::String ("All channels") : "Channel: " + juce::String (channel),
                      true, ! current.isVoid() && (int) current == channel);

    return menu;
}

juce::String ZarvoEditorMenuBar::getMidiSectionSuffix (int kind) const
{
    // Gives a header such as "Input (Synth / CH:3)", with "No device" in place of an empty name.
    // Without a panel the header stays bare.
    auto* panel = editor.getActivePanel();

    if (panel == nullptr)
        return {};

    const auto device = panel->getProperty (getDeviceKind (kind).property).toString();
    juce::String suffix (" (");
    suffix << (device.isEmpty() ? juce::String ("No device") : device);

    if (! hide.channel)
        suffix << " / CH:" << panel->getMidiOptionValue (getHeaderChannelKind (kind));

    return suffix + ")";
}

juce::var ZarvoEditorMenuBar::getActivePanelProperty (const juce::Identifier& property) const
{
    // The void result without a panel lets the menu builders run as usual and tick nothing.
    auto* panel = editor.getActivePanel();
    return panel != nullptr ? panel->getProperty (property) : juce::var();
}

//==============================================================================
void ZarvoEditorMenuBar::menuItemSelected (int menuItemId, int topLevelMenuIndex)
{
    // File is at index 0 in every layout. The 0x100 ids from the base cover the first 256 recent
    // files.
    if (topLevelMenuIndex == 0 && menuItemId >= recentFileBase && menuItemId < recentFileBase + 0x100)
    {
        openRecentFile (menuItemId);
        return;
    }

    // MIDI is at index 4 in the full bar and 3 in a restricted one, so both are accepted. The
    // commands in the other menus found at these positions have ids outside the two ranges below.
    if (topLevelMenuIndex == 3 || topLevelMenuIndex == 4)
    {
        if (menuItemId >= 0x71000 && menuItemId < 0x78000)
            setMidiDeviceFromMenu (menuItemId);
        else if (menuItemId >= 0x6100 && menuItemId <= 0x6511)
            setMidiChannelFromMenu (menuItemId);
    }
}

void ZarvoEditorMenuBar::openRecentFile (int menuItemId)
{
    // The list is read again here, so the index fits as long as the property has not changed since
    // the menu was built.
    const juce::File file (getRecentFiles()[menuItemId - recentFileBase]);

    // An entry whose file has since been moved or deleted is ignored without a message, and it
    // stays in the list.
    if (! juce::File::isAbsolutePath (file.getFullPathName()) || ! file.existsAsFile())
        return;

    if (const auto opened = editor.getManager().openPanelInternal (file); opened.failed())
        ZarvoLog::logToGlobal (opened.getErrorMessage(), LogError);
}

void ZarvoEditorMenuBar::setMidiDeviceFromMenu (int menuItemId)
{
    auto* panel = editor.getActivePanel();

    if (panel == nullptr)
        return;

    for (const auto kind : { 1, 0, 2 })
    {
        const auto deviceKind = getDeviceKind (kind);

        // Offset 0 is excluded because the menu starts at 1.
        if (menuItemId > deviceKind.base && menuItemId <= deviceKind.base + 0xFFF)
        {
            // Undoes the offset of 2 from the menu: 0x72003 is output index 1, the second device.
            // The "-- None" entry arrives here as index -1.
            const auto name = editor.getManager().getMIDIDeviceManager().getDeviceName (menuItemId - deviceKind.base - 2,
                                                                                         deviceKind.listType);
            // Starts a new undo step, so that this pick is not merged with the edits made before
            // it.
            panel->getUndoManager()->beginNewTransaction();
            panel->setProperty (deviceKind.property, name, true);
            return;
        }
    }
}

void ZarvoEditorMenuBar::setMidiChannelFromMenu (int menuItemId)
{
    auto* panel = editor.getActivePanel();

    if (panel == nullptr)
        return;

    for (const auto kind : { 0, 1, 2, 3, 4 })
    {
        const auto channelKind = getChannelKind (kind);

        // The highest id a submenu creates is base plus 0x10, for channel 16. With bases 0x100
        // apart, an id can match one kind at most.
        if (menuItemId >= channelKind.base && menuItemId <= channelKind.base + 0x11)
        {
            panel->getUndoManager()->beginNewTransaction();
            // The offset is the channel itself: 0x6205 stores 5 for the output device, and 0x6100
            // stores 0, all channels, for the input device.
            panel->setProperty (channelKind.property, menuItemId - channelKind.base, true);
            return;
        }
    }
}
