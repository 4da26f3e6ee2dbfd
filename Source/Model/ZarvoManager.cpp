/*
 * Keeps the open panels together with the services around them and hangs their state below one
 * settings tree, from which saved states are made. Once the manager listens to that tree, changed
 * settings flow back to the log, the autosave timer and the panels. Closing a panel takes its
 * modulators out of the host's reach before the panel is destroyed. Restoring replaces the open
 * panels, or in a single-panel instance loads a program into the open one. The user interface and
 * the Lua registrars are to be set while no panel is open.
 */
#include "Model/ZarvoManager.h"

#include "Model/ZarvoEmbeddedInstance.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoManagerVst.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Foundation/ZarvoUtilities.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoModelLuaRegistrar.h"
#include "Model/ZarvoUserInterface.h"
#include "Native/ZarvoNative.h"

namespace
{
// The constructor leaves this timer stopped; restartAutoSave starts it, and timerCallback
// recognises it by this ID.
constexpr int autoSaveTimerId = 10;
constexpr int maxRecentFiles = 10;
/** The number of audio thumbnails kept in memory. */
constexpr int thumbnailCacheSize = 64;
} // namespace

ZarvoManager::ZarvoManager (Owner& processor, ZarvoLog& managerLog, std::shared_ptr<ZarvoMidiPortProvider> portProvider)
    : owner (processor),
      managerTree (Ids::manager),
      midiDeviceManager (*this, std::move (portProvider)),
      log (managerLog),
      userInterface (std::make_unique<ZarvoUserInterface>()),
      luaRegistrars ({ ZarvoLuaManager::registerRuntimeClasses, ZarvoModelLuaRegistrar::registerClasses })
{
    audioFormatManager.registerBasicFormats();
    audioThumbnailCache = std::make_unique<juce::AudioThumbnailCache> (thumbnailCacheSize);
    managerVst = std::make_unique<ZarvoManagerVst>();
    // The modulator is built on this panel, so the panel comes first here and goes last in the
    // destructor.
    nullPanel = std::make_unique<ZarvoPanel> (*this);
    nullModulator = std::make_unique<ZarvoModulator> (*nullPanel);
    // The font manager already calls this while it is being constructed. No panel is active at
    // that point, so the imported set starts empty.
    fontManager = std::make_unique<ZarvoFontManager> ([this]() -> ZarvoPanelResourceManager*
    {
        auto* panel = getActivePanel();
        return panel != nullptr ? &panel->getResourceManager() : nullptr;
    });
}

void ZarvoManager::setUserInterface (std::unique_ptr<ZarvoUserInterface> newUserInterface)
{
    jassert (newUserInterface != nullptr && panels.isEmpty());
    // The old windows go before the interface that made them is destroyed by the assignment below,
    // and the new ones are made from its successor.
    windowManager.setWindows (nullptr);
    userInterface = std::move (newUserInterface);
    windowManager.setWindows (userInterface->createManagerWindows (*this));
}

void ZarvoManager::setLuaRegistrars (ZarvoLuaRegistrarList registrars)
{
    jassert (panels.isEmpty());
    // The given list replaces the two default registrars rather than adding to them.
    luaRegistrars = std::move (registrars);
}

ZarvoManager::~ZarvoManager()
{
    // The order matters: no autosave may start during the teardown, the windows go while the
    // panels still exist, and the listener is removed so that changes to the tree no longer call
    // back. The panels then go before the null objects and the services.
    stopTimer (autoSaveTimerId);
    windowManager.setWindows (nullptr);
    managerTree.removeListener (this);
    panels.clear();
    managerTree.removeAllChildren (nullptr);
    nullModulator.reset();
    nullPanel.reset();
}

