#pragma once

#include "Model/ZarvoModulatorPanel.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Model/ZarvoPanelUndoManager.h"
#include "Model/ZarvoPanelWindowState.h"
#include "Model/ZarvoPanelWindows.h"
#include "Lua/ZarvoLuaManager.h"
#include "Lua/ZarvoLuaObject.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"
#include "Model/Matching/ZarvoPanelMIDIInputThread.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class ZarvoLuaMethod;
class ZarvoLuaMultiTimer;
class ZarvoPanelMIDISnapshot;
class ZarvoManager;
class ZarvoMIDIDevice;

/** The kinds of a panel's messages for the user. */
enum ZarvoNotificationType
{
    NotifySuccess = 0,
    NotifyFailure = 1,
    NotifyInformation = 2,
    NotifyWarning = 3
};

/** One panel document: its properties in a `panel` tree, its modulators, its Lua runtime and its
    MIDI routing. It reacts to its tree through one property handler, restores itself from a saved
    tree, starts, sends every outgoing message through one path and keeps its programs and global
    variables. The manager makes, restores and deletes it on the message thread.
*/
class ZarvoPanel final : public ZarvoModulatorPanel,
                         public ZarvoMidiInputPanel,
                         public ZarvoSysexProcessorOwned::Owner,
                         public ZarvoLuaManager::Owner,
                         public ZarvoLuaObject,
                         public ZarvoPanelResourceManager::Owner,
                         private juce::ValueTree::Listener,
                         private juce::AsyncUpdater
{
public:
    /** Objects that follow a panel. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A modulator's `modulatorValue` changed. */
        virtual void modulatorChanged (ZarvoModulator&) {}

        /** A modulator was added. */
        virtual void modulatorAdded (ZarvoModulator&) {}

        /** A modulator is about to be deleted. */
        virtual void modulatorRemoved (ZarvoModulator&) {}

        /** A received message was handed to the panel. */
        virtual void midiReceived (const juce::MidiMessage&, int) {}
    };

    /** What the panel needs of an editor that shows it. An editor adds itself while it exists;
        message thread only. */
    class EditorView
    {
    public:
        virtual ~EditorView() = default;

        /** The panel's canvas as it looks now, at its own size and scale 1. */
        virtual juce::Image createCanvasPicture() = 0;
    };

    /** Adds an editor that shows the panel (the first added is the one the panel uses). */
    void addEditorView (EditorView& view)              { editorViews.addIfNotAlreadyThere (&view); }

    /** Removes an editor that no longer shows the panel. */
    void removeEditorView (EditorView& view)           { editorViews.removeFirstMatchingValue (&view); }

    /** The editor that shows the panel; null while none does (the program's window is closed). */
    EditorView* getEditorView() const noexcept         { return editorViews.getFirst(); }

    /** The routing flags of `midiOptions`, one per routing property. */
    enum MidiOption
    {
        inputFromHost = 2,
        inputFromHostCompare = 4,
        outputToHost = 8,
        thruH2H = 16,
        thruH2HChannelize = 32,
        thruH2D = 64,
        thruH2DChannelize = 128,
        thruD2D = 256,
        thruD2DChannelize = 512,
        thruD2H = 1024,
        thruD2HChannelize = 2048,
        realtimeIgnore = 4096,
        controllerToLua = 8192
    };

    /** The kinds of channel setting. */
    enum MidiChannelKind
    {
        inputChannelDevice = 0,
        outputChannelDevice = 1,
        inputChannelHost = 2,
        outputChannelHost = 3,
        controllerChannelDevice = 4
    };

    /** Makes a full panel with its defaults; it stays restoring until restoreState has run. With
        the flag the panel runs without Lua: its methods are kept and saved but never compiled or
        run, and their files are neither read nor written. */
    ZarvoPanel (ZarvoManager& owner, const juce::String& name, bool withoutLua = false);

    /** The panel-tree property (true) of a panel opened without Lua, kept in the states it is
        saved in; opening a file takes it away, as only the user's answer opens one so. */
    static const juce::Identifier withoutLuaProperty;

    /** Makes the null panel: no Lua, no undo, no properties, no listeners. */
    explicit ZarvoPanel (ZarvoManager& owner);

    /** Deletes the modulators and the Lua runtime and takes the tree out of the manager's tree. */
    ~ZarvoPanel() override;

    //==============================================================================
    /** Returns the panel's tree. */
    juce::ValueTree& getObjectTree() override                        { return panelTree; }

    /** Returns a property of the panel's tree; the empty var when absent. */
    const juce::var& getProperty (const juce::Identifier& property) const override;

    /** Returns a property, or the default when absent. */
    juce::var getProperty (const juce::Identifier& property, const juce::var& defaultValue) const;

    /** Sets a property of the panel's tree, through the undo manager when asked. */
    void setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable) override;

    /** Returns `name`. */
    juce::String getName() const;

    /** Returns `panelIndex`. */
    int getPanelIndex() const;

    /** True when `panelScheme` is at least the number (an absent scheme reads as 0). */
    bool isSchemeAtLeast (int scheme) const;

    /** Returns `panelShowDialogs`. */
    bool getShowDialogs() const override;

    /** Returns the owning manager. */
    ZarvoManager& getOwner() const noexcept                          { return owner; }

    /** Returns the Lua runtime, or null for the null panel. */
    ZarvoLuaManager* getLuaManager() const noexcept                  { return luaManager.get(); }

    /** Returns the script timers, or null without a Lua state. */
    ZarvoLuaMultiTimer* getMultiTimer() const noexcept               { return multiTimer.get(); }

    /** Returns the tool-window state. */
    ZarvoPanelWindowState& getWindowState() noexcept                 { return windowState; }

    /** Returns the panel's tool windows, made by the user interface; null without one. */
    ZarvoPanelWindows* getPanelWindowManager() const noexcept        { return panelWindows.get(); }

    /** Passes the flag to the Lua method manager. */
    void setLuaDebug (bool shouldTrace);

    /** Returns the folder named by a plain `panelUID` in the manager's data folder; an invalid
        file (and a WARN line) when `panelUID` could reach another folder. */
    juce::File getResourceStorageDirectory() const override;

    /** Returns the panel's resources. */
    ZarvoPanelResourceManager& getResourceManager() noexcept         { return resources; }

    /** True when the text can name one folder inside another on every platform: more than dots
        and spaces, free of path separators, control characters and characters a file name may
        not hold, and no Windows device name (CON, NUL, COM1, LPT1...). Dots and spaces at its end
        are allowed (Windows drops them): the program's own generated UIDs can end in a dot. */
    static bool isPlainName (const juce::String& text);

    //==============================================================================
    /** Makes a modulator for a component type (static for the types that carry no value), with a
        unique name, and adds it. */
    ZarvoModulator* createNewModulator (const juce::Identifier& componentType);

    /** Takes ownership of a modulator, registers it and returns it. */
    ZarvoModulator& addModulator (std::unique_ptr<ZarvoModulator> modulator);

    /** Unregisters and deletes a modulator of this panel; others are ignored. */
    void removeModulator (ZarvoModulator* modulator);

    /** Returns the number of modulators. */
    int getNumModulators() const override;

    /** Returns the modulator at a position, or null. */
    ZarvoModulator* getModulatorByIndex (int index) const override;

    /** Returns the position of a modulator, -1 when absent. */
    int getModulatorIndex (const ZarvoModulator* modulator) const;

    /** Returns the position of the first modulator of that name, -1 when absent. */
    int getModulatorIndex (const juce::String& name) const;

    /** Returns the first modulator whose `name` is exactly the text, or null. */
    ZarvoModulator* getModulatorByName (const juce::String& name) const override;

    /** Returns the first modulator with that `vstIndex`, or null. */
    ZarvoModulator* getModulatorByVstIndex (int index) const override;

    /** Returns the first modulator with that `modulatorCustomIndex`, or null. */
    ZarvoModulator* getModulatorByCustomIndex (int index) const override;

    /** Returns the modulators whose component type is the identifier, in list order. */
    juce::Array<ZarvoModulator*> getModulatorsByUIType (const juce::Identifier& componentType) const;

    /** Returns the non-static modulators whose MIDI message has that type, in list order. */
    juce::Array<ZarvoModulator*> getModulatorsByMidiType (int midiMessageType) const;

    /** Returns a name no other modulator has: the name itself while restoring, else numbered after its last "-". */
    juce::String getUniqueModulatorName (const juce::String& name) override;

    /** Re-keys the name table after a rename. */
    void modulatorNameChanged (ZarvoModulator& modulator) override;

    //==============================================================================
    /** True while the panel restores itself; any thread. */
    bool getRestoreState() const override;

    /** Clears the undo history and takes a save point, then sets the restoring flag. */
    void setRestoreState (bool isRestoring);

    /** Undoes the last transaction; false when there was nothing to undo. */
    bool undo();

    /** Redoes the last undone transaction; false when there was nothing to redo. */
    bool redo();

    /** True while the panel starts; any thread. */
    bool getBootstrapState() const override;

    /** True while a program is applied; any thread. */
    bool getProgramState() const;

    /** Sets the program-applying flag. */
    void setProgramState (bool isChanging);

    /** Switches edit mode for the panel's input matching and components. */
    void setEditMode (bool shouldBeInEditMode);

    /** The comparator that matches the messages of the panel's MIDI input device. */
    ZarvoMidiInputComparator& getInputComparator() noexcept  { return inputThread->getInputComparator(); }

    /** Returns the edit mode last set. */
    bool getEditMode() const noexcept                                { return editMode.load(); }

    /** Returns the panel editor's `uiPanelEditor` tree; when there is none and create is true it
        is made and appended to the panel tree, else the tree is invalid. */
    juce::ValueTree getEditorTree (bool create);

    /** Adds a component to the panel's radio-group list for a non-zero id, removes it for 0. */
    void setComponentInRadioGroup (ZarvoModulatorComponent& component, int radioGroupId);

    /** Keeps a radio group to one member on: when a toggling member of a group above 0 goes on,
        every other member that is on goes off (its modulator takes 0 without sending MIDI); when it
        goes off, it is switched back on. Always returns true. Message thread. */
    bool radioGroupChanged (ZarvoModulatorComponent& component, bool isOn);

    /** Runs the internal function that a button-like component's tree names in
        `componentInternalFunction`: 1 shows the panel's MIDI settings as a modal dialog through the
        user interface; any other value does nothing. Message thread. */
    void performInternalComponentFunction (const juce::ValueTree& componentTree);

    /** Rebuilds the panel from a saved tree: Lua methods, properties, modulators, window and script
        state; then starts it in the multi-panel mode. */
    juce::Result restoreState (const juce::ValueTree& savedTree);

    /** Starts a restored panel: held-back properties, the initial program when asked, `luaPanelLoaded`,
        the program change on load and the edit mode. */
    void bootstrapPanel (bool applyInitialProgram);

    /** Starts the panel of a single-panel instance. */
    void bootstrapInstance();

    /** Reloads the fonts imported from the panel's resources, then runs `luaPanelResourcesLoaded`. */
    void resourcesLoaded();

    /** Runs `luaPanelMessageHandler` with the text and type, then logs the text at INFO. */
    void notify (const juce::String& text, ZarvoNotificationType type);

    /** Runs `luaPanelSaved`, then delivers every modulator's pending update. */
    void notifyPanelSaved (int saveType, const juce::File& destination);

    /** Returns the panel's saving, unsaved-changes state and close check. */
    ZarvoPanelFileOperations& getFileOperations() noexcept          { return *fileOperations; }

    /** Builds the export of the panel with its resources, after `luaPanelSaved` ran with the export
        type: with both blocks given it fills them with the data of an instance, otherwise it writes
        a ".bpanelz" file to the destination. An empty destination is chosen in the ".bpanelz" save
        dialog opened at the start location. The picture of the canvas of the editor that shows the panel goes with it. Returns the empty text on success, else the failure. */
    juce::String exportPanelData (const juce::File& startLocation, const juce::File& destination, juce::MemoryBlock* panelBlock,
                                  juce::MemoryBlock* resourceBlock, bool restricted);

    /** Returns major and minor version, with the version name and the local time when asked, joined
        by the separator (the manager's `zarvoVersionSeparator` when it is empty). */
    juce::String getVersionString (bool withName, bool withTime, const juce::String& separator) const;

    /** Returns `panelInstanceUID`, first replaced (undoably) by a new four-character code when shorter. */
    juce::String getInstanceUID();

    /** Returns `panelInstanceManufacturerID`, first replaced (undoably) by a new four-character code when shorter. */
    juce::String getInstanceManufacturerID();

    /** Adds a panel listener. */
    void addPanelListener (Listener* listener)                       { listeners.add (listener); }

    /** Removes a panel listener. */
    void removePanelListener (Listener* listener)                    { listeners.remove (listener); }

    //==============================================================================
    /** True when the routing flag is set; any thread. */
    bool getMidiOptionBool (int option) const noexcept override      { return (midiOptions.load() & option) != 0; }

    /** Sets or clears a routing flag. */
    void setMidiOptionBool (int option, bool isSet);

    /** Returns the channel setting of a kind, 0 for an unknown kind; any thread. */
    int getMidiOptionValue (int kind) const noexcept override;

    /** Stores a channel setting (low 8 bits); the output channel also goes to the modulators' messages. */
    void setMidiOptionValue (int kind, int value);

    /** Returns the flag of a routing property, 0 for any other property. */
    static int getMidiOptionFlag (const juce::Identifier& property);

    /** Returns the kind of a channel property, -1 for any other property. */
    static int getMidiChannelKind (const juce::Identifier& property);

    /** Returns the routing property of a flag, `null` for an unknown flag. */
    static juce::Identifier getMidiOptionIdentifier (int option);

    /** Gives every non-static modulator's message the channel. */
    void setModulatorsMidiChannel (int channel);

    /** Sends a message to the output device and the host; time -1 means now. Any thread. */
    void sendMidi (ZarvoMidiMessage& message, double time) override;

    /** Sends a framework message to the output device and the host. Any thread. */
    void sendMidi (const juce::MidiMessage& message, double time) override;

    /** Sends a buffer to the output device and the host. Any thread. */
    void sendMidi (const juce::MidiBuffer& buffer, double time) override;

    /** Queues a message for the host when the routing asks for it. Any thread. */
    void sendMidiToHost (ZarvoMidiMessage& message);

    /** Queues a framework message for the host when the routing asks for it. Any thread. */
    void sendMidiToHost (const juce::MidiMessage& message);

    /** Queues a buffer for the host when the routing asks for it. Any thread. */
    void sendMidiToHost (const juce::MidiBuffer& buffer);

    /** Returns `panelMidiPauseOut`. */
    bool getMidiPauseOut() const;

    /** Returns `panelMidiPauseIn`. */
    bool getMidiPauseIn() const;

    /** Returns the output device, or null. */
    ZarvoMIDIDevice* getOutputDevice() const;

    /** Returns the device the input-device thread listens to, or null. */
    ZarvoMIDIDevice* getInputDevice() const;

    /** Returns the device the controller thread listens to, or null. */
    ZarvoMIDIDevice* getControllerDevice() const;

    /** Hands host MIDI to the input-device thread's matching (the compare route). Audio thread. */
    void handleMidiFromHost (const juce::MidiBuffer& buffer);

    /** Asks for a MIDI snapshot: every eligible modulator's message, spaced by `panelMidiSnapshotDelay`. Any thread. */
    void sendSnapshot();

    /** Logs the modulators-by-name table at level 3 (DEBUG). */
    void dumpDebugData() const;

    /** Logs the matching tables of the input and the controller device threads at level 0. */
    void dumpMidiDeviceData() const;

    /** Queues a buffer for the host unconditionally (the device-to-host thru). Any thread. */
    void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) override;

    /** Returns the manager's MIDI device manager. */
    ZarvoMIDIDeviceManager* getMidiDeviceManager() override;

    /** Returns false: a modulator's component has no on/off state without an on-screen control. */
    bool getComponentToggleState (ZarvoModulator& modulator) const override;

    /** Queues matched received MIDI for delivery on the message thread. Any thread. */
    void queueMidiInput (const juce::MidiBuffer& buffer, int source) override;

    /** Queues a copy of a recognised multi-message for delivery on the message thread. Any thread. */
    void queueMultiMidiMatch (const ZarvoMidiMessage& message) override;

    /** Shows a modulator's new value in its component, runs `luaPanelModulatorValueChanged` and tells the listeners. */
    void notifyModulatorValueChanged (ZarvoModulator& modulator) override;

    //==============================================================================
    /** Returns a program of the non-static modulators' values; with a valid tree its children go into that tree instead. */
    juce::ValueTree getProgram (juce::ValueTree valueTree);

    /** Applies a program (or the `panelState` child of the tree) without sending it. */
    void setProgram (const juce::ValueTree& programTree, bool sendSnapshot);

    /** Records a modulator's saved value for the start. */
    void addInitialProgramValue (const juce::String& modulatorName, const juce::var& value) override;

    /** True while the panel restores the modulators of a saved panel whose start gives each its
        saved value before any script can run. */
    bool restoredComponentsShowSavedValues() const override;

    /** Sends bank select MSB, LSB and the program change; nothing while restoring. */
    void sendProgramChange();

    /** Returns 3, the program number SysEx formulas write. */
    int getCurrentProgramNumber() override                           { return 3; }

    /** Returns 4, the bank number SysEx formulas write. */
    int getCurrentBankNumber() override                              { return 4; }

    /** Returns a new `panelCustomData` tree filled by `luaPanelSaveState`. */
    juce::ValueTree getCustomData();

    /** Replaces the panel tree's `panelCustomData` child by a fresh one from getCustomData. */
    void storeCustomData();

    /** Runs `luaPanelRestoreState` with saved script data. */
    void restoreCustomData (const juce::ValueTree& customData);

    /** Sets every "panelMidi" property of a saved `panelState` tree on the panel, undoable. */
    void restorePanelMidiProperties (const juce::ValueTree& savedState);

    /** Parses colon-separated integers into at least 64 entries (missing ones 0). */
    static juce::Array<int> intListFromString (const juce::String& text);

    /** Joins integers with ":". */
    static juce::String intListToString (const juce::Array<int>& values);

    /** Stores a global variable and runs `luaPanelGlobalChanged`; an index outside the list is logged and ignored. */
    void setGlobalVariable (int index, int value) override;

    //==============================================================================
    int getMidiChannelForOwnedMidiMessages() override;
    ZarvoSysexProcessor* getOwnedSysexProcessor() override          { return &sysexProcessor; }
    ZarvoGlobalVariables& getGlobalVariables() override              { return globalVariables; }

    int getInstanceMode() const override;
    ZarvoPanelUndoManager* getUndoManager() override                 { return undoManager.get(); }
    ZarvoLuaMethodManager* getMethodManager() override;
    void registerHostParameter (ZarvoModulator& modulator, int index) override;
    void unregisterHostParameter (ZarvoModulator& modulator) override;
    void notifyHostParameter (int index, float normalisedValue) override;
    void showAlert (const juce::String& title, const juce::String& message) override;
    std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree& componentTree,
                                                                      ZarvoModulator& modulator) override;

    bool isLuaDisabled() const override;
    bool canUseMethodFiles() const override;
    void luaManagerChanged() override;
    juce::File getLuaDirectory() const override;

    juce::File getResourcesDirectory() const override;
    bool getOverwriteResources() const override;
    juce::AudioFormatManager& getAudioFormatManager() override;
    void resourcesChanged() override;
    const ZarvoUserInterface::Dialogs& getDialogs() const override;
    juce::File getLuaMethodSourceFile (const juce::ValueTree& methodTree) const override;
    const ZarvoLuaRegistrarList& getLuaRegistrars() const override;
    void showLuaMethodEditor() override;

