#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoEditor;
class ZarvoPanel;

/** The editor's fixed set of 63 application commands: their names, descriptions, categories,
    default keys, activity and ticks, and what each does. The editor is the command target and
    hands the framework's questions to this set. Message thread only.
*/
class ZarvoEditorCommandSet final
{
public:
    /** The command ids. */
    enum CommandId
    {
        saveZarvoState = 0x2000,
        openPanel = 0x2001,
        newPanel = 0x2002,
        showPreferences = 0x2003,
        showMidiMonitor = 0x2005,
        showLogViewer = 0x2006,
        showMidiCalculator = 0x2007,
        showAbout = 0x2008,
        showKeyboardMapping = 0x200A,
        refreshDevices = 0x200B,
        zoomIn = 0x3001,
        zoomOut = 0x3002,
        copy = 0x3003,
        cut = 0x3004,
        paste = 0x3005,
        save = 0x3006,
        saveAs = 0x3007,
        saveVersioned = 0x3008,
        panelMode = 0x300A,
        panelLock = 0x300B,
        sendSnapshot = 0x300C,
        showMidiSettings = 0x3010,
        showLuaEditor = 0x3011,
        showModulatorList = 0x3013,
        closePanel = 0x3015,
        showLayerEditor = 0x3016,
        showLuaConsole = 0x3017,
        dumpComparatorTables = 0x3018,
        refreshPropertyLists = 0x3019,
        propertyIdsOrNames = 0x3020,
        undo = 0x3024,
        redo = 0x3025,
        disableCombosOnEdit = 0x3027,
        showBufferEditor = 0x3028,
        exportXml = 0x4001,
        exportCompressedXml = 0x4002,
        exportBinary = 0x4003,
        exportCompressedBinary = 0x4004,
        exportWithResources = 0x4005,
        exportInstance = 0x4006,
        regenerateUid = 0x4007,
        exportRestrictedInstance = 0x4008,
        programSnapshot = 0x4009,
        searchForProperty = 0x4018,
        snapshotOnLoad = 0x6003,
        snapshotOnProgramChange = 0x6004,
        midiOptionBase = 0x10000,
        crashZarvo = 0x20,
        dumpMemoryInfo = 0x21,
        registerFileExtensions = 0x22,
        keyGenerator = 0x23,
        programWizard = 0x24,
        quit = 0xFFFFFE
    };

    /** Works for the editor, whose manager and active panel the commands use. */
    explicit ZarvoEditorCommandSet (ZarvoEditor& editor);

    /** Appends the 63 ids in their fixed order. */
    static void getAllCommands (juce::Array<juce::CommandID>& commands);

    /** Fills in name, description, category, default key, activity and tick; an unknown id
        leaves the record as it is. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info);

    /** Runs a command; one that follows the last performed one within 20 ms is dropped. True
        for every id. */
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation);

    /** The result of the last registration of the panel file extensions. */
    juce::Result getRegistrationResult() const  { return registrationResult; }

    /** One row of the command table. */
    struct Description;

private:
    bool isActive (const Description& command) const;
    bool isAvailable (juce::CommandID commandId) const;
    bool isTicked (juce::CommandID commandId) const;
    void run (juce::CommandID commandId);
    void runPanelCommand (juce::CommandID commandId, ZarvoPanel& panel);
    void togglePanelProperty (ZarvoPanel& panel, const juce::Identifier& property);
    void toggleEditorProperty (const juce::Identifier& property);
    void refreshProperties();
    void stepZoom (double step);
    void registerPanelFileTypes();
    bool getEditorFlag (const juce::Identifier& property) const;

    static const Description* find (juce::CommandID commandId);

    ZarvoEditor& editor;
    double lastCommandTime = 0.0;
    juce::Result registrationResult = juce::Result::ok();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoEditorCommandSet)
};