void ZarvoManager::setDefaults()
{
    // The old settings object is destroyed before the new one is made, so the two do not exist
    // side by side.
    zarvoProperties.reset();
    zarvoProperties = std::make_unique<ZarvoProperties> (getInstanceName());

    const auto set = [this] (const juce::Identifier& property, const juce::var& value)
    {
        // Once buildManagerTree has registered the listener, a value that changes here also takes
        // effect through valueTreePropertyChanged.
        managerTree.setProperty (property, value, nullptr);
    };

    set (Ids::zarvoLogToFile, false);
    set (Ids::zarvoLuaDebug, false);
    set (Ids::zarvoVersionSeparator, "_");
    set (Ids::zarvoVersionCompressed, false);
    set (Ids::zarvoMidiMonInputBufferSize, 8192);
    set (Ids::zarvoMidiMonOutputBufferSize, 8192);
    set (Ids::zarvoLuaDisabled, false);
    set (Ids::zarvoOverwriteResources, true);
    set (Ids::zarvoAutoSave, true);
    // In seconds; restartAutoSave turns 300 into 300000 milliseconds, which is five minutes.
    set (Ids::zarvoAutoSaveInterval, 300);
    set (Ids::zarvoLogOptions, 32);
    set (Ids::zarvoUseEditorWrapper, true);
    set (Ids::zarvoPropertiesAreURLs, true);
    set (Ids::zarvoNativeAlerts, false);
    set (Ids::zarvoNativeFileDialogs, true);
    set (Ids::zarvoPrivateKey, juce::String());
    set (Ids::zarvoFontSizeBaseValue, 14.0);
    set (Ids::zarvoScrollbarThickness, 18.0);
    set (Ids::zarvoColourScheme, "Light");
    set (Ids::zarvoLookAndFeel, "Light");
    set (Ids::zarvoMenuBarHeight, 24);
    set (Ids::zarvoTabBarDepth, 24.0);
    set (Ids::uiLuaConsoleInputRemoveAfterRun, true);
    set (Ids::luaZarvoSaveState, "-- None");
    set (Ids::luaZarvoRestoreState, "-- None");
}

void ZarvoManager::setEmbeddedDefaults()
{
    log.logMessage ("ZarvoManager::setEmbeddedDefaults", LogDebug);
    // The mode is read first because getInstanceName depends on it: in a single-panel mode the
    // settings are opened under the name in the instance tree, otherwise under "Zarvo".
    instanceMode = ZarvoEmbeddedInstance::getInstanceMode (instanceTree);
    zarvoProperties.reset();
    zarvoProperties = std::make_unique<ZarvoProperties> (getInstanceName());
    ZarvoEmbeddedInstance::writeEmbeddedDefaults (managerTree, instanceTree);
}

juce::Result ZarvoManager::initEmbeddedInstance()
{
    // Each step needs the one before it: the native object reads the instance tree, and that tree
    // supplies the mode and the name for the settings. A failure returns at once and leaves the
    // later steps undone.
    nativeObject = ZarvoNative::create();

    if (nativeObject == nullptr)
        return juce::Result::fail ("InitEmbeddedInstance failed to initialize the OS Native object");

    if (const auto read = ZarvoEmbeddedInstance::readInstanceTree (*nativeObject, instanceTree); read.failed())
        return read;

    // Must run before the resources are read, because getPanelDataDirectory gives an empty file
    // until the settings exist.
    setEmbeddedDefaults();

    if (const auto resources = ZarvoEmbeddedInstance::readInstanceResources (*nativeObject, getPanelDataDirectory(),
                                                                              instanceResourcesTree);
        resources.failed())
        return resources;

    const auto added = addInstancePanel();

    // The resources are marked after the panel has been restored, so a failed start leaves them
    // unmarked.
    if (added.wasOk())
        ZarvoEmbeddedInstance::markResourcesImported (getPanelDataDirectory());

    return added;
}

juce::Result ZarvoManager::addInstancePanel()
{
    if (! instanceTree.isValid())
        return juce::Result::fail ("AddInstancePanel failed, the decoded instance tree is invalid");

    // The panel joins the list before its state is restored, so lookups through the manager find
    // it meanwhile and closePanel accepts it if the restore fails.
    auto* panel = panels.add (new ZarvoPanel (*this, getInstanceName()));
    const auto restored = panel->restoreState (instanceTree);

    if (restored.failed())
    {
        owner.showAlert ("WARNING", "AddInstancePanel failed to restore the state of the panel");

        // Closes every open panel, not just the new one. closePanel takes each out of the list,
        // which ends the loop.
        while (! panels.isEmpty())
            closePanel (panels.getLast());

        return restored;
    }

    // The tree is attached after a successful restore, so a failed one adds no child to the
    // settings tree. Listeners hear of the panel once it has its index, and before it becomes
    // active.
    managerTree.appendChild (panel->getObjectTree(), nullptr);
    organizePanels();
    listeners.call ([panel] (Listener& l) { l.panelAdded (*panel); });
    setActivePanel (panel);
    return juce::Result::ok();
}

