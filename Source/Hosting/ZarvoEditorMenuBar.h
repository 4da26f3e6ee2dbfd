#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoEditor;

/** The menus of the editor's menu bar, built afresh from the command states, the active panel,
    the MIDI device lists and the recent files each time one opens, and the handling of the
    items that are not commands: recent files, MIDI devices and MIDI channels. The editor is the
    menu-bar model and hands the framework's questions to this object. Message thread only.
*/
class ZarvoEditorMenuBar final
{
public:
    /** The four hide flags of a restricted instance. */
    struct HideFlags
    {
        bool programs = false, controller = false, thru = false, channel = false;
    };

    /** Works for the editor; the flags are fixed for the editor's life. */
    ZarvoEditorMenuBar (ZarvoEditor& editor, HideFlags hideFlags);

    /** "File", "Edit", "View", ["Panel"], "MIDI", ["Programs"], "Tools", "Help". */
    juce::StringArray getMenuBarNames() const;

    /** The menu of a top-level index. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex) const;

    /** Handles the recent-file, device and channel items; command items are ignored here. */
    void menuItemSelected (int menuItemId, int topLevelMenuIndex);

    /** One item per entry of the recent-file list, 0x9000 + index. */
    juce::PopupMenu getRecentFilesMenu() const;

    /** The device submenu of a kind (0 output, 1 input, 2 controller). */
    juce::PopupMenu getMidiDeviceMenu (int kind) const;

    /** The channel submenu of a kind (0 output, 1 input, 2 controller, 3 host input, 4 host output). */
    juce::PopupMenu getMidiChannelMenu (int kind) const;

    /** The text after a section header of a kind: " (device / CH:channel)", empty without a panel. */
    juce::String getMidiSectionSuffix (int kind) const;

    /** The recent-file setting split into its paths. */
    juce::StringArray getRecentFiles() const;

    /** Opens the recent file of the item, when the file exists; the list stays as it is. */
    void openRecentFile (int menuItemId);

    /** Sets the active panel's device of the item's kind, as an undoable change. */
    void setMidiDeviceFromMenu (int menuItemId);

    /** Sets the active panel's channel of the item's block, as an undoable change. */
    void setMidiChannelFromMenu (int menuItemId);

    /** The active panel's property, or void without an active panel. */
    juce::var getActivePanelProperty (const juce::Identifier& property) const;

    /** Returns the hide flags. */
    HideFlags getHideFlags() const noexcept  { return hide; }

private:
    juce::PopupMenu getFileMenu() const;
    juce::PopupMenu getEditMenu() const;
    juce::PopupMenu getViewMenu() const;
    juce::PopupMenu getPanelMenu() const;
    juce::PopupMenu getMidiMenu() const;
    juce::PopupMenu getProgramsMenu() const;
    juce::PopupMenu getToolsMenu() const;
    juce::PopupMenu getHelpMenu() const;
    void addCommands (juce::PopupMenu& menu, std::initializer_list<int> commandIds) const;

    ZarvoEditor& editor;
    const HideFlags hide;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoEditorMenuBar)
};