private:
    enum Callback
    {
        midiChannelChangedCallback,
        midiReceivedCallback,
        midiMultiReceivedCallback,
        loadedCallback,
        beforeLoadCallback,
        savedCallback,
        resourcesLoadedCallback,
        programChangedCallback,
        globalChangedCallback,
        messageHandlerCallback,
        modulatorValueChangedCallback,
        saveStateCallback,
        restoreStateCallback,
        numCallbacks
    };

    static const std::array<juce::Identifier, numCallbacks>& getCallbackProperties();

    void writeDefaults();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void handleAsyncUpdate() override;

    void resolveCallback (Callback callback, const juce::String& methodName);
    ZarvoLuaMethod* getValidCallback (Callback callback) const;

    template <typename... Args>
    void runCallback (Callback callback, const Args&... args);

    void outputDeviceChanged (const juce::String& name);
    void inputDeviceChanged (ZarvoPanelMIDIInputThread& thread, const juce::Identifier& property, bool notifies);
    void releaseInputDevice (ZarvoPanelMIDIInputThread& thread);
    bool isDeviceUsedByOtherPanel (const ZarvoMIDIDevice& device) const;
    bool isInputDeviceUsedElsewhere (const ZarvoMIDIDevice& device, const ZarvoPanelMIDIInputThread& leaving) const;
    ZarvoLuaMethod* findSnapshotMethod (const juce::String& methodName) const;
    void inputMatchingChanged (bool modulatorRemoved);
    juce::Result restoreResources (const juce::ValueTree& savedTree, const juce::ValueTree& savedResources);
    void restoreModulators (const juce::ValueTree& savedTree);
    bool startMayShowSavedValues (const juce::ValueTree& savedTree) const;
    static bool savedModulatorMayRunScriptBeforeStart (const juce::ValueTree& saved, const juce::ValueTree& componentTree,
                                                       bool typeRunsNoScript);
    void createMultiTimer();
    void indexModulatorName (ZarvoModulator& modulator, juce::int64 order);
    void unindexModulatorName (const ZarvoModulator& modulator);

    /** A modulator's key in modulatorsByName and its place in the list order. */
    struct IndexedName
    {
        juce::String name;
        juce::int64 order;
    };

    std::atomic<int> midiOptions { 0 };
    std::array<std::atomic<int>, 5> midiChannels {};
    juce::ValueTree initialProgram;
    juce::ValueTree panelTree;
    std::unique_ptr<ZarvoPanelUndoManager> undoManager;
    std::unique_ptr<ZarvoLuaManager> luaManager;
    std::unique_ptr<ZarvoLuaMultiTimer> multiTimer;
    ZarvoPanelResourceManager resources { *this };
    std::atomic<double> globalDelay { 0.0 };
    // Read from every thread, each on its own: a host thread never waits to read one.
    std::atomic<bool> restoring { true };
    const bool withoutLua = false;
    std::atomic<bool> bootstrapping { false };
    bool restoringIntoSavedValues = false;
    std::atomic<bool> programChanging { false };
    std::atomic<bool> editMode { false };
    juce::ListenerList<Listener> listeners;
    ZarvoManager& owner;
    juce::OwnedArray<ZarvoModulator, juce::CriticalSection> modulators;
    ZarvoGlobalVariables globalVariables;
    std::array<juce::WeakReference<ZarvoLuaMethod>, numCallbacks> luaCallbacks;
    ZarvoPanelWindowState windowState;
    ZarvoSysexProcessorOwned sysexProcessor;
    juce::MidiMessageCollector midiInputCollector;
    juce::WeakReference<ZarvoMIDIDevice> outputDevice;
    std::unordered_map<juce::String, std::vector<ZarvoModulator*>> modulatorsByName;
    std::unordered_map<const ZarvoModulator*, IndexedName> indexedNames;
    juce::int64 nextModulatorOrder = 0;
    juce::OwnedArray<ZarvoMidiMessage, juce::CriticalSection> multiMatchQueue;
    juce::ValueTree editorTree;
    juce::Array<EditorView*> editorViews;
    juce::Array<ZarvoModulatorComponent*> radioGroupComponents;
    std::unique_ptr<ZarvoPanelMIDIInputThread> inputThread { std::make_unique<ZarvoPanelMIDIInputThread> (*this, ZarvoMIDIDeviceType::inputDevice) };
    std::unique_ptr<ZarvoPanelMIDIInputThread> controllerThread { std::make_unique<ZarvoPanelMIDIInputThread> (*this, ZarvoMIDIDeviceType::controllerDevice) };
    std::unique_ptr<ZarvoPanelMIDISnapshot> snapshot;
    std::atomic<bool> inputMatchingOutOfDate { false };
    std::atomic<bool> midiPauseOut { false }, midiPauseIn { false };
    std::unique_ptr<ZarvoPanelFileOperations> fileOperations { std::make_unique<ZarvoPanelFileOperations> (*this) };
    std::unique_ptr<ZarvoPanelWindows> panelWindows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanel)
};