void ZarvoManager::buildManagerTree()
{
    managerTree.addListener (this);
    appendServiceTrees();
}

// Shared with applyState, which removes all children of the settings tree and has to put these
// back.
void ZarvoManager::appendServiceTrees()
{
    managerTree.appendChild (midiDeviceManager.getManagerTree(), nullptr);
    managerTree.appendChild (windowManager.getManagerTree(), nullptr);
}

juce::var ZarvoManager::getProperty (const juce::Identifier& property) const
{
    return managerTree[property];
}

void ZarvoManager::setProperty (const juce::Identifier& property, const juce::var& value)
{
    managerTree.setProperty (property, value, nullptr);
}

juce::File ZarvoManager::getPanelDataDirectory() const
{
    // Gives an empty file until setDefaults or setEmbeddedDefaults has created the settings.
    return zarvoProperties != nullptr ? zarvoProperties->getSettingsFolder() : juce::File();
}

juce::String ZarvoManager::getInstanceName() const
{
    return isSingleInstance() ? instanceTree[Ids::name].toString() : juce::String ("Zarvo");
}

bool ZarvoManager::isSingleInstance() const noexcept
{
    return instanceMode == InstanceSingle || instanceMode == InstanceSingleRestriced;
}

//==============================================================================
void ZarvoManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes inside the panels' trees reach here too; only the settings concern the manager.
    if (tree != managerTree)
        return;

    const auto value = managerTree[property];

    if (property == Ids::zarvoAutoSave || property == Ids::zarvoAutoSaveInterval)
    {
        restartAutoSave();
    }
    else if (property == Ids::zarvoLogToFile)
    {
        log.setLogToFile ((bool) value);
    }
    else if (property == Ids::zarvoLuaDebug)
    {
        // This reaches the panels open at the moment of the change.
        for (auto* panel : panels)
            panel->setLuaDebug ((bool) value);
    }
    else if (property == Ids::zarvoLogOptions)
    {
        log.setLogOptions ((int) value);
    }
    else if (property == Ids::zarvoNativeAlerts)
    {
        // The pointer is loaded once into a local, so the test and the call use the same log even
        // if the global one changes in between.
        if (auto* globalLog = ZarvoLog::globalLog.load())
            globalLog->setNativeAlerts ((bool) value);
    }
}

void ZarvoManager::restartAutoSave()
{
    // Stopping first covers both cases: with autosave off the timer stays stopped, and with a new
    // interval it starts afresh.
    stopTimer (autoSaveTimerId);

    if ((bool) managerTree[Ids::zarvoAutoSave])
        startTimer (autoSaveTimerId, (int) managerTree[Ids::zarvoAutoSaveInterval] * 1000);
}

void ZarvoManager::timerCallback (int timerId)
{
    if (timerId == autoSaveTimerId)
        autoSave();
}

void ZarvoManager::autoSave()
{
    // Inside a host the timer's tick does nothing. The standalone application sends a message that
    // its action listeners turn into a save.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        sendActionMessage ("save");
}

//==============================================================================
ZarvoPanel* ZarvoManager::addPanel (const juce::ValueTree& savedTree, bool showEditor)
{
    // A panel opened without Lua stays so in the states it is saved in and restored from.
    auto* panel = panels.add (new ZarvoPanel (*this, getUniquePanelName ("Zarvo Panel"), (bool) savedTree[ZarvoPanel::withoutLuaProperty]));
    panel->restoreState (savedTree);

    // A panel saved without an index joins at the end rather than tying with the first.
    if (! panel->getObjectTree().hasProperty (Ids::panelIndex))
        panel->setProperty (Ids::panelIndex, panels.size() - 1, false);

    // The panel has an index by now: without a saved one, a third panel received 3 - 1 = 2.
    // organizePanels sorts by that index and renumbers before the listeners are told.
    managerTree.appendChild (panel->getObjectTree(), nullptr);

    organizePanels();
    listeners.call ([panel] (Listener& l) { l.panelAdded (*panel); });

    if (showEditor)
        setActivePanel (panel);

    return panel;
}

