#pragma once

#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManagerWindowManager.h"
#include "Foundation/ZarvoProperties.h"
#include "Lua/ZarvoLuaRegistrarList.h"
#include "MIDI/ZarvoJuceMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <unordered_set>

class ZarvoLog;
class ZarvoManagerVst;
class ZarvoMidiMessage;
class ZarvoModulator;
class ZarvoNative;
class ZarvoPanel;
class ZarvoUserInterface;

/** The instance modes; the manager only ever holds 0, 1 or 2. */
enum ZarvoInstance
{
    InstanceSingle = 0,
    InstanceMulti = 1,
    InstanceSingleRestriced = 2,
    InstanceSingleEngine = 3,
    InstanceMultiEngine = 4,
    InstanceSingleRestrictedEngine = 5
};

/** Owns the open panels, the list of all their modulators, the global settings tree and the
    shared services; saves and restores the running instance's state. Message thread.
*/
class ZarvoManager final : public juce::ChangeBroadcaster,
                           public juce::ActionBroadcaster,
                           private juce::ValueTree::Listener,
                           private juce::MultiTimer
{
public:
    /** What the manager and its panels need of the plug-in processor that owns them. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** Returns a copy of the overrides tree, whose properties win at every state restore. */
        virtual juce::ValueTree getOverridesTree() const = 0;

        /** Queues a message's sub-messages for the host, stamped 1, 2, 3 ...; any thread. */
        virtual void addMidiToOutputQueue (ZarvoMidiMessage& message) = 0;

        /** Queues a framework message for the host unchanged; any thread. */
        virtual void addMidiMessageToOutputQueue (const juce::MidiMessage& message) = 0;

        /** Queues every message of a buffer for the host, in order; any thread. */
        virtual void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) = 0;

        /** Tells the host a parameter's new normalised value; any thread. */
        virtual void notifyHostParameter (int index, float normalisedValue) = 0;

        /** Shows a warning box without waiting for it. */
        virtual void showAlert (const juce::String& title, const juce::String& message) = 0;
    };

    /** Objects told of manager events: the notification code 3 (modulators initialised) and the
        panels that open, close and become active. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Receives a notification code. */
        virtual void managerNotification (int) {}

        /** A panel was added and restored; it may have become the active panel. */
        virtual void panelAdded (ZarvoPanel&) {}

        /** A panel is about to be deleted; whatever shows it must let it go now. */
        virtual void panelClosing (ZarvoPanel&) {}

        /** Another panel (or none) became the active panel. */
        virtual void activePanelChanged (ZarvoPanel*) {}

        /** A panel's window title changed: it gained or lost its unsaved changes. */
        virtual void panelTitleChanged (ZarvoPanel&) {}
    };

    /** Makes the services and the null panel; the settings tree stays empty and unheard until
        setDefaults and buildManagerTree. */
    ZarvoManager (Owner& owner, ZarvoLog& log,
                  std::shared_ptr<ZarvoMidiPortProvider> portProvider = std::make_shared<ZarvoJuceMidiPortProvider>());

    /** Deletes the panels, then the services. */
    ~ZarvoManager() override;

    /** Makes the settings-file owner anew and writes the 25 default settings, unheard by the
        property handler. */
    void setDefaults();

    /** Makes the settings-file owner anew, named after the embedded panel, and writes the
        defaults of an exported instance. */
    void setEmbeddedDefaults();

    /** Starts as an exported instance when the program file carries a panel: reads it and its
        resource list, writes the instance defaults and opens the panel. Fails without embedded
        data (the ordinary program), leaving the caller to write the ordinary defaults. */
    juce::Result initEmbeddedInstance();

    /** Starts the property handler and hangs the device and window trees below the settings tree. */
    void buildManagerTree();

    /** Returns a setting; void when absent. */
    juce::var getProperty (const juce::Identifier& property) const;

    /** Sets a setting without undo. */
    void setProperty (const juce::Identifier& property, const juce::var& value);

    /** Returns the settings tree. */
    juce::ValueTree& getManagerTree() noexcept                      { return managerTree; }

    /** Returns the processor that owns the manager. */
    Owner& getOwner() const noexcept                                { return owner; }

    /** Returns the log. */
    ZarvoLog& getLog() const noexcept                               { return log; }

    /** Installs the user interface that makes the panels' on-screen objects; until then the
        headless one makes them. Install it before any panel is opened. */
    void setUserInterface (std::unique_ptr<ZarvoUserInterface> newUserInterface);

    /** Returns the installed user interface. */
    ZarvoUserInterface& getUserInterface() const noexcept           { return *userInterface; }

    /** Installs the registrars that fill each new panel's Lua state; until then the runtime's and
        the model's own classes are registered. Install them before any panel is opened. */
    void setLuaRegistrars (ZarvoLuaRegistrarList registrars);

    /** Returns the registrars that fill each new panel's Lua state. */
    const ZarvoLuaRegistrarList& getLuaRegistrars() const noexcept  { return luaRegistrars; }

    /** Returns the command manager that the editor and the windows register their commands and
        key mappings with. */
    juce::ApplicationCommandManager& getCommandManager() noexcept   { return commandManager; }

    /** Returns the tool-window state. */
    ZarvoManagerWindowManager& getWindowManager() noexcept          { return windowManager; }

    /** Returns the MIDI devices. */
    ZarvoMIDIDeviceManager& getMIDIDeviceManager() noexcept         { return midiDeviceManager; }

    /** Returns the host parameter map. */
    ZarvoManagerVst* getManagerVst() const noexcept                 { return managerVst.get(); }

    /** Returns the folder of the user settings file, where panels keep their resource folders;
        an invalid file before the defaults are written. Opens the settings file. */
    juce::File getPanelDataDirectory() const;

    /** Returns the user settings file, or null before the defaults are written. */
    juce::PropertiesFile* getGlobalSettings() const;

    /** Returns the settings-file owner, or null before the defaults are written. */
    ZarvoProperties* getZarvoProperties() const noexcept            { return zarvoProperties.get(); }

    /** Returns the fonts panels may use. */
    ZarvoFontManager& getFontManager() noexcept                     { return *fontManager; }

    /** Returns the `name` of the embedded panel in the single-instance modes, else "Zarvo". */
    juce::String getInstanceName() const;

    /** Returns the embedded panel's tree; invalid without embedded data. */
    const juce::ValueTree& getInstanceTree() const noexcept         { return instanceTree; }

    /** Returns the embedded resource list while it is still to be unpacked; invalid otherwise. */
    const juce::ValueTree& getInstanceResourcesTree() const noexcept { return instanceResourcesTree; }

    /** Returns the native platform object, or null before initEmbeddedInstance. */
    ZarvoNative* getNativeObject() const noexcept                   { return nativeObject.get(); }

    /** Returns the audio formats panels read their resources with. */
    juce::AudioFormatManager& getAudioFormatManager() noexcept      { return audioFormatManager; }

    /** Returns the cache of the audio thumbnails that panels show. */
    juce::AudioThumbnailCache& getAudioThumbnailCache() noexcept    { return *audioThumbnailCache; }

    /** Returns the modulator that stands in for one that is not found. */
    ZarvoModulator* getInvalidModulator() const noexcept            { return nullModulator.get(); }

    /** True while restoreState runs. */
    bool isRestoring() const noexcept                               { return restoring; }

    /** Returns the instance mode (ZarvoInstance). */
    int getInstanceMode() const noexcept                            { return instanceMode; }

    /** Sets the instance mode, as the start of an exported instance does. */
    void setInstanceMode (int mode) noexcept                        { instanceMode = mode; }

    /** True in the modes 0 and 2. */
    bool isSingleInstance() const noexcept;

    /** Adds a manager listener. */
    void addListener (Listener* listener)                           { listeners.add (listener); }

    /** Removes a manager listener. */
    void removeListener (Listener* listener)                        { listeners.remove (listener); }

    //==============================================================================
    /** Makes a panel with a unique name, restores it from the tree and adds its tree; with the
        flag it becomes the active panel. A tree with ZarvoPanel::withoutLuaProperty makes a panel without Lua. */
    ZarvoPanel* addPanel (const juce::ValueTree& savedTree, bool showEditor);

    /** Returns the base name, numbered when a panel has it. */
    juce::String getUniquePanelName (const juce::String& baseName) const;

    /** True for 3 to 256 characters. */
    static bool isValidPanelName (const juce::String& text);

    /** Returns the first panel of that name, or null. */
    ZarvoPanel* getPanel (const juce::String& name) const;

    /** Returns the panel at a position, or null. */
    ZarvoPanel* getPanel (int index) const;

    /** Returns the open panel kept in that file, or null. */
    ZarvoPanel* getPanelOfFile (const juce::File& file) const;

    /** Returns the number of open panels. */
    int getNumPanels() const noexcept                               { return panels.size(); }

    /** Returns the panel shown last that is still open, or null. */
    ZarvoPanel* getActivePanel() const;

    /** Makes an open panel (or none) the active one, as showing its editor does, and tells the
        listeners when it changed. */
    void setActivePanel (ZarvoPanel* panel);

    /** Tells the listeners that the active panel's editor settings changed, as if it had just
        become active (the editor window then follows them). */
    void sendActivePanelChanged();

    /** Tells the listeners that a panel's window title changed. */
    void sendPanelTitleChanged (ZarvoPanel& panel);

    /** Unregisters a panel's modulators and deletes the panel once no host call uses them; null
        does nothing but renumbering. Not called from inside a panel's Lua (host calls may wait for it). */
    void closePanel (ZarvoPanel* panel);

    /** Sorts the panels by `panelIndex` and numbers them 0, 1, 2 ... */
    void organizePanels();

    //==============================================================================
    /** Maps a modulator for the host (when not mapped) and appends it to the global list once. */
    void addModulator (ZarvoModulator& modulator);

    /** Drops a modulator from the host map and the global list, returning once no host call uses
        it; the panel calls it before deleting the modulator. */
    void removeModulator (ZarvoModulator& modulator);

    /** Returns the first modulator of all panels with that name, or null. */
    ZarvoModulator* getModulatorByName (const juce::String& name) const;

    /** Returns the modulators whose main message has that type, in list order. */
    juce::Array<ZarvoModulator*> getModulatorsByMidiType (int midiMessageType) const;

    /** Returns the modulators whose component type is the identifier, in list order. */
    juce::Array<ZarvoModulator*> getModulatorsByUIType (const juce::Identifier& componentType) const;

    /** With the flag: the largest host index plus 1; without: the number of modulators plus 1. */
    int getNumModulators (bool hostOnly) const;

    /** Returns the modulator of a host parameter index, or null. */
    ZarvoModulator* getModulatorByVstIndex (int index) const;

    /** Returns the next free host parameter index. */
    int getNextVstIndex() const;

    /** Returns the `vstIndex` of the modulator of that name, -1 when none. */
    int getVstIndexByName (const juce::String& name) const;

    /** Returns the `panelIndex` of the panel owning the modulator at a position, -1 when out of range. */
    int getPanelIndexOfModulator (int position) const;

    /** Tells the listeners 3, then lets every modulator apply its held-back properties. */
    void initializeModulators();

    //==============================================================================
    /** Returns the state to store: the settings with every panel (multi), or the active panel's
        program with the settings (single); null in a single mode without an active panel. The
        panels' trees keep the custom data their Lua gave and, with changes since their save
        point, the dirty flag. Message thread, or a thread holding the message manager's lock. */
    std::unique_ptr<juce::XmlElement> saveState();

    /** Returns the state saveState would return, leaving every tree as it is: the custom data
        and the dirty flags go into the returned state only. Message thread, or a thread holding
        the message manager's lock. */
    std::unique_ptr<juce::XmlElement> createState();

    /** Restores settings, overrides and service trees, then opens the saved panels in place of
        the open ones, which close without questions (multi), or applies the program to the
        active panel (single). Any thread: it holds the message manager's lock. Asked while a
        restore runs (which lets the message loop turn only for a modal window), it keeps the
        state to be restored after the running one, the latest kept state winning, and returns
        false; true once the state was restored. */
    bool restoreState (const juce::ValueTree& savedTree);

    /** Converts the element to a tree and restores it, as restoreState does. */
    bool restoreStateFromXml (const juce::XmlElement& savedState);

    /** Applies a saved `panelState` to the active panel of a single-panel instance. */
    void restoreInstanceState (const juce::ValueTree& savedTree);

    /** Puts a file first in the recent-files list (at most ten) and remembers its path. */
    void addRecentFile (const juce::File& file);

    /** Reads a panel file and adds it as a panel with its editor shown. A file holding Lua
        methods that the settings do not list as trusted (by path and content) first asks the
        user: "Open and run its Lua" (remembered as trusted), "Open without Lua" or "Cancel",
        which opens nothing and is no failure. */
    juce::Result openPanelInternal (const juce::File& file);

    /** The user's open of a panel file (the open command, the recent files, the command line, a
        file dropped on the window): openPanelInternal, then a file that opened goes first in the
        recent-files list. */
    juce::Result openPanel (const juce::File& file);

    /** Asks for a panel file through the user interface's chooser ("Open panel", starting at
        `zarvoLastBrowsedFileDirectory`, the system's dialog when `zarvoNativeFileDialogs`) and
        opens the chosen one as openPanel does. Cancelling opens nothing and succeeds. */
    juce::Result openPanelFromDialog();

    /** In the standalone program sends the action message "save", on which its window saves the
        program's state; inside a plug-in host does nothing. */
    void autoSave();

    /** True when every panel agrees to close without the unsaved-changes question. */
    bool canCloseWindow();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback (int timerId) override;
    void restartAutoSave();
    void appendServiceTrees();
    juce::Result addInstancePanel();
    std::unique_ptr<juce::XmlElement> createProgramState();
    void applyState (const juce::ValueTree& savedTree);

    Owner& owner;
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<ZarvoPanel> nullPanel;
    std::unique_ptr<ZarvoModulator> nullModulator;
    bool restoring = false;
    bool restoreRunning = false;
    juce::ValueTree pendingRestore;
    int instanceMode = InstanceMulti;
    juce::OwnedArray<ZarvoPanel> panels;
    juce::Array<ZarvoModulator*> modulators;
    std::unordered_set<const ZarvoModulator*> registeredModulators;
    juce::ListenerList<Listener> listeners;
    ZarvoManagerWindowManager windowManager;
    juce::ValueTree managerTree;
    ZarvoMIDIDeviceManager midiDeviceManager;
    ZarvoLog& log;
    std::unique_ptr<ZarvoManagerVst> managerVst;
    juce::WeakReference<ZarvoPanel> activePanel;
    juce::AudioFormatManager audioFormatManager;
    std::unique_ptr<juce::AudioThumbnailCache> audioThumbnailCache;
    juce::ValueTree instanceTree, instanceResourcesTree;
    std::unique_ptr<ZarvoProperties> zarvoProperties;
    std::unique_ptr<ZarvoNative> nativeObject;
    std::unique_ptr<ZarvoFontManager> fontManager;
    std::unique_ptr<ZarvoUserInterface> userInterface;
    ZarvoLuaRegistrarList luaRegistrars;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoManager)
};
