#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

class ZarvoManager;
class ZarvoPanel;

/** The file operations of one panel: saving in its four forms (with the save dialog and the
    versioned copy), keeping Lua methods as ".lua" files beside the panel file, the unsaved-changes
    state with its close prompt, and the manager's opening of panel files. Message thread.
*/
class ZarvoPanelFileOperations final
{
public:
    /** The answers of the unsaved-changes box. */
    enum CloseAnswer
    {
        cancelClosing = 0,
        saveBeforeClosing = 1,
        discardChanges = 2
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

    /** The questions and warnings shown to the user; the framework's modal chooser and boxes
        unless replaced. */
    struct Dialogs
    {
        /** The save chooser (warning before overwriting); the empty file when cancelled. */
        std::function<juce::File (const juce::String& title, const juce::String& pattern,
                                  const juce::File& proposedFile, bool useNativeDialog)> chooseFileToSave;

        /** The question box with "Save", "Discard" and "Cancel"; a CloseAnswer. */
        std::function<int (const juce::String& title, const juce::String& message)> askSaveDiscardCancel;

        /** A warning box with the title, the text and "OK". */
        std::function<void (const juce::String& title, const juce::String& message)> showWarning;

        /** An information box with the title, the text and "OK". */
        std::function<void (const juce::String& title, const juce::String& message)> showInformation;

        /** The question box with "Yes" and "No"; true for "Yes". */
        std::function<bool (const juce::String& title, const juce::String& message)> askYesNo;

        /** A window with the message, an empty multi-line editor and "OK"; the text typed, or
            nothing when the window was closed otherwise. */
        std::function<std::optional<juce::String> (const juce::String& title, const juce::String& message)> enterText;
    };

    /** Starts with no change counted and no save point, as a new panel does. */
    explicit ZarvoPanelFileOperations (ZarvoPanel& panel);
    ~ZarvoPanelFileOperations();

    /** Replaces the chooser and boxes (tests answer them). */
    void setDialogs (Dialogs newDialogs);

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
    /** Reads a panel file of any form and adds it as a panel with its editor shown. A file that
        holds Lua methods opens only when trusted. A failure adds nothing and changes no setting. */
    static juce::Result openPanelInternal (ZarvoManager& manager, const juce::File& file, bool isTrusted,
                                           ZarvoPanel** openedPanel = nullptr);

    /** openPanelInternal, then the file goes first in the recent-files list on success. */
    static juce::Result openPanel (ZarvoManager& manager, const juce::File& file, bool isTrusted,
                                   ZarvoPanel** openedPanel = nullptr);

private:
    juce::Result saveToOwnFile (const juce::File& file);
    juce::Result savePanelFile (const juce::File& file, int fileType);
    void exportInstance (bool restricted);
    juce::File getLuaFolder() const;

    ZarvoPanel& panel;
    Dialogs dialogs;
    int changeCount = 0;
    int savePoint = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelFileOperations)
};