juce::String ZarvoManager::getUniquePanelName (const juce::String& baseName) const
{
    auto candidate = baseName;
    // Counting starts from the number of open panels: with two open and "Zarvo Panel" taken, the
    // next candidate is "Zarvo Panel3", then 4 and so on until one is free. A base name that is
    // free is returned unchanged.
    auto number = panels.size();

    while (getPanel (candidate) != nullptr)
        candidate = baseName + juce::String (++number);

    return candidate;
}

bool ZarvoManager::isValidPanelName (const juce::String& text)
{
    // Both limits are inclusive, and spaces count as characters.
    return text.length() >= 3 && text.length() <= 256;
}

ZarvoPanel* ZarvoManager::getPanel (const juce::String& name) const
{
    // If two panels share a name, the one earlier in panel order is returned.
    for (auto* panel : panels)
        if (panel->getName() == name)
            return panel;

    return nullptr;
}

ZarvoPanel* ZarvoManager::getPanelOfFile (const juce::File& file) const
{
    // The path is tested before a File is made from it, since File expects an absolute path. A
    // panel with an empty path is skipped here.
    for (auto* panel : panels)
        if (const auto path = panel->getProperty (Ids::panelFilePath).toString(); juce::File::isAbsolutePath (path) && juce::File (path) == file)
            return panel;

    return nullptr;
}

ZarvoPanel* ZarvoManager::getPanel (int index) const
{
    // The array answers null for an index out of range.
    return panels[index];
}

ZarvoPanel* ZarvoManager::getActivePanel() const
{
    return activePanel.get();
}

void ZarvoManager::setActivePanel (ZarvoPanel* panel)
{
    // A panel that is not open here is ignored, while null is accepted and leaves no panel active.
    if (panel != nullptr && ! panels.contains (panel))
        return;

    // Setting the same panel again sends no second notification.
    if (activePanel.get() != panel)
    {
        activePanel = panel;
        sendActivePanelChanged();
    }
}

void ZarvoManager::sendActivePanelChanged()
{
    auto* panel = getActivePanel();
    listeners.call ([panel] (Listener& l) { l.activePanelChanged (panel); });
}

void ZarvoManager::sendPanelTitleChanged (ZarvoPanel& panel)
{
    listeners.call ([&panel] (Listener& l) { l.panelTitleChanged (panel); });
}

void ZarvoManager::closePanel (ZarvoPanel* panel)
{
    if (panel != nullptr && panels.contains (panel))
    {
        // The modulators leave the host map first, so that a new lookup by a host thread no longer
        // finds them.
        for (int i = 0; i < panel->getNumModulators(); ++i)
        {
            if (auto* modulator = panel->getModulatorByIndex (i))
            {
                managerVst->remove (*modulator);
                registeredModulators.erase (modulator);
            }
        }

        // One pass drops all modulators just erased from the set, instead of searching the list
        // once for each of them.
        modulators.removeIf ([this] (ZarvoModulator* m) { return registeredModulators.count (m) == 0; });
        // The panel is still whole at this point, so listeners can read it while they let go of
        // it.
        listeners.call ([panel] (Listener& l) { l.panelClosing (*panel); });

        // A host thread that found one of them before it left the map is done before it goes.
        managerVst->waitForHostCalls();
        panels.removeObject (panel);
    }

    // Closes the gap in the numbering: after panel 1 of 0, 1 and 2 goes, the last one becomes 1.
    // It also runs when nothing was closed.
    organizePanels();
}

void ZarvoManager::organizePanels()
{
    struct ByIndex
    {
        static int compareElements (const ZarvoPanel* a, const ZarvoPanel* b)
        {
            const auto indexA = a->getPanelIndex();
            const auto indexB = b->getPanelIndex();
            return indexA < indexB ? -1 : (indexA > indexB ? 1 : 0);
        }
    };

    ByIndex comparator;
    // The second argument keeps panels with equal indices in their present order, so a tie does
    // not shuffle them.
    panels.sort (comparator, true);

    // Numbers the panels from 0 without gaps, whatever values they were sorted by.
    for (int i = 0; i < panels.size(); ++i)
        panels.getUnchecked (i)->setProperty (Ids::panelIndex, i, true);
}

