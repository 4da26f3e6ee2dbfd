#pragma once

#include "Model/ZarvoUserInterface.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

class ZarvoManager;
class ZarvoPanel;

/** The file operations of one panel: saving in its four forms (with the save dialog and the
    versioned copy), keeping Lua methods as ".lua" files beside the panel file, the unsaved-changes
    state with its close prompt, and the manager's opening of panel files. Its questions and
    warnings go through the manager's user interface. Message thread.
*/
class ZarvoPanelFileOperations final
{
public:
    /** The answers of the unsaved-changes box, as the user interface's three-button question
        gives them. */
    enum CloseAnswer
    {
        cancelClosing = 0,
        saveBeforeClosing = 1,
        discardChanges = 2
    };

    /** The answers of the question before a file's Lua runs, as the user interface's
        three-button question gives them. */
    enum LuaAnswer
    {
        cancelOpening = 0,
        openAndRunLua = 1,
        openWithoutLua = 2
    };

    /** The editor's save and export commands handled by exportPanel. */
    enum ExportCommand
    {
        exportXmlCommand = 16385,
        exportCompressedXmlCommand = 16386,
        exportBinaryCommand = 16387,
        exportCompressedBinaryCommand = 16388,
        exportWithResourcesCommand = 16389,
        exportInstanceCommand = 16390,
        regenerateUidCommand = 16391,
        exportRestrictedInstanceCommand = 16392
    };

    /** Starts with no change counted and no save point, as a new panel does. */
    explicit ZarvoPanelFileOperations (ZarvoPanel& panel);
    ~ZarvoPanelFileOperations();

    //==============================================================================
    /** Saves to `panelFilePath` in the form its extension names, or through the ".panel" dialog
        when that file is missing or read-only; on success the history is cleared and a save point taken. */
    juce::Result savePanel();

    /** The save dialog of one form; returns the chosen file with the form's extension, or the
        empty file when cancelled. */
    juce::File savePanelAs (const juce::File& startLocation, bool isXml, bool isCompressed);

    /** Runs `luaPanelSaved`, then writes ".panel" or ".panelz". */
    juce::Result savePanelXml (const juce::File& file, bool isCompressed);

    /** Runs `luaPanelSaved`, then writes ".bpanel" or ".bpanelz". */
    juce::Result savePanelBin (const juce::File& file, bool isCompressed);

    /** Runs one of the ExportCommands. Returns the file chosen in the dialog of the four save
        commands, the empty file when it was cancelled and for the other commands. */
    juce::File exportPanel (int commandId);

    /** Asks whether a licence goes with the exported resources; the licence text, or nothing. */
    std::optional<juce::String> askForLicence();

    /** Raises `panelVersionMinor` and writes a versioned copy beside the panel file, which stays
        the panel's file; saves normally when the panel file is missing or read-only. */
    juce::Result saveVersioned();

    /** `panelVersionMajor`, `panelVersionMinor`, then the version name and the local time when
        asked, joined by the separator (the manager's `zarvoVersionSeparator` when empty). */
    juce::String getVersionString (bool withName, bool withTime, const juce::String& separator) const;

    //==============================================================================
    /** Writes every method whose code lives in the tree into a ".lua" file below the folder,
        creating it when missing. */
    juce::Result convertLuaMethodsToFiles (const juce::String& folderPath);

    /** Writes the methods of the panel's method tree into the folder. */
    juce::Result saveLuaCode (const juce::File& folder);

    /** Writes the methods and groups of a method tree into the folder; the first failure stops. */
    juce::Result saveLuaMethodTree (const juce::File& folder, const juce::ValueTree& methodTree);

    /** Writes a method group into its own folder below the folder. */
    juce::Result saveLuaMethodGroup (const juce::File& folder, const juce::ValueTree& groupTree);

    /** Writes a method's code into a new ".lua" file of the folder and points the method at it. */
    juce::Result saveLuaMethod (const juce::File& folder, juce::ValueTree methodTree);

    /** The folder of a method group below the panel's Lua folder. */
    juce::File getLuaMethodGroupPath (const juce::ValueTree& groupTree) const;

    //==============================================================================
    /** Counts a recorded change. */
    void panelChanged();

    /** Counts an undone change. */
    void panelChangeUndone();

    /** Takes the current change count as the save point. */
    void setSavePoint();

    /** True when the change count differs from the save point. */
    bool hasChangedSinceSavePoint() const;

    /** Returns `panelIsDirty`, false when absent. */
    bool getPanelIsDirty() const;

    /** Sets `panelIsDirty` as an undoable change. */
    void setPanelIsDirty (bool isDirty);

    /** True when `panelIsDirty` is set or a change was counted since the save point. */
    bool hasUnsavedChanges() const;

    /** A Lua method changed: marks the panel dirty unless it is restoring. */
    void luaManagerChanged();

    /** A resource changed: marks the panel dirty unless it is restoring. */
    void resourcesChanged();

    /** The panel's name, with "*" while it has unsaved changes. */
    juce::String getPanelWindowTitle() const;

    /** With the flag, asks about unsaved panel changes: false for "Cancel", true after "Save"
        (which saves) or "Discard"; true when nothing is unsaved. */
    bool canClose (bool askAboutPanel);

    //==============================================================================
    /** Reads a panel file of any form and adds it as a panel with its editor shown; a file that is
        open already makes its panel the active one instead. A file that holds Lua methods and is not trusted asks first whether to run its Lua, to open it without
        Lua or to cancel; cancelling adds nothing and succeeds. A failure adds nothing and changes
        no setting. */
    static juce::Result openPanelInternal (ZarvoManager& manager, const juce::File& file, ZarvoPanel** openedPanel = nullptr);

    /** openPanelInternal, then a file that opened goes first in the recent-files list. */
    static juce::Result openPanel (ZarvoManager& manager, const juce::File& file, ZarvoPanel** openedPanel = nullptr);

    /** How a file holding Lua opens: openAndRunLua without asking when the settings trust it,
        else the user's answer; "Open and run its Lua" makes the file trusted. */
    static LuaAnswer askAboutLua (ZarvoManager& manager, const juce::File& file);

private:
    juce::Result saveToOwnFile (const juce::File& file);
    juce::Result savePanelFile (const juce::File& file, int fileType);
    void exportInstance (bool restricted);
    juce::File getLuaFolder() const;
    const ZarvoUserInterface::Dialogs& getDialogs() const;
    void showWarning (const juce::String& title, const juce::String& message) const;

    void unsavedChangesMayHaveChanged();

    ZarvoPanel& panel;
    int changeCount = 0;
    int savePoint = -1;
    bool showsUnsavedChanges = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelFileOperations)
};