//==============================================================================
void ZarvoManager::addModulator (ZarvoModulator& modulator)
{
    managerVst->set (modulator, -1);

    // The set reports whether the modulator is new, so adding it twice does not list it twice; the
    // host map above is updated on each call.
    if (registeredModulators.insert (&modulator).second)
        modulators.add (&modulator);
}

void ZarvoManager::removeModulator (ZarvoModulator& modulator)
{
    managerVst->remove (modulator);
    // Waits for a host thread that looked the modulator up before it left the map, so the caller
    // may destroy it once this method returns.
    managerVst->waitForHostCalls();

    if (registeredModulators.erase (&modulator) > 0)
        modulators.removeFirstMatchingValue (&modulator);
}

ZarvoModulator* ZarvoManager::getModulatorByName (const juce::String& name) const
{
    // The search covers the modulators of all panels in the order they were added, so the first of
    // several with the same name wins.
    for (auto* modulator : modulators)
        if (modulator->getName() == name)
            return modulator;

    return nullptr;
}

juce::Array<ZarvoModulator*> ZarvoManager::getModulatorsByMidiType (int midiMessageType) const
{
    juce::Array<ZarvoModulator*> found;

    // A modulator without an output message is skipped before its type is compared.
    for (auto* modulator : modulators)
        if (auto* message = modulator->getMidiMessage (ZarvoMIDIDeviceType::outputDevice);
            message != nullptr && message->getMidiMessageType() == midiMessageType)
            found.add (modulator);

    return found;
}

juce::Array<ZarvoModulator*> ZarvoManager::getModulatorsByUIType (const juce::Identifier& componentType) const
{
    juce::Array<ZarvoModulator*> found;

    for (auto* modulator : modulators)
        if (modulator->getComponentType() == componentType)
            found.add (modulator);

    return found;
}

int ZarvoManager::getNumModulators (bool hostOnly) const
{
    // Three registered modulators give 4 here. The host form below counts up to the largest index,
    // so a largest index of 7 gives 8 even when lower ones are unused.
    if (! hostOnly)
        return modulators.size() + 1;

    return managerVst->getLargestIndex() + 1;
}

ZarvoModulator* ZarvoManager::getModulatorByVstIndex (int index) const
{
    return managerVst->get (index);
}

int ZarvoManager::getNextVstIndex() const
{
    return managerVst->getNextFreeIndex();
}

int ZarvoManager::getVstIndexByName (const juce::String& name) const
{
    auto* modulator = getModulatorByName (name);
    return modulator != nullptr ? modulator->getVstIndex() : -1;
}

int ZarvoManager::getPanelIndexOfModulator (int position) const
{
    // The position refers to the manager's own list, which says nothing about panels, so each
    // panel is asked whether it holds the modulator. A position out of range gives -1.
    auto* modulator = modulators[position];

    if (modulator == nullptr)
        return -1;

    for (auto* panel : panels)
        if (panel->getModulatorIndex (modulator) >= 0)
            return panel->getPanelIndex();

    return -1;
}

void ZarvoManager::initializeModulators()
{
    // Listeners are told before the first modulator reapplies its properties.
    listeners.call ([] (Listener& l) { l.managerNotification (3); });

    for (auto* modulator : modulators)
        modulator->reapplyAllProperties();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ZarvoManager::saveState()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (instanceMode == InstanceMulti)
    {
        for (auto* panel : panels)
        {
            // Custom data and the dirty mark have to be in the panel's tree before the XML below
            // is made from it. This changes the live trees; createState gives a state without
            // doing so.
            panel->storeCustomData();

            if (panel->getFileOperations().hasChangedSinceSavePoint())
                panel->getFileOperations().setPanelIsDirty (true);
        }

        return managerTree.createXml();
    }

    return createProgramState();
}

std::unique_ptr<juce::XmlElement> ZarvoManager::createState()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (instanceMode != InstanceMulti)
        return createProgramState();

    // What saveState stores into the panels' trees goes into the copy only.
    auto state = managerTree.createCopy();

    for (auto* panel : panels)
    {
        // A copy keeps the order of its children, so the position in the live tree finds the same
        // panel in the copy. A tree that is not attached has position -1, which gives an invalid
        // child and is skipped.
        auto panelState = state.getChild (managerTree.indexOf (panel->getObjectTree()));

        if (! panelState.isValid())
            continue;

        // The custom data copied along may be out of date, so it is taken out first and the state
        // holds one current set.
        panelState.removeChild (panelState.getChildWithName (Ids::panelCustomData), nullptr);
        panelState.appendChild (panel->getCustomData(), nullptr);

        if (panel->getFileOperations().hasChangedSinceSavePoint())
            panelState.setProperty (Ids::panelIsDirty, true, nullptr);
    }

    return state.createXml();
}

std::unique_ptr<juce::XmlElement> ZarvoManager::createProgramState()
{
    auto* panel = getActivePanel();

    // Without an active panel there is no program to save, and the caller gets null.
    if (panel == nullptr)
        return {};

    // Builds a single tree from the panel's program, the manager's settings and the panel's MIDI
    // and custom data. applyState takes the settings back from it, and restoreInstanceState hands
    // it on to the panel.
    auto state = panel->getProgram ({});
    restoreProperties (managerTree, state, nullptr, {});
    restoreProperties (panel->getObjectTree(), state, nullptr, "panelMidi");
    restoreProperties (panel->getObjectTree(), state, nullptr, "panelCustomData");
    state.appendChild (panel->getCustomData(), nullptr);
    return state.createXml();
}

bool ZarvoManager::restoreState (const juce::ValueTree& savedTree)
{
    // An invalid tree counts as done: the open panels stay, and the message lock is not taken.
    if (! savedTree.isValid())
        return true;

    const juce::MessageManagerLock messageLock;

    // A restore that turns the message loop (a panel's Lua showing a modal window while it loads)
    // lets a host thread's restore take the message manager's lock meanwhile: that one would
    // close the panels the running restore is still making. It waits as the next state instead,
    // the latest one winning, and is applied once the running restore is done.
    if (restoreRunning)
    {
        // If B and then C arrive while A is being applied, C replaces B and the loop below applies
        // A, then C. Returning false tells the caller that its state has not been applied yet.
        pendingRestore = savedTree;
        log.logMessage ("ZarvoManager::restoreState a restore is running, this state follows it", LogDebug);
        return false;
    }

    // The flag goes back to false on each way out of the function, including an exception.
    const juce::ScopedValueSetter<bool> running (restoreRunning, true);

    // The exchange takes the waiting state and empties its place in one step, so the loop ends
    // once no further state has arrived.
    for (auto next = savedTree; next.isValid(); next = std::exchange (pendingRestore, {}))
    {
        log.logMessage ("ZarvoManager::restoreState enter", LogDebug);
        applyState (next);
        log.logMessage ("ZarvoManager::restoreState exit", LogDebug);
    }

    return true;
}

void ZarvoManager::applyState (const juce::ValueTree& savedTree)
{
    // Stays set until the panels are in place. The single-panel path leaves this function early,
    // so restoreInstanceState clears it there.
    restoring = true;

    restoreProperties (savedTree, managerTree, nullptr, {});

    // The owner's overrides are written after the saved settings, so they win wherever both name
    // the same property.
    const auto overrides = owner.getOverridesTree();

    for (int i = 0; i < overrides.getNumProperties(); ++i)
    {
        const auto property = overrides.getPropertyName (i);
        managerTree.setProperty (property, overrides[property], nullptr);
    }

    // A program of a single-panel instance applies to the open panel; any other state brings
    // the instance's panels, which replace the open ones: those close without questions, so
    // that nothing of them stays in the next saved state, keeps sending or holds host indices.
    const auto appliesToActivePanel = instanceMode != InstanceMulti && savedTree.hasType (Ids::panelState);

    if (! appliesToActivePanel)
        while (! panels.isEmpty())
            closePanel (panels.getLast());

    // Removes leftover panel trees along with the service trees. The services return first,
    // followed by the panels still open, which is the case when a program is applied to the active
    // panel.
    managerTree.removeAllChildren (nullptr);
    appendServiceTrees();

    for (auto* panel : panels)
        managerTree.appendChild (panel->getObjectTree(), nullptr);

    // A state without this section leaves the MIDI devices as they are, and the same goes for the
    // windows below.
    if (const auto devices = savedTree.getChildWithName (Ids::midiDeviceManager); devices.isValid())
        midiDeviceManager.restoreState (devices);

    if (const auto windows = savedTree.getChildWithName (Ids::uiWindowManager); windows.isValid())
        windowManager.restoreState (windows);

    if (appliesToActivePanel)
    {
        restoreInstanceState (savedTree);
        log.logMessage ("ZarvoManager::restoreState instance is not multi, exit restoreInstanceState", LogDebug);
        return;
    }

    // The panels are added in saved order and each is made active in turn, so the last one ends up
    // active.
    for (const auto& child : savedTree)
        if (child.hasType (Ids::panel))
            addPanel (child, true);

    restoring = false;
}

bool ZarvoManager::restoreStateFromXml (const juce::XmlElement& savedState)
{
    return restoreState (juce::ValueTree::fromXml (savedState));
}

void ZarvoManager::restoreInstanceState (const juce::ValueTree& savedTree)
{
    if (auto* panel = getActivePanel())
    {
        panel->restorePanelMidiProperties (savedTree);
        // The panel gets a copy of its own, so whatever it does with the program leaves the
        // caller's tree unchanged.
        panel->setProgram (savedTree.createCopy(), false);
    }

    restoring = false;
}

void ZarvoManager::addRecentFile (const juce::File& file)
{
    juce::StringArray entries;
    entries.addTokens (managerTree[Ids::zarvoRecenetOpenedPanelFiles].toString(), ";", "\"'");
    // The newest file goes to the front. With ten entries stored this makes eleven, and the loop
    // drops the oldest.
    entries.insert (0, file.getFullPathName());

    while (entries.size() > maxRecentFiles)
        entries.remove (maxRecentFiles);

    setProperty (Ids::zarvoRecenetOpenedPanelFiles, entries.joinIntoString (";"));
    // Stores the path of the file itself; openPanelFromDialog passes it on as the starting file or
    // directory.
    setProperty (Ids::zarvoLastBrowsedFileDirectory, file.getFullPathName());
}

juce::Result ZarvoManager::openPanelInternal (const juce::File& file)
{
    return ZarvoPanelFileOperations::openPanelInternal (*this, file);
}

juce::Result ZarvoManager::openPanel (const juce::File& file)
{
    return ZarvoPanelFileOperations::openPanel (*this, file);
}

juce::Result ZarvoManager::openPanelFromDialog()
{
    ZarvoUserInterface::FileChooserRequest request;
    request.mode = ZarvoUserInterface::FileChooserMode::openOneFile;
    request.title = "Open panel";
    // The setting is empty until a file has been recorded, and the request then keeps its default
    // starting place.
    if (const auto start = getProperty (Ids::zarvoLastBrowsedFileDirectory).toString(); juce::File::isAbsolutePath (start))
        request.initialFileOrDirectory = juce::File (start);

    request.filePatterns = "*.panel;*.panelz;*.bpanel;*.bpanelz;*.*";
    request.useNativeDialog = (bool) getProperty (Ids::zarvoNativeFileDialogs);

    const auto chosen = userInterface->getDialogs().chooseFiles (request);

    // Cancelling the dialog is not an error, so it reports success without opening anything.
    if (chosen.isEmpty())
        return juce::Result::ok();

    return openPanel (chosen.getFirst());
}

juce::PropertiesFile* ZarvoManager::getGlobalSettings() const
{
    return zarvoProperties != nullptr ? zarvoProperties->getUserSettings() : nullptr;
}

bool ZarvoManager::canCloseWindow()
{
    // Asks the panels in order and stops at the first that refuses, so the later ones are not
    // asked. With no panel open the window may close.
    for (auto* panel : panels)
        if (! panel->getFileOperations().canClose (false))
            return false;

    return true;
}
