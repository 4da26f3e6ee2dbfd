/*
 * Keeps the state of one panel in a ValueTree and acts on its changes: a property written by
 * setProperty or by a restore comes back through valueTreePropertyChanged, which opens MIDI
 * devices, sets channels and flags, parses the global variables and looks up Lua callbacks. The
 * modulators live in a locked list with a name index beside it that must change together with the
 * list. Loading goes through restoreState with the restoring flag up, and in instance mode 1 on to
 * bootstrapPanel, which applies the initial program and runs the loaded callback. Queued MIDI
 * input reaches Lua and the listeners in handleAsyncUpdate, while output goes to the device and,
 * if switched on, to the host.
 */
#include "Model/ZarvoPanel.h"

#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoManagerVst.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoModelLuaRegistrar.h"
#include "Model/Matching/ZarvoPanelMIDISnapshot.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanelExport.h"
#include "Model/ZarvoPanelFile.h"
#include "Foundation/ZarvoUtilities.h"
#include "Lua/ZarvoLuaMultiTimer.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"

#include <algorithm>

namespace
{
// Stands in the tree for "no device" and "no method". It is saved with the panel, and
// resolveCallback compares with it to keep an unset callback out of the log.
const juce::String noneText ("-- None");
// Sets three things at once: how many values writeDefaults stores, how many intListFromString
// returns at least, and below which index setGlobalVariable writes to the tree.
constexpr int numDefaultGlobalVariables = 64;

juce::String colourText (juce::uint32 argb)
{
    // The hex digits show the 32 bits as they are, so the cast to int does no harm to a set top
    // bit: 0xff4364ff gives "ff4364ff", not a negative number.
    return juce::String::toHexString ((int) argb);
}

/** A folder beside the panel file, inside the one named after the file: "<panel>/resources", "<panel>/lua". */
juce::File getPanelSubfolder (const juce::String& panelFilePath, const char* name)
{
    // For the panel file "/music/Synth.panel" and the name "lua" this gives "/music/Synth/lua".
    // Nothing is created on disk here.
    const juce::File panelFile (panelFilePath);
    return panelFile.getParentDirectory().getChildFile (panelFile.getFileNameWithoutExtension()).getChildFile (name);
}

/** True for a name the program keeps for itself in the folder of its settings file: the settings
    file, the temporary files it is written through (its extension, or a ".saving" sibling) and
    hidden names such as the resource marker. Case is ignored, as some file systems ignore it. */
bool isProgramFileName (const juce::String& name, const juce::File& settingsFile)
{
    // With the settings file "App.settings", the name "app.settings.tmp" is caught by its start,
    // "Other.SETTINGS" by its extension, and "x.saving" by the last test.
    const auto lowerName = name.toLowerCase();
    return lowerName.startsWithChar ('.') || lowerName.startsWith (settingsFile.getFileName().toLowerCase())
        || lowerName.endsWith (settingsFile.getFileExtension().toLowerCase()) || lowerName.endsWith (".saving");
}

} // namespace

const juce::Identifier ZarvoPanel::withoutLuaProperty ("panelWithoutLua");

//==============================================================================
ZarvoPanel::ZarvoPanel (ZarvoManager& ownerManager, const juce::String& name, bool runWithoutLua)
    : initialProgram (Ids::panelState),
      panelTree (Ids::panel),
      withoutLua (runWithoutLua),
      owner (ownerManager),
      windowState (panelTree),
      sysexProcessor (*this),
      snapshot (std::make_unique<ZarvoPanelMIDISnapshot> (*this))
{
    // The order of these steps counts: writeDefaults writes through the undo manager, and both the
    // panel globals and the timer need the Lua state that the Lua manager supplies.
    undoManager = std::make_unique<ZarvoPanelUndoManager> (*this);
    luaManager = std::make_unique<ZarvoLuaManager> (*this);

    // Without a Lua state the panel works on with no globals set, and createMultiTimer then makes
    // no timer either.
    if (auto* state = luaManager->getLuaState())
        ZarvoModelLuaRegistrar::setPanelGlobals (state, *this);

    createMultiTimer();

    if (! isLuaDisabled())
        luaManager->getMethodManager().setDebug ((bool) owner.getProperty (Ids::zarvoLuaDebug));

    undoManager->beginNewTransaction ("Panel::ctor");
    // The name and the two child trees are set before the panel listens to its tree, so they cause
    // no reaction. The defaults come after addListener on purpose: the listener carries them into
    // the copies kept outside the tree, such as the MIDI channels, the option flags and the list
    // of global variables.
    panelTree.setProperty (Ids::name, name, undoManager.get());
    panelTree.appendChild (luaManager->getLuaManagerTree(), nullptr);
    panelTree.appendChild (resources.getTree(), nullptr);
    panelTree.addListener (this);
    writeDefaults();
    // The collector needs a sample rate before messages are put in or taken out, so this stands
    // before the input threads start.
    midiInputCollector.reset (44100.0);
    inputThread->startThread (juce::Thread::Priority::normal);
    controllerThread->startThread (juce::Thread::Priority::normal);
    // The windows are made last because they are handed the panel itself, which by now has its
    // defaults, its Lua manager and its running threads.
    panelWindows = owner.getUserInterface().createPanelWindows (*this);
}

// Builds a panel with a bare tree: this constructor makes no undo manager, Lua manager or windows,
// does not listen to the tree, writes no defaults and starts no thread. Methods that may be called
// on such a panel have to test those pointers, as undo, runCallback and getMethodManager do.
ZarvoPanel::ZarvoPanel (ZarvoManager& ownerManager)
    : panelTree (Ids::panel),
      owner (ownerManager),
      windowState ({}),
      sysexProcessor (*this),
      snapshot (std::make_unique<ZarvoPanelMIDISnapshot> (*this))
{
}

ZarvoPanel::~ZarvoPanel()
{
    // Lua code that the debugger keeps paused runs to its end while the panel is still whole.
    if (luaManager != nullptr)
        luaManager->stopDebugging();

    // The tool windows show this panel: they go before any of it.
    panelWindows.reset();

    // Leaving the manager's tree first takes the panel out of the audio callback before any part goes.
    panelTree.getParent().removeChild (panelTree, nullptr);
    // The input threads end before the snapshot, the Lua manager and the modulators, since
    // callbacks run on these threads and reach into those parts.
    inputThread.reset();
    controllerThread.reset();
    snapshot.reset();
    // From here on, weak references to this panel read as null, although the object is still being
    // taken apart.
    masterReference.clear();
    panelTree.removeListener (this);
    // A pending handleAsyncUpdate would use the Lua manager and the threads. It is cancelled after
    // the threads have ended, so that they can't ask for another one.
    cancelPendingUpdate();
    // The timer was built on the Lua state and on the method manager, so it must go before the Lua
    // manager that provides both.
    multiTimer.reset();
    luaManager.reset();

    // The manager lets go of the modulators while the objects still exist; they are deleted only
    // by the clear at the end.
    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i])
            owner.removeModulator (*modulator);

    {
        // The name index holds plain pointers to the modulators. Emptying it under the lock before
        // the list deletes them leaves no entry that points to a deleted object.
        const juce::ScopedLock lock (modulators.getLock());
        modulatorsByName.clear();
        indexedNames.clear();
    }

    modulators.clear();
}

// Makes the timer and publishes it to scripts as the global "timer". Lua gets a plain pointer and
// doesn't own the object, so the panel must keep the timer for as long as scripts can run.
void ZarvoPanel::createMultiTimer()
{
    auto* state = luaManager->getLuaState();

    if (state == nullptr)
        return;

    // Writing a global changes the Lua state, so it is done under the lock that the method manager
    // uses for its calls.
    const ZarvoRecursiveLock::ScopedLockType lock (luaManager->getMethodManager().getLock());
    multiTimer = std::make_unique<ZarvoLuaMultiTimer> (state, luaManager->getMethodManager());
    luabind::globals (state)["timer"] = multiTimer.get();
}

// Fills a new panel with a value for each property it sets below. The writes go through the undo
// manager, inside the transaction begun by the constructor, and through the panel's own listener,
// so the order of the groups can matter.
void ZarvoPanel::writeDefaults()
{
    auto* um = undoManager.get();
    const auto set = [this, um] (const juce::Identifier& property, const juce::var& value)
    {
        panelTree.setProperty (property, value, um);
    };

    set (Ids::panelScheme, 4);
    set (Ids::panelShowDialogs, true);
    set (Ids::panelMessageTime, 10000);
    set (Ids::panelAuthorName, juce::String());
    set (Ids::panelAuthorEmail, juce::String());
    set (Ids::panelAuthorDonateUrl, juce::String());
    set (Ids::panelAuthorUrl, juce::String());
    set (Ids::panelAuthorDesc, juce::String());
    set (Ids::panelVersionMajor, 1);
    set (Ids::panelVersionMinor, 0);
    set (Ids::panelVersionName, "Duzu-R-Ovazu");
    set (Ids::panelVendor, juce::String());
    set (Ids::panelDevice, juce::String());

    set (Ids::panelMidiSnapshotAfterLoad, false);
    set (Ids::panelMidiSnapshotAfterProgramChange, false);
    set (Ids::panelMidiSnapshotDelay, 10);
    set (Ids::panelMidiSnapshotShowProgress, false);

    // The first write of a property counts as a change, so these lines already run the device and
    // channel handlers. With noneText a device handler has nothing to open and only lets go of a
    // device, if there is one.
    set (Ids::panelMidiInputChannelDevice, 1);
    set (Ids::panelMidiInputDevice, noneText);
    set (Ids::panelMidiControllerChannelDevice, 1);
    set (Ids::panelMidiControllerDevice, noneText);
    set (Ids::panelMidiOutputChannelDevice, 1);
    set (Ids::panelMidiOutputDevice, noneText);
    set (Ids::panelMidiInputFromHost, false);
    set (Ids::panelMidiInputChannelHost, 1);
    set (Ids::panelMidiOutputToHost, false);
    set (Ids::panelMidiOutputChannelHost, 1);

    // Each of these writes ends in setMidiOptionBool, which clears one bit of the option flags and
    // tells both input threads.
    for (const auto& thru : { Ids::panelMidiThruH2H, Ids::panelMidiThruH2HChannelize, Ids::panelMidiThruH2D,
                              Ids::panelMidiThruH2DChannelize, Ids::panelMidiThruD2D, Ids::panelMidiThruD2DChannelize,
                              Ids::panelMidiThruD2H, Ids::panelMidiThruD2HChannelize })
        set (thru, false);

    set (Ids::panelMidiRealtimeIgnore, true);
    set (Ids::panelMidiInputThreadPriority, 7);

    // Each write of program or bank runs sendProgramChange. No output device is open yet and the
    // output to the host was set to false above, so no message leaves; moving these lines up would
    // lose the second half of that.
    set (Ids::panelMidiProgram, 0);
    set (Ids::panelMidiBankLsb, 0);
    set (Ids::panelMidiBankMsb, 0);
    set (Ids::panelMidiSendProgramChangeOnLoad, false);
    set (Ids::panelMidiProgramCalloutOnprogramChange, false);

    set (Ids::panelMidiMatchCacheSize, 32);
    set (Ids::panelMidiGlobalDelay, 0);
    set (Ids::panelMidiPauseOut, false);
    set (Ids::panelMidiPauseIn, false);

    set (Ids::panelOSCEnabled, false);
    set (Ids::panelOSCPort, -1);
    set (Ids::panelOSCProtocol, 0);

    // The names are written as noneText, for which resolveCallback logs no warning when the lookup
    // finds no method.
    for (const auto& callback : { Ids::luaPanelMidiChannelChanged, Ids::luaPanelMidiReceived, Ids::luaPanelMidiMultiReceived,
                                  Ids::luaPanelLoaded, Ids::luaPanelBeforeLoad, Ids::luaPanelSaved, Ids::luaPanelResourcesLoaded,
                                  Ids::luaPanelProgramChanged, Ids::luaPanelGlobalChanged, Ids::luaPanelMessageHandler,
                                  Ids::luaPanelModulatorValueChanged, Ids::luaPanelSaveState, Ids::luaPanelRestoreState,
                                  Ids::luaPanelMidiSnapshotPost, Ids::luaPanelMidiSnapshotPre, Ids::luaAudioProcessBlock,
                                  Ids::luaPanelOSCReceived })
        set (callback, noneText);

    set (Ids::panelFilePath, juce::String());
    set (Ids::panelLastSaveDir, juce::String());
    // The UID is the name of the resource folder, so the listener answers this write with
    // resourceDirectoryChanged.
    set (Ids::panelUID, generateUid ({}));
    set (Ids::panelInstanceUID, generateFourCharCode());
    set (Ids::panelInstanceManufacturerID, generateFourCharCode());

    set (Ids::panelModulatorListColumns, noneText);
    set (Ids::panelModulatorListCsvDelimiter, ",");
    set (Ids::panelModulatorListXmlRoot, "zarvoModulatorList");
    set (Ids::panelModulatorListXmlModulator, "zarvoModulator");
    set (Ids::panelModulatorListSortOption, true);

    // Gives the text "-1:-1:..." with 64 values. A new panel thus starts with -1 in each global
    // variable, while values absent from a shorter saved text are read as 0.
    juce::Array<int> defaultGlobals;
    defaultGlobals.insertMultiple (0, -1, numDefaultGlobalVariables);
    set (Ids::panelGlobalVariables, intListToString (defaultGlobals));
    set (Ids::panelResources, noneText);
    set (Ids::panelPropertyDisplayIDs, false);

    // Fonts are kept in the tree as text, so the font manager turns this one into its text form
    // once, for both the menu items and the menu bar.
    const auto menuFont = owner.getFontManager().getStringFromFont (juce::Font (18.0f));
    set (Ids::zarvoMenuItemBackgroundColour, colourText (0xffffffff));
    set (Ids::zarvoMenuItemTextColour, colourText (0xff000000));
    set (Ids::zarvoMenuItemHighlightedTextColour, colourText (0xffffffff));
    set (Ids::zarvoMenuItemHighlightColour, colourText (0xff4364ff));
    set (Ids::zarvoMenuItemFont, menuFont);
    set (Ids::zarvoMenuItemSeparatorColour, colourText (0x44000000));
    set (Ids::zarvoMenuItemHeaderColour, colourText (0xff000000));
    set (Ids::zarvoMenuBarBackgroundColour1, colourText (0xfff7f7f7));
    set (Ids::zarvoMenuBarBackgroundColour2, colourText (0xffcccccc));
    set (Ids::zarvoMenuBarTextColour, colourText (0xff000000));
    set (Ids::zarvoMenuBarHighlightedTextColour, colourText (0xffffffff));
    set (Ids::zarvoMenuBarHighlightColour, colourText (0xff4364ff));
    set (Ids::zarvoMenuBarFont, menuFont);
    set (Ids::zarvoUseEditorWrapper, false);
}

//==============================================================================
const juce::var& ZarvoPanel::getProperty (const juce::Identifier& property) const
{
    // The reference points into the tree, or to a void value when the property isn't there. Copy
    // the value if the property may change while it is in use.
    return panelTree[property];
}

juce::var ZarvoPanel::getProperty (const juce::Identifier& property, const juce::var& defaultValue) const
{
    return panelTree.getProperty (property, defaultValue);
}

// The change runs valueTreePropertyChanged before this method returns, so devices may be opened
// and scripts run during the call. Writing the value already stored changes nothing and causes no
// reaction. Without the undo manager the change is made but can't be undone.
void ZarvoPanel::setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable)
{
    panelTree.setProperty (property, value, isUndoable ? undoManager.get() : nullptr);
}

juce::String ZarvoPanel::getName() const                  { return panelTree[Ids::name].toString(); }
int ZarvoPanel::getPanelIndex() const                     { return (int) panelTree[Ids::panelIndex]; }
// A panel with no scheme stored reads as 0 and so is below any positive scheme. restoreState
// relies on this for saved panels that carry none.
bool ZarvoPanel::isSchemeAtLeast (int scheme) const       { return (int) panelTree[Ids::panelScheme] >= scheme; }
bool ZarvoPanel::getShowDialogs() const                   { return (bool) panelTree[Ids::panelShowDialogs]; }

void ZarvoPanel::setLuaDebug (bool shouldTrace)
{
    if (luaManager != nullptr)
        luaManager->getMethodManager().setDebug (shouldTrace);
}

// True if the text can serve as the name of a single file or folder on the platforms in use. "bank
// 1" passes; "a/b", "..", "bank." with a forbidden character such as "ba?nk", and "nul.txt" don't.
// The text is judged alone, without a look at the disk.
bool ZarvoPanel::isPlainName (const juce::String& text)
{
    // Windows drops the dots and spaces at the end of a name, so a name made only of them ("..",
    // "...") would name the folder itself or its parent there.
    if (text.trimCharactersAtEnd (". ").isEmpty() || text.containsAnyOf ("/\\")
        || juce::File::createLegalFileName (text) != text)
        return false;

    // createLegalFileName removes certain punctuation and shortens long names, but leaves control
    // characters in, so these need a test of their own.
    for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
        if (*character < ' ')
            return false;

    // Windows opens its devices under these names, with any extension and spaces before it.
    const auto stem = text.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    // The stem is in upper case and without its extension by now, so "Con .txt" is compared as
    // "CON".
    static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    if (devices.contains (stem))
        return false;

    // What is left to refuse has exactly four characters, "COM" or "LPT" and a number. "COM10" has
    // five and is a plain name.
    if (stem.length() != 4 || ! (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return true;

    // The three character codes are the superscript digits one, two and three, which Windows also
    // accepts as port numbers. "COMA" gets through, "COM1" doesn't.
    const auto number = stem.getLastCharacter();
    return ! ((number >= '0' && number <= '9') || number == 0xb9 || number == 0xb2 || number == 0xb3);
}

// Finds the folder for the panel's resources in the data directory. The UID may come from a saved
// panel, so it is checked first: one like "../x" would lead out of the directory. An empty File
// means that there is no folder, and callers have to test for it before they use the path.
juce::File ZarvoPanel::getResourceStorageDirectory() const
{
    const auto uid = panelTree[Ids::panelUID].toString();

    if (! isPlainName (uid))
    {
        ZarvoLog::logToGlobal ("ZarvoPanel::getResourceStorageDirectory panelUID \"" + uid + "\" is not a plain name, no resource folder", LogWarn);
        return {};
    }

    // The panel folders share their directory with the program's own files, so a UID that looks
    // like one of those is refused too. Without a settings file there is nothing to compare with
    // and the test is skipped.
    auto* properties = owner.getZarvoProperties();
    const auto settingsFile = properties != nullptr ? properties->getUserSettings()->getFile() : juce::File();

    if (settingsFile != juce::File() && isProgramFileName (uid, settingsFile))
    {
        ZarvoLog::logToGlobal ("ZarvoPanel::getResourceStorageDirectory panelUID \"" + uid + "\" names a file of the program, no resource folder", LogWarn);
        return {};
    }

    return owner.getPanelDataDirectory().getChildFile (uid);
}

//==============================================================================
ZarvoModulator* ZarvoPanel::createNewModulator (const juce::Identifier& componentType)
{
    // A static component type gives a modulator without a VST index, so none is taken from the
    // manager for it.
    auto modulator = owner.getUserInterface().componentTypeIsStatic (componentType) ? std::make_unique<ZarvoModulator> (*this)
                                                                                    : std::make_unique<ZarvoModulator> (*this, owner.getNextVstIndex());
    // The name is set before the modulator joins the panel, so addModulator files it under its
    // final name. If "modulator-1" is taken, the next free number is used.
    modulator->setProperty (Ids::name, getUniqueModulatorName ("modulator-1"), false);
    return &addModulator (std::move (modulator));
}

// Takes over the modulator, which must not be null, and returns a reference that holds until
// removeModulator or the end of the panel. Its name should be set by now, as the index reads it
// here.
ZarvoModulator& ZarvoPanel::addModulator (std::unique_ptr<ZarvoModulator> newModulator)
{
    jassert (newModulator != nullptr);
    auto* modulator = newModulator.get();

    {
        // List and name index change under one lock, so a lookup on another thread finds the
        // modulator in both or in neither. The order number only grows and stands for the place in
        // the list.
        const juce::ScopedLock lock (modulators.getLock());
        modulators.add (newModulator.release());
        indexModulatorName (*modulator, nextModulatorOrder++);
    }

    // The manager, the tree and the listeners are told outside the lock, when the modulator can
    // already be found by name and by index.
    owner.addModulator (*modulator);
    panelTree.appendChild (modulator->getObjectTree(), nullptr);
    listeners.call ([modulator] (Listener& l) { l.modulatorAdded (*modulator); });
    inputMatchingChanged (false);
    return *modulator;
}

// Takes out and deletes a modulator of this panel. Null is ignored, and so is a modulator that
// isn't in the index; that test compares the address and reads nothing through the pointer.
void ZarvoPanel::removeModulator (ZarvoModulator* modulator)
{
    if (modulator == nullptr)
        return;

    {
        const juce::ScopedLock lock (modulators.getLock());

        if (indexedNames.count (modulator) == 0)
            return;
    }

    // The manager, the listeners and the MIDI tables let go while the modulator still exists and
    // is still in the list. The lock isn't held here, so the listeners don't run under it.
    owner.removeModulator (*modulator);
    listeners.call ([modulator] (Listener& l) { l.modulatorRemoved (*modulator); });
    inputMatchingChanged (true);

    const juce::ScopedLock lock (modulators.getLock());
    // The index entry goes first, because removeObject deletes the modulator and would leave a
    // dangling pointer behind in the index.
    unindexModulatorName (*modulator);
    modulators.removeObject (modulator);
}

int ZarvoPanel::getNumModulators() const                              { return modulators.size(); }
ZarvoModulator* ZarvoPanel::getModulatorByIndex (int index) const     { return modulators[index]; }
int ZarvoPanel::getModulatorIndex (const ZarvoModulator* modulator) const { return modulators.indexOf (modulator); }

int ZarvoPanel::getModulatorIndex (const juce::String& name) const
{
    // The lock spans both lookups, so the name and the position belong to the same state of the
    // list. getModulatorByName takes it a second time, which the same thread may do.
    const juce::ScopedLock lock (modulators.getLock());
    auto* modulator = getModulatorByName (name);
    return modulator != nullptr ? modulators.indexOf (modulator) : -1;
}

ZarvoModulator* ZarvoPanel::getModulatorByName (const juce::String& name) const
{
    const juce::ScopedLock lock (modulators.getLock());
    const auto found = modulatorsByName.find (name);
    // Several modulators may share a name; the one that comes first in the list is returned.
    // front() is valid because unindexModulatorName removes a name that has no modulators left.
    return found != modulatorsByName.end() ? found->second.front() : nullptr;
}

ZarvoModulator* ZarvoPanel::getModulatorByVstIndex (int index) const
{
    // The lock isn't held across the loop. If the list shrinks meanwhile, an index past the end
    // gives null, which is why the pointer is tested.
    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i]; modulator != nullptr && modulator->getVstIndex() == index)
            return modulator;

    return nullptr;
}

ZarvoModulator* ZarvoPanel::getModulatorByCustomIndex (int index) const
{
    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i]; modulator != nullptr && (int) modulator->getProperty (Ids::modulatorCustomIndex) == index)
            return modulator;

    return nullptr;
}

juce::Array<ZarvoModulator*> ZarvoPanel::getModulatorsByUIType (const juce::Identifier& componentType) const
{
    juce::Array<ZarvoModulator*> found;

    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i]; modulator != nullptr && modulator->getComponentType() == componentType)
            found.add (modulator);

    return found;
}

juce::Array<ZarvoModulator*> ZarvoPanel::getModulatorsByMidiType (int midiMessageType) const
{
    juce::Array<ZarvoModulator*> found;

    for (int i = 0; i < modulators.size(); ++i)
    {
        auto* modulator = modulators[i];
        // The message for the output device decides; a modulator that has none can't match any
        // type.
        auto* message = modulator != nullptr ? modulator->getMidiMessage (ZarvoMIDIDeviceType::outputDevice) : nullptr;

        if (message != nullptr && message->getMidiMessageType() == midiMessageType)
            found.add (modulator);
    }

    return found;
}

// Returns the name itself if it is free, or else counts up the number after its last hyphen: with
// "knob-3" and "knob-4" taken, "knob-3" gives "knob-5". A name without a number counts from 0, so
// a taken "knob" becomes "knob-1". During a restore saved names are kept, even if they are double.
juce::String ZarvoPanel::getUniqueModulatorName (const juce::String& name)
{
    if (getRestoreState())
        return name;

    const auto hasHyphen = name.containsChar ('-');
    const auto suffix = hasHyphen ? name.fromLastOccurrenceOf ("-", false, true) : name;
    juce::String base;
    juce::int64 number = 0;
    juce::String candidate;

    if (suffix.isNotEmpty())
    {
        base = hasHyphen ? name.upToLastOccurrenceOf ("-", false, true) : name;
        number = suffix.getLargeIntValue();
        candidate = name;
    }
    else
    {
        // The name is empty or ends in a hyphen, so it holds no number to start from and the count
        // of modulators is used: an empty name in a panel of 5 gives "-5".
        base = name;
        number = modulators.size();
        candidate = base + "-" + juce::String (number);
    }

    while (getModulatorByName (candidate) != nullptr)
        candidate = base + "-" + juce::String (++number);

    return candidate;
}

// To be called after the name has changed. The index still knows the old name, so the entry can be
// moved. A modulator that isn't in the panel yet is ignored, as addModulator files it later.
void ZarvoPanel::modulatorNameChanged (ZarvoModulator& modulator)
{
    const juce::ScopedLock lock (modulators.getLock());
    const auto found = indexedNames.find (&modulator);

    if (found == indexedNames.end())
        return;

    // The order is kept across the move, so among modulators of the same name this one stands
    // where it stands in the list, not at the end.
    const auto order = found->second.order;
    unindexModulatorName (modulator);
    indexModulatorName (modulator, order);
}

// Files a modulator under its present name in both maps. The caller holds the lock of the list and
// makes sure that the modulator isn't filed already.
void ZarvoPanel::indexModulatorName (ZarvoModulator& modulator, juce::int64 order)
{
    const auto name = modulator.getProperty (Ids::name).toString();
    auto& named = modulatorsByName[name];

    // Each name keeps its modulators in list order; a new modulator is the last of the list.
    auto position = named.end();

    // Walks back from the end past entries of a higher order: with orders 2 and 7 filed, order 5
    // goes between them. A new modulator has the highest order and stays at the end without a
    // step.
    while (position != named.begin() && indexedNames.at (*(position - 1)).order > order)
        --position;

    named.insert (position, &modulator);
    indexedNames[&modulator] = { name, order };
}

// Goes by the name stored when the modulator was filed, not by its present one, so it also works
// after a rename. The caller holds the lock of the list.
void ZarvoPanel::unindexModulatorName (const ZarvoModulator& modulator)
{
    const auto found = indexedNames.find (&modulator);

    if (found == indexedNames.end())
        return;

    const auto byName = modulatorsByName.find (found->second.name);
    auto& named = byName->second;
    // Searches from the back. base() of a reverse iterator points one past the element found,
    // hence the step back: for the last of three entries base() is end(), and one less is the
    // entry itself. It must be present, or the step would leave the vector.
    named.erase (std::find (named.rbegin(), named.rend(), &modulator).base() - 1);

    if (named.empty())
        modulatorsByName.erase (byName);

    indexedNames.erase (found);
}

//==============================================================================
bool ZarvoPanel::getRestoreState() const
{
    return restoring.load();
}

// Raises or lowers the flag that marks a restore. The undo history is emptied both times, so an
// undo can't lead back into the panel from before the load or into a half restored one.
void ZarvoPanel::setRestoreState (bool isRestoring)
{
    if (undoManager != nullptr)
        undoManager->clearUndoHistory();

    restoring = isRestoring;
}

bool ZarvoPanel::undo()
{
    return undoManager != nullptr && undoManager->undo();
}

bool ZarvoPanel::redo()
{
    return undoManager != nullptr && undoManager->redo();
}

bool ZarvoPanel::getBootstrapState() const
{
    return bootstrapping.load();
}

bool ZarvoPanel::getProgramState() const
{
    return programChanging.load();
}

void ZarvoPanel::setProgramState (bool isChanging)
{
    programChanging = isChanging;
}

// Tells the input threads and the components about the mode. The copy in editMode is what
// handleAsyncUpdate passes on again when it has the MIDI tables rebuilt later.
void ZarvoPanel::setEditMode (bool shouldBeInEditMode)
{
    inputThread->panelEditModeChanged (shouldBeInEditMode);
    controllerThread->panelEditModeChanged (shouldBeInEditMode);
    editMode = shouldBeInEditMode;

    for (auto* modulator : modulators)
        if (auto* component = modulator->getComponent())
            component->panelEditModeChanged (shouldBeInEditMode);
}

// Makes the editor tree at the first call with create set. Otherwise the result may be an invalid
// tree, on which reads give void values.
juce::ValueTree ZarvoPanel::getEditorTree (bool create)
{
    if (! editorTree.isValid() && create)
    {
        editorTree = juce::ValueTree (Ids::uiPanelEditor);
        panelTree.appendChild (editorTree, nullptr);
    }

    return editorTree;
}

void ZarvoPanel::setComponentInRadioGroup (ZarvoModulatorComponent& component, int radioGroupId)
{
    if (radioGroupId != 0)
        radioGroupComponents.addIfNotAlreadyThere (&component);
    else
        radioGroupComponents.removeFirstMatchingValue (&component);
}

void ZarvoPanel::performInternalComponentFunction (const juce::ValueTree& componentTree)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if ((int) componentTree[Ids::componentInternalFunction] == 1)
        owner.getUserInterface().showMidiSettingsDialog (*this);
}

// Keeps one toggle button on in a radio group: switching one on turns the others off, and
// switching the active one off turns it on again. Components that aren't toggle buttons or have no
// positive group id are left alone. The result is true on each path.
bool ZarvoPanel::radioGroupChanged (ZarvoModulatorComponent& component, bool isOn)
{
    const auto group = (int) component.getProperty (Ids::componentRadioGroupId);

    if (! component.isToggleButton() || group <= 0)
        return true;

    if (! isOn)
    {
        component.setToggleState (true, false);
        return true;
    }

    // Members are found by going through the modulators and comparing group ids. With group 3 and
    // A on, switching B on turns A off and gives its modulator the value 0; members already off
    // are skipped and get no new value.
    for (auto* modulator : modulators)
    {
        auto* other = modulator != nullptr ? modulator->getComponent() : nullptr;

        if (other == nullptr || other == &component || (int) other->getProperty (Ids::componentRadioGroupId) != group
            || ! other->getToggleState())
            continue;

        other->setToggleState (false, false);

        // The value follows the switch, so a program or snapshot taken now finds the member off.
        modulator->getProcessor().setValue ({ 0, ZarvoModulatorValue::changedByGUI }, false, true);
    }

    return true;
}

void ZarvoPanel::inputMatchingChanged (bool modulatorRemoved)
{
    // A removed modulator leaves the tables before it is deleted; filing again waits for the
    // message loop, so that many changes in a row rebuild once.
    if (modulatorRemoved)
    {
        inputThread->panelEditModeChanged (true);
        controllerThread->panelEditModeChanged (true);
    }

    // During a restore no rebuild is requested, since modulators arrive one after the other.
    // setEditMode in bootstrapPanel tells the threads their mode afterwards.
    if (! getRestoreState())
    {
        // The flag is set before the update is triggered, so the handler can't run for this change
        // and miss it.
        inputMatchingOutOfDate = true;
        triggerAsyncUpdate();
    }
}

// Replaces the state of the panel with a saved one in a fixed order: path, Lua methods,
// properties, resources, editor and modulators, windows, custom data. Only the resources can make
// it fail; it then shows a message and returns early, with the restoring flag lowered but the
// path, methods and properties already replaced.
juce::Result ZarvoPanel::restoreState (const juce::ValueTree& savedTree)
{
    ZarvoLog::logToGlobal ("ZarvoPanel::restoreState", LogDebug);
    setRestoreState (true);
    // writeDefaults has stored scheme 4. A saved panel without a scheme would keep that number and
    // pass for a newer one, so the property is taken out and reads as 0 unless the saved tree
    // brings its own.
    panelTree.removeProperty (Ids::panelScheme, nullptr);

    // The path goes first because getLuaDirectory and getResourcesDirectory are derived from it. A
    // panel saved without one gets an unused file name in the documents folder.
    const auto& savedPath = savedTree[Ids::panelFilePath];
    const auto filePath = savedPath.isVoid()
                            ? juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                  .getNonexistentChildFile ("ZarvoPanel", ".panel", true).getFullPathName()
                            : savedPath.toString();
    panelTree.setProperty (Ids::panelFilePath, filePath, nullptr);

    // The methods must exist before the properties are copied: a callback property is resolved by
    // name as soon as it is set, and would find nothing.
    if (luaManager != nullptr)
        luaManager->restoreState (savedTree.getChildWithName (Ids::luaManager));

    // Each property passes through the listener, so devices open and callbacks resolve here.
    // Program and bank send nothing, as sendProgramChange returns while the restoring flag is up.
    // The UID is in place before the resources are read.
    for (int i = 0; i < savedTree.getNumProperties(); ++i)
    {
        const auto property = savedTree.getPropertyName (i);
        panelTree.setProperty (property, savedTree[property], nullptr);
    }

    const auto savedResources = savedTree.getChildWithName (Ids::panelResources);

    if (const auto imported = restoreResources (savedTree, savedResources); imported.failed())
    {
        showAlert ("WARNING", "Failed to load panel: " + imported.getErrorMessage());
        setRestoreState (false);
        return imported;
    }

    // This script already finds the restored properties, methods and resource files, but not yet
    // the saved modulators.
    runCallback (beforeLoadCallback);

    if (savedResources.isValid())
        resources.restoreState (savedResources);

    resourcesLoaded();

    if (const auto editorState = savedTree.getChildWithName (Ids::uiPanelEditor); editorState.isValid())
    {
        auto editor = getEditorTree (true);
        editor.copyPropertiesFrom (editorState, nullptr);

        // The canvas layers are the editor tree's children: they come back with it.
        for (int i = editor.getNumChildren(); --i >= 0;)
            if (editor.getChild (i).hasType (Ids::uiPanelCanvasLayer))
                editor.removeChild (i, nullptr);

        // A ValueTree child can have only one parent, so each layer is copied instead of being
        // taken out of the saved tree.
        for (const auto& layer : editorState)
            if (layer.hasType (Ids::uiPanelCanvasLayer))
                editor.appendChild (layer.createCopy(), nullptr);

        restoreModulators (savedTree);
    }

    if (const auto windows = savedTree.getChildWithName (Ids::uiWindowManager); windows.isValid())
        windowState.restoreState (windows);

    if (const auto customData = savedTree.getChildWithName (Ids::panelCustomData); customData.isValid())
        restoreCustomData (customData);

    // The flag has to be lowered before the start, because bootstrapPanel returns at once while it
    // is up.
    setRestoreState (false);
    fileOperations->setSavePoint();

    if (getInstanceMode() == 1)
        bootstrapPanel (true);

    return juce::Result::ok();
}

// Works in two passes. The first reads the component type of each saved modulator and decides
// whether components may show their saved values from the outset; the second builds the
// modulators. The decision holds for all of them and so can't be made while the first ones are
// already being built.
void ZarvoPanel::restoreModulators (const juce::ValueTree& savedTree)
{
    // What the user interface says about one component type: runsNoScript counts for the decision
    // on saved values, isStatic for the choice of constructor.
    struct ComponentType
    {
        bool runsNoScript;
        bool isStatic;
    };

    // A panel uses a handful of component types; each is checked, made an identifier and asked
    // about its scripts and its value once. Each saved modulator's type is read once, before any
    // is restored.
    std::unordered_map<juce::String, ComponentType> componentTypes;
    // One entry for each child of the saved tree, null where the child isn't a modulator. The
    // pointers lead to elements of the map, which stay where they are when an unordered_map grows.
    std::vector<const std::pair<const juce::String, ComponentType>*> savedTypes ((size_t) savedTree.getNumChildren(), nullptr);
    auto showsSavedValues = startMayShowSavedValues (savedTree);
    int numSaved = 0;

    for (int i = 0; i < savedTree.getNumChildren(); ++i)
    {
        const auto saved = savedTree.getChild (i);

        if (! saved.hasType (Ids::modulator))
            continue;

        const auto componentTree = saved.getChildWithName (Ids::component);
        const auto type = componentTree[Ids::uiType].toString();
        auto known = componentTypes.find (type);

        if (known == componentTypes.end())
        {
            // A text that can't be an identifier, such as an empty one, is looked up as uiNone,
            // since an Identifier must not be built from it.
            const auto identifier = juce::Identifier::isValidIdentifier (type) ? juce::Identifier (type) : Ids::uiNone;
            const auto& userInterface = owner.getUserInterface();
            known = componentTypes.emplace (type, ComponentType { userInterface.componentTypeRunsNoScript (type),
                                                                  userInterface.componentTypeIsStatic (identifier) })
                        .first;
        }

        savedTypes[(size_t) i] = &*known;
        ++numSaved;

        // A single modulator that might run a script is enough to turn this off for the whole
        // panel, as its script could read or change others.
        if (showsSavedValues && savedModulatorMayRunScriptBeforeStart (saved, componentTree, known->second.runsNoScript))
            showsSavedValues = false;
    }

    // The list and the name index grow once for the saved modulators instead of step by step.
    {
        // Only storage is reserved here; the list and the index keep their contents until
        // addModulator fills them.
        const juce::ScopedLock lock (modulators.getLock());
        modulators.ensureStorageAllocated (modulators.size() + numSaved);
        modulatorsByName.reserve ((size_t) (modulators.size() + numSaved));
        indexedNames.reserve ((size_t) (modulators.size() + numSaved));
    }

    // Components can ask for this through restoredComponentsShowSavedValues while they are built.
    // It is lowered after the loop, so components created later don't take it for theirs.
    restoringIntoSavedValues = showsSavedValues;

    for (int i = 0; i < savedTree.getNumChildren(); ++i)
    {
        const auto* savedType = savedTypes[(size_t) i];

        if (savedType == nullptr)
            continue;

        const auto saved = savedTree.getChild (i);
        const auto isStatic = savedType->second.isStatic;

        if (savedType->first.isEmpty())
            ZarvoLog::logToGlobal ("ZarvoPanel::restoreState modulator \"" + saved[Ids::name].toString() + "\" has no component type, restored as static", LogWarn);
        else if (! isStatic && ! saved.getChildWithName (Ids::midi).isValid())
            ZarvoLog::logToGlobal ("ZarvoPanel::restoreState modulator \"" + saved[Ids::name].toString() + "\" has no MIDI message, keeping the default one", LogWarn);

        // Built from its saved tree before its tree joins the panel's, so that no listener above
        // it hears the restore property by property.
        addModulator (isStatic ? std::make_unique<ZarvoModulator> (*this, saved, true, -1)
                               : std::make_unique<ZarvoModulator> (*this, saved, false, owner.getNextVstIndex()));
    }

    restoringIntoSavedValues = false;
}

bool ZarvoPanel::startMayShowSavedValues (const juce::ValueTree& savedTree) const
{
    // Only in this mode does the start give every restored modulator its saved value, through
    // the initial program. Of the scripts that could run from the restore of the components to
    // the program, these belong to the panel: the restore of the custom data and a global's
    // change (a linked modulator or an expression sets it); the modulators' own are looked at
    // as they are read.
    return getInstanceMode() == 1 && getValidCallback (globalChangedCallback) == nullptr
        && (getValidCallback (restoreStateCallback) == nullptr || ! savedTree.getChildWithName (Ids::panelCustomData).isValid());
}

bool ZarvoPanel::savedModulatorMayRunScriptBeforeStart (const juce::ValueTree& saved, const juce::ValueTree& componentTree,
                                                         bool typeRunsNoScript)
{
    // A modulator's value-for-MIDI method and what its links reach run before the start gives
    // the values, and so do the scripts of its component unless its type runs none; a tree
    // without a type makes no component.
    return ! isNoneOrEmpty (saved[Ids::luaModulatorGetValueForMIDI].toString())
           || ! isNoneOrEmpty (saved[Ids::modulatorLinkedToModulator].toString())
           || ! isNoneOrEmpty (saved[Ids::modulatorLinkedToPanelProperty].toString())
           || (! typeRunsNoScript && componentTree.hasProperty (Ids::uiType));
}

bool ZarvoPanel::restoredComponentsShowSavedValues() const
{
    return restoringIntoSavedValues;
}

// Starts a restored panel, with getBootstrapState true throughout. The order is: modulator
// properties, initial program, loaded callback, program change, edit mode, snapshot, waiting
// updates. The loaded callback therefore sees the values of the program and can still change what
// the snapshot sends. Nothing happens while a restore is running.
void ZarvoPanel::bootstrapPanel (bool applyInitialProgram)
{
    ZarvoLog::logToGlobal ("ZarvoPanel::bootstrapPanel", LogDebug);

    if (getRestoreState())
        return;

    bootstrapping = true;

    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i])
            modulator->reapplyAllProperties();

    // false keeps setProgram from sending its closing snapshot; whether one follows the load is
    // decided further down by panelMidiSnapshotAfterLoad.
    if (applyInitialProgram)
        setProgram (initialProgram, false);

    runCallback (loadedCallback, getInstanceMode());

    if ((bool) panelTree[Ids::panelMidiSendProgramChangeOnLoad])
        sendProgramChange();

    setEditMode ((bool) panelTree[Ids::uiPanelEditMode]);

    if ((bool) panelTree[Ids::panelMidiSnapshotAfterLoad])
    {
        ZarvoLog::logToGlobal ("Snapshot on load selected, sending now", LogInfo);
        sendSnapshot();
    }

    // Updates still waiting are delivered before the flag is lowered, so what they set off still
    // counts as part of the start.
    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i])
            modulator->getProcessor().deliverPendingUpdate();

    bootstrapping = false;
}

void ZarvoPanel::bootstrapInstance()
{
    bootstrapPanel (false);
}

// Takes the resources from the first source that has any: the export list within the saved tree,
// then the resources of the manager's instance, then the source files. Only the first two report
// an error; the result for the source files is always ok.
juce::Result ZarvoPanel::restoreResources (const juce::ValueTree& savedTree, const juce::ValueTree& savedResources)
{
    if (const auto exportList = savedTree.getChildWithName (Ids::resourceExportList); exportList.isValid())
        return resources.restoreResources (exportList);

    if (const auto& instanceResources = owner.getInstanceResourcesTree(); instanceResources.isValid())
        return resources.restoreResources (instanceResources);

    if (savedResources.isValid())
        resources.restoreFromSourceFiles (savedResources);

    return juce::Result::ok();
}

void ZarvoPanel::resourcesLoaded()
{
    // The fonts are loaded before the callback, so a script that runs on loaded resources can
    // already use them.
    owner.getFontManager().reloadImportedFonts (&resources);
    runCallback (resourcesLoadedCallback);
}

void ZarvoPanel::notify (const juce::String& text, ZarvoNotificationType type)
{
    runCallback (messageHandlerCallback, text, (int) type);
    ZarvoLog::logToGlobal (text, LogInfo);
}

// Joins major and minor number, then on request the name and the present time to the minute.
// Version 1 and 0 with the name "Beta" and the separator "." gives "1.0.Beta"; an empty name is
// left out with its separator.
juce::String ZarvoPanel::getVersionString (bool withName, bool withTime, const juce::String& separator) const
{
    // An empty separator doesn't mean "none" but asks for the one from the manager's settings.
    const auto joiner = separator.isNotEmpty() ? separator : owner.getProperty (Ids::zarvoVersionSeparator).toString();
    auto text = juce::String ((int) panelTree[Ids::panelVersionMajor]) + joiner + juce::String ((int) panelTree[Ids::panelVersionMinor]);
    const auto versionName = panelTree[Ids::panelVersionName].toString();

    if (withName && versionName.isNotEmpty())
        text << joiner << versionName;

    if (withTime)
        text << joiner << juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M");

    return text;
}

// Reading can write: an id shorter than four characters, such as an empty one from a saved panel,
// is replaced by a new code and stored, so later calls return the same id.
juce::String ZarvoPanel::getInstanceUID()
{
    if (panelTree[Ids::panelInstanceUID].toString().length() < 4)
        setProperty (Ids::panelInstanceUID, generateFourCharCode(), true);

    return panelTree[Ids::panelInstanceUID].toString();
}

juce::String ZarvoPanel::getInstanceManufacturerID()
{
    if (panelTree[Ids::panelInstanceManufacturerID].toString().length() < 4)
        setProperty (Ids::panelInstanceManufacturerID, generateFourCharCode(), true);

    return panelTree[Ids::panelInstanceManufacturerID].toString();
}

// Runs the saved callback and then delivers waiting modulator updates, so that changes made by the
// script are through when the method returns.
void ZarvoPanel::notifyPanelSaved (int saveType, const juce::File& destination)
{
    runCallback (savedCallback, saveType, destination);

    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i])
            modulator->getProcessor().deliverPendingUpdate();
}

// Writes the panel with its resources and a picture to a file and returns an error text. The tree
// is prepared by prepareTreeForExport and the rest works on its result. The two blocks are handed
// on to writeExport as they come.
juce::String ZarvoPanel::exportPanelData (const juce::File& startLocation, const juce::File& destination, juce::MemoryBlock* panelBlock,
                                          juce::MemoryBlock* resourceBlock, bool restricted)
{
    // The canvas as the editor shows it, scaled down (never up) to fit and centred; transparent
    // while no editor shows the panel.
    const juce::Image picture (juce::Image::ARGB, 400, 400, true);

    if (auto* editor = getEditorView())
    {
        const auto canvas = editor->createCanvasPicture();

        if (canvas.isValid())
        {
            // The Graphics object lives only in this block, so the drawing is finished before the
            // picture is used below.
            juce::Graphics g (picture);
            g.drawImageWithin (canvas, 0, 0, picture.getWidth(), picture.getHeight(),
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        }
    }

    // A given destination spares the question for a file name. If no file results from either,
    // nothing is exported and the saved callback doesn't run.
    const auto target = destination != juce::File() ? destination : fileOperations->savePanelAs (startLocation, false, true);

    if (target == juce::File())
        return "Destination file does not exist or is invalid";

    // Runs before the tree is prepared, so what the callback changes in the panel goes into the
    // export.
    notifyPanelSaved (PanelFileExport, target);

    auto exportList = resources.createExportList();

    // A licence is asked for only if there are resources, and the export goes on without one if no
    // text comes back.
    if (resources.getNumResources() > 0)
    {
        if (const auto licence = fileOperations->askForLicence())
        {
            juce::ValueTree entry (Ids::resourceLicense);
            entry.setProperty (Ids::resourceData, *licence, nullptr);
            exportList.appendChild (entry, nullptr);
        }
    }

    // The function is handed along so that the export can read the code of Lua methods. A method
    // that can't be read, or had to be repaired, is logged and doesn't stop the export.
    auto copy = ZarvoPanelExport::prepareTreeForExport (panelTree, [this] (const juce::ValueTree& method)
    {
        juce::String code, repairNote;
        const auto read = luaManager->getMethodManager().readMethodFile (method, code, repairNote);

        if (read.failed() || repairNote.isNotEmpty())
            ZarvoLog::logToGlobal ("ZarvoPanel::prepareTreeForExport " + (read.failed() ? read.getErrorMessage() : repairNote), LogWarn);

        return code;
    });

    // The restriction comes after the preparation, when the code of the methods has been read, and
    // touches the copy only.
    if (restricted)
        ZarvoPanelExport::makeRestricted (copy);

    if (const auto snapshotEntry = ZarvoPanelExport::createSnapshotEntry (picture); snapshotEntry.isValid())
        exportList.appendChild (snapshotEntry, nullptr);

    return ZarvoPanelExport::writeExport (copy, exportList, target, panelBlock, resourceBlock);
}

//==============================================================================
void ZarvoPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in the trees below the panel's. Those of a modulator itself
    // are dropped first, before any comparison of property names.
    if (tree.hasType (Ids::modulator))
        return;

    if (tree.hasType (Ids::midi))
    {
        // A change to a MIDI message can alter which input matches the modulator, so the tables
        // are rebuilt. The value in the message is the exception: it changes nothing about the
        // matching.
        if (property != Ids::midiMessageZarvoValue)
            inputMatchingChanged (false);

        return;
    }

    // The properties of components, resources and the other children are not the panel's.
    if (tree != panelTree)
        return;

    // From here on the property belongs to the panel itself. The chain keeps copies outside the
    // tree up to date, as the MIDI and audio paths read those instead of the tree.
    const auto& value = panelTree[property];

    if (property == Ids::panelMidiOutputDevice)
        outputDeviceChanged (value.toString());
    else if (property == Ids::panelMidiInputDevice)
        inputDeviceChanged (*inputThread, property, true);
    else if (property == Ids::panelMidiControllerDevice)
        inputDeviceChanged (*controllerThread, property, false);
    else if (const auto kind = getMidiChannelKind (property); kind >= 0)
        setMidiOptionValue (kind, (int) value & 0xff);
    else if (const auto flag = getMidiOptionFlag (property); flag != 0 && flag != controllerToLua)
        setMidiOptionBool (flag, (bool) value);
    else if (property == Ids::panelGlobalVariables)
    {
        // The text is parsed before the lock is taken, so other threads wait only for the exchange
        // of the values.
        const auto parsed = intListFromString (value.toString());
        const juce::ScopedLock lock (globalVariables.getLock());
        globalVariables.clearQuick();
        globalVariables.addArray (parsed);
    }
    else if (property == Ids::panelMidiProgram || property == Ids::panelMidiBankLsb || property == Ids::panelMidiBankMsb)
        sendProgramChange();
    else if (property == Ids::panelUID)
        resources.resourceDirectoryChanged();
    else if (property == Ids::panelMidiGlobalDelay)
        globalDelay = (double) value;
    else if (property == Ids::panelMidiPauseOut)
        midiPauseOut = (bool) value;
    else if (property == Ids::panelMidiPauseIn)
        midiPauseIn = (bool) value;
    else if (property == Ids::panelMidiSnapshotDelay)
        snapshot->setDelay ((int) value);
    else if (property == Ids::luaPanelMidiSnapshotPre)
        snapshot->setPreLuaMethod (findSnapshotMethod (value.toString()));
    else if (property == Ids::luaPanelMidiSnapshotPost)
        snapshot->setPostLuaMethod (findSnapshotMethod (value.toString()));
    else
    {
        // The properties left over are compared with the callback names. The position in the array
        // is the number of the callback.
        const auto& callbacks = getCallbackProperties();

        for (int i = 0; i < numCallbacks; ++i)
        {
            if (callbacks[(size_t) i] == property)
            {
                resolveCallback ((Callback) i, value.toString());
                return;
            }
        }
    }
}

//==============================================================================
const std::array<juce::Identifier, ZarvoPanel::numCallbacks>& ZarvoPanel::getCallbackProperties()
{
    // The order must be that of the Callback values, since valueTreePropertyChanged turns the
    // position into a Callback and resolveCallback goes the other way. The two snapshot methods
    // are missing here because the snapshot object keeps them.
    static const std::array<juce::Identifier, numCallbacks> properties {
        Ids::luaPanelMidiChannelChanged, Ids::luaPanelMidiReceived, Ids::luaPanelMidiMultiReceived,
        Ids::luaPanelLoaded, Ids::luaPanelBeforeLoad, Ids::luaPanelSaved, Ids::luaPanelResourcesLoaded,
        Ids::luaPanelProgramChanged, Ids::luaPanelGlobalChanged, Ids::luaPanelMessageHandler,
        Ids::luaPanelModulatorValueChanged, Ids::luaPanelSaveState, Ids::luaPanelRestoreState
    };

    return properties;
}

void ZarvoPanel::resolveCallback (Callback callback, const juce::String& methodName)
{
    if (methodName.isEmpty())
        return;

    auto* method = luaManager != nullptr ? luaManager->getMethodManager().getMethodByName (methodName) : nullptr;
    // The result is stored even if it is null, so that after a change to an unknown name the
    // former method is no longer called.
    luaCallbacks[(size_t) callback] = method;

    if (method == nullptr && methodName != noneText)
        ZarvoLog::logToGlobal ("ZarvoPanel: no Lua method \"" + methodName + "\" for "
                               + getCallbackProperties()[(size_t) callback].toString() + ", the callback stays unset", LogWarn);
}

ZarvoLuaMethod* ZarvoPanel::findSnapshotMethod (const juce::String& methodName) const
{
    auto* method = luaManager != nullptr ? luaManager->getMethodManager().getMethodByName (methodName) : nullptr;

    if (method == nullptr && ! isNoneOrEmpty (methodName))
        ZarvoLog::logToGlobal ("ZarvoPanel: no Lua method \"" + methodName + "\" for the MIDI snapshot, none is run", LogWarn);

    return method;
}

// Gives null for a callback that is unset, whose method was deleted, or whose method isn't valid.
// The pointer is only good while no method can be deleted, so runCallback asks for it after its
// entry to the method manager.
ZarvoLuaMethod* ZarvoPanel::getValidCallback (Callback callback) const
{
    auto* method = luaCallbacks[(size_t) callback].get();
    return method != nullptr && method->isValid() ? method : nullptr;
}

template <typename... Args>
void ZarvoPanel::runCallback (Callback callback, const Args&... args)
{
    if (luaManager == nullptr)
        return;

    // Some callbacks run on the MIDI input threads: the reference is resolved under the lock
    // that a method's deletion holds, so a deleted method is never called.
    auto& methods = luaManager->getMethodManager();
    const ZarvoLuaMethodManager::ScopedEntry entry (methods, "a panel callback");

    // If the method manager can't be entered, the callback is left out; calling without the lock
    // could meet a method that is being deleted.
    if (! entry.isEntered())
        return;

    if (auto* method = getValidCallback (callback))
        methods.call (*method, args...);
}

//==============================================================================
void ZarvoPanel::setMidiOptionBool (int option, bool isSet)
{
    // One atomic operation changes just the bits of this option, so a simultaneous change of
    // another option isn't lost and readers need no lock.
    if (isSet)
        midiOptions.fetch_or (option);
    else
        midiOptions.fetch_and (~option);

    // The threads are told after the flags have changed, so whatever they read in answer is
    // already the new state.
    inputThread->midiOptionChanged (option);
    controllerThread->midiOptionChanged (option);
}

// An unknown kind gives 0, which isn't a MIDI channel number in the range 1 to 16.
int ZarvoPanel::getMidiOptionValue (int kind) const noexcept
{
    return juce::isPositiveAndBelow (kind, (int) midiChannels.size()) ? midiChannels[(size_t) kind].load() : 0;
}

// Stores the channel, passes it to whoever depends on it and runs the channel callback last. An
// unknown kind is ignored without a callback.
void ZarvoPanel::setMidiOptionValue (int kind, int value)
{
    if (! juce::isPositiveAndBelow (kind, (int) midiChannels.size()))
        return;

    midiChannels[(size_t) kind] = value;

    // The value is kept as given, but messages can only carry channels 1 to 16: a 0 is stored as 0
    // while the modulators' messages get channel 1.
    if (kind == outputChannelDevice)
        setModulatorsMidiChannel (juce::jlimit (1, 16, value));

    inputThread->midiChannelChanged (kind);
    controllerThread->midiChannelChanged (kind);
    runCallback (midiChannelChangedCallback, kind, value);
}

// Goes through the flags by shifting one bit to the left each time and asks for the property of
// each. This needs flags that are neighbouring single bits, with inputFromHost the lowest and
// controllerToLua the highest. 0 means that the property is no option.
int ZarvoPanel::getMidiOptionFlag (const juce::Identifier& property)
{
    for (int flag = inputFromHost; flag <= controllerToLua; flag <<= 1)
        if (getMidiOptionIdentifier (flag) == property)
            return flag;

    return 0;
}

int ZarvoPanel::getMidiChannelKind (const juce::Identifier& property)
{
    if (property == Ids::panelMidiInputChannelDevice)       return inputChannelDevice;
    if (property == Ids::panelMidiOutputChannelDevice)      return outputChannelDevice;
    if (property == Ids::panelMidiInputChannelHost)         return inputChannelHost;
    if (property == Ids::panelMidiOutputChannelHost)        return outputChannelHost;
    if (property == Ids::panelMidiControllerChannelDevice)  return controllerChannelDevice;
    return -1;
}

juce::Identifier ZarvoPanel::getMidiOptionIdentifier (int option)
{
    // getMidiOptionFlag searches through this switch, so a flag without a case here would never be
    // found by its property and its changes would go unnoticed.
    switch (option)
    {
        case inputFromHost:         return Ids::panelMidiInputFromHost;
        case inputFromHostCompare:  return Ids::panelMidiInputFromHostCompare;
        case outputToHost:          return Ids::panelMidiOutputToHost;
        case thruH2H:               return Ids::panelMidiThruH2H;
        case thruH2HChannelize:     return Ids::panelMidiThruH2HChannelize;
        case thruH2D:               return Ids::panelMidiThruH2D;
        case thruH2DChannelize:     return Ids::panelMidiThruH2DChannelize;
        case thruD2D:               return Ids::panelMidiThruD2D;
        case thruD2DChannelize:     return Ids::panelMidiThruD2DChannelize;
        case thruD2H:               return Ids::panelMidiThruD2H;
        case thruD2HChannelize:     return Ids::panelMidiThruD2HChannelize;
        case realtimeIgnore:        return Ids::panelMidiRealtimeIgnore;
        case controllerToLua:       return Ids::panelMidiControllerToLua;
        default:                    return Ids::null;
    }
}

void ZarvoPanel::setModulatorsMidiChannel (int channel)
{
    for (int i = 0; i < modulators.size(); ++i)
        if (auto* modulator = modulators[i])
            if (auto* message = modulator->getMidiMessage (ZarvoMIDIDeviceType::outputDevice))
                message->setChannel (channel);
}

void ZarvoPanel::outputDeviceChanged (const juce::String& name)
{
    auto& devices = owner.getMIDIDeviceManager();

    if (isNoneOrEmpty (name))
    {
        // Panels can share a device, so it is closed only if no other panel has it selected.
        if (auto* device = outputDevice.get(); device != nullptr && ! isDeviceUsedByOtherPanel (*device))
            device->closeDevice();

        return;
    }

    outputDevice = devices.getDeviceByName (name, ZarvoMIDIDeviceType::outputDevice, true);

    if (outputDevice != nullptr)
        notify ("Open OK: [" + name + "]", NotifySuccess);
    else
        notify ("Open FAILED: [" + name + "]", NotifyFailure);
}

// Serves both the input and the controller thread; the caller pairs the thread with its property.
// Only the input device reports success or failure through notify.
void ZarvoPanel::inputDeviceChanged (ZarvoPanelMIDIInputThread& thread, const juce::Identifier& property, bool notifies)
{
    const auto name = panelTree[property].toString();

    if (isNoneOrEmpty (name))
    {
        releaseInputDevice (thread);
        return;
    }

    const auto found = thread.openInputDevice (name);

    if (notifies)
    {
        if (found)
            notify ("Open OK: [" + name + "]", NotifySuccess);
        else
            notify ("Open FAILED: [" + name + "]", NotifyFailure);
    }
}

// A device that is still in use elsewhere is only left by this thread and stays open for the
// others; otherwise it is closed.
void ZarvoPanel::releaseInputDevice (ZarvoPanelMIDIInputThread& thread)
{
    if (auto* device = thread.getInputDevice(); device != nullptr && isInputDeviceUsedElsewhere (*device, thread))
        thread.leaveInputDevice();
    else
        thread.closeInputDevice();
}

bool ZarvoPanel::isDeviceUsedByOtherPanel (const ZarvoMIDIDevice& device) const
{
    for (int i = 0; i < owner.getNumPanels(); ++i)
    {
        auto* panel = owner.getPanel (i);

        // A panel switched to none can still hold its pointer, so the pointer alone doesn't prove
        // use; the property must name a device as well.
        if (panel != nullptr && panel != this && panel->outputDevice == &device
            && ! isNoneOrEmpty (panel->panelTree[Ids::panelMidiOutputDevice].toString()))
            return true;
    }

    return false;
}

// Looks at both threads of each panel, this panel's included: its controller thread may use the
// same device as its input thread. Only the thread that is leaving doesn't count.
bool ZarvoPanel::isInputDeviceUsedElsewhere (const ZarvoMIDIDevice& device, const ZarvoPanelMIDIInputThread& leaving) const
{
    const auto uses = [&] (const ZarvoPanel& panel, const ZarvoPanelMIDIInputThread& thread, const juce::Identifier& property)
    {
        return &thread != &leaving && thread.getInputDevice() == &device && ! isNoneOrEmpty (panel.panelTree[property].toString());
    };

    for (int i = 0; i < owner.getNumPanels(); ++i)
        if (auto* panel = owner.getPanel (i))
            if (uses (*panel, *panel->inputThread, Ids::panelMidiInputDevice)
                || uses (*panel, *panel->controllerThread, Ids::panelMidiControllerDevice))
                return true;

    return false;
}

ZarvoMIDIDevice* ZarvoPanel::getOutputDevice() const
{
    return outputDevice.get();
}

ZarvoMIDIDevice* ZarvoPanel::getInputDevice() const
{
    return inputThread->getInputDevice();
}

void ZarvoPanel::handleMidiFromHost (const juce::MidiBuffer& buffer)
{
    inputThread->handleMIDIFromHost (buffer);
}

ZarvoMIDIDevice* ZarvoPanel::getControllerDevice() const
{
    return controllerThread->getInputDevice();
}

void ZarvoPanel::dumpDebugData() const
{
    const juce::String line ("---------- modulators by name hash table ----------");
    juce::StringArray lines { "ZarvoPanel::dumpDebugData", line };

    {
        // The lines are gathered under the lock and logged after it is released. Each shows the
        // name in the index next to the modulator's present one, so a difference between the two
        // is visible.
        const juce::ScopedLock lock (modulators.getLock());

        for (const auto& [key, named] : modulatorsByName)
            for (auto* modulator : named)
                lines.add ("[" + key + "]: " + modulator->getName());
    }

    lines.add (line);
    ZarvoLog::logToGlobal (lines.joinIntoString ("\n"), LogDebug);
}

void ZarvoPanel::dumpMidiDeviceData() const
{
    ZarvoLog::logToGlobal ("\n----------------- MIDI INPUT START", LogInfo);
    ZarvoLog::logToGlobal (inputThread->dumpTables(), LogInfo);
    ZarvoLog::logToGlobal ("\n----------------- MIDI INPUT END", LogInfo);
    ZarvoLog::logToGlobal (".", LogInfo);
    ZarvoLog::logToGlobal (".", LogInfo);
    ZarvoLog::logToGlobal ("\n----------------- MIDI CONTROLLER START", LogInfo);
    ZarvoLog::logToGlobal (controllerThread->dumpTables(), LogInfo);
    ZarvoLog::logToGlobal ("\n----------------- MIDI CONTROLLER END", LogInfo);
}

void ZarvoPanel::sendSnapshot()
{
    snapshot->sendSnapshot();
}

// The send path runs on any thread, so it reads copies of the pause properties, not the tree.
bool ZarvoPanel::getMidiPauseOut() const   { return midiPauseOut.load(); }
bool ZarvoPanel::getMidiPauseIn() const    { return midiPauseIn.load(); }

// Sends to the output device and then to the host. The output pause stops both ways; a missing
// device stops only the first. The global delay is added to the time given, so a delay of 20 and a
// time of 5 make 25.
void ZarvoPanel::sendMidi (ZarvoMidiMessage& message, double time)
{
    if (getMidiPauseOut())
        return;

    if (auto* device = outputDevice.get())
        device->sendMidiBuffer (message.getMidiBuffer (1), globalDelay.load() + time);

    sendMidiToHost (message);
}

void ZarvoPanel::sendMidi (const juce::MidiMessage& message, double time)
{
    if (getMidiPauseOut())
        return;

    if (auto* device = outputDevice.get())
        device->sendMidiMessage (message, globalDelay.load() + time);

    // The host queue stamps the message with its own time of queueing.
    sendMidiToHost (message);
}

void ZarvoPanel::sendMidi (const juce::MidiBuffer& buffer, double time)
{
    if (getMidiPauseOut())
        return;

    if (auto* device = outputDevice.get())
        device->sendMidiBuffer (buffer, globalDelay.load() + time);

    sendMidiToHost (buffer);
}

void ZarvoPanel::sendMidiToHost (ZarvoMidiMessage& message)
{
    if (! getMidiPauseIn() && getMidiOptionBool (outputToHost))
        owner.getOwner().addMidiToOutputQueue (message);
}

void ZarvoPanel::sendMidiToHost (const juce::MidiMessage& message)
{
    if (! getMidiPauseIn() && getMidiOptionBool (outputToHost))
        owner.getOwner().addMidiMessageToOutputQueue (message);
}

void ZarvoPanel::sendMidiToHost (const juce::MidiBuffer& buffer)
{
    if (! getMidiPauseIn() && getMidiOptionBool (outputToHost))
        owner.getOwner().addMidiBufferToOutputQueue (buffer);
}

void ZarvoPanel::addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer)
{
    // Goes straight to the host's queue: neither the pause settings nor the option for output to
    // the host are asked, unlike in sendMidiToHost.
    owner.getOwner().addMidiBufferToOutputQueue (buffer);
}

ZarvoMIDIDeviceManager* ZarvoPanel::getMidiDeviceManager()
{
    return &owner.getMIDIDeviceManager();
}

bool ZarvoPanel::getComponentToggleState (ZarvoModulator& modulator) const
{
    auto* component = modulator.getComponent();
    return component != nullptr && component->getToggleState();
}

void ZarvoPanel::queueMidiInput (const juce::MidiBuffer& buffer, int)
{
    // Positions in a MidiBuffer are sample numbers, but the collector expects seconds on the clock
    // of the millisecond counter. Each message is therefore stamped with the present: a counter of
    // 2500 ms gives 2.5.
    for (const auto metadata : buffer)
        midiInputCollector.addMessageToQueue (metadata.getMessage()
                                                  .withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));

    triggerAsyncUpdate();
}

void ZarvoPanel::queueMultiMidiMatch (const ZarvoMidiMessage& message)
{
    // The queue gets its own copy, as the caller's message may be gone before the message loop
    // takes it up. handleAsyncUpdate removes and deletes it.
    multiMatchQueue.add (new ZarvoMidiMessage (message));
    triggerAsyncUpdate();
}

void ZarvoPanel::handleAsyncUpdate()
{
    // Reading and clearing happen in one step. A change that comes in after this sets the flag
    // again and triggers another update, so it isn't lost.
    if (inputMatchingOutOfDate.exchange (false))
    {
        inputThread->panelEditModeChanged (editMode.load());
        controllerThread->panelEditModeChanged (editMode.load());
    }

    for (;;)
    {
        // An empty queue gives null and ends the loop, so messages added while the loop runs are
        // taken along. Each is deleted at the end of its turn, also if no method is set for it.
        std::unique_ptr<ZarvoMidiMessage> message (multiMatchQueue.removeAndReturn (0));

        if (message == nullptr)
            break;

        if (auto* method = luaCallbacks[midiMultiReceivedCallback].get())
            luaManager->getMethodManager().call (*method, *message);
    }

    juce::MidiBuffer received;
    midiInputCollector.removeNextBlockOfMessages (received, 22579200);

    // The messages have been taken from the collector by now, so input that arrives during a pause
    // is dropped and doesn't turn up when the pause ends.
    if (getMidiPauseIn())
        return;

    auto* method = getValidCallback (midiReceivedCallback);

    for (const auto metadata : received)
    {
        const auto message = metadata.getMessage();

        if (method != nullptr)
            luaManager->getMethodManager().call (*method, ZarvoMidiMessage (message));

        // Listeners get each message after the Lua method, and also when no method is set.
        listeners.call ([&message] (Listener& l) { l.midiReceived (message, 1); });
    }
}

// Passes a new value on in three steps: to the component, to the Lua callback and to the
// listeners. By the time a script runs, the component has been given the value.
void ZarvoPanel::notifyModulatorValueChanged (ZarvoModulator& modulator)
{
    if (auto* component = modulator.getComponent())
        component->setComponentValue ((double) modulator.getProperty (Ids::modulatorValue), false);

    runCallback (modulatorValueChangedCallback, &modulator, (int) modulator.getValueNonMapped());
    listeners.call ([&modulator] (Listener& l) { l.modulatorChanged (modulator); });
}

//==============================================================================
juce::ValueTree ZarvoPanel::getProgram (juce::ValueTree valueTree)
{
    // A ValueTree refers to shared data, so emptying and filling this one changes the caller's
    // tree.
    if (valueTree.isValid())
        valueTree.removeAllChildren (nullptr);

    juce::ValueTree program (Ids::panelState);
    program.setProperty (Ids::panelVersionMajor, panelTree[Ids::panelVersionMajor], nullptr);
    program.setProperty (Ids::panelVersionMinor, panelTree[Ids::panelVersionMinor], nullptr);
    program.setProperty (Ids::time, juce::Time::currentTimeMillis(), nullptr);

    // With a valid tree passed in, the values go there and the returned tree carries only version
    // and time. Without one, the returned tree holds everything.
    auto target = valueTree.isValid() ? valueTree : program;

    for (int i = 0; i < modulators.size(); ++i)
    {
        auto* modulator = modulators[i];

        // Static modulators have no value to save and are left out.
        if (modulator == nullptr || modulator->isStatic())
            continue;

        juce::ValueTree value (Ids::value);
        value.setProperty (Ids::name, modulator->getName(), nullptr);
        value.setProperty (Ids::value, modulator->getModulatorValue(), nullptr);
        target.appendChild (value, nullptr);
    }

    return program;
}

void ZarvoPanel::setProgram (const juce::ValueTree& programTree, bool shouldSendSnapshot)
{
    ZarvoLog::logToGlobal ("ZarvoPanel::setProgram", LogDebug);

    // Accepts the program itself or a tree with the program as a child. If neither fits, the
    // result is invalid and no value is changed.
    const auto program = programTree.hasType (Ids::panelState) ? programTree : programTree.getChildWithName (Ids::panelState);
    setProgramState (true);

    if (program.isValid())
    {
        for (const auto& child : program)
        {
            if (child.hasType (Ids::value))
            {
                // Values are matched by name, not by position. One whose modulator no longer
                // exists is skipped; of several modulators with the same name only the first gets
                // it.
                auto* modulator = getModulatorByName (child[Ids::name].toString());

                if (modulator == nullptr)
                    continue;

                auto& processor = modulator->getProcessor();
                const auto value = child[Ids::value];
                // Marks this modulator alone as restoring, from the setting of the value until the
                // update has been delivered.
                modulator->setRestoreState (true);
                // The update is held back so that the component has been given the new value
                // before anything that depends on the update runs.
                processor.setValue ({ (int) value, ZarvoModulatorValue::changedByProgram }, true, false, ZarvoModulatorProcessor::Update::held);

                // The restoring flag keeps the panel from showing the value, so the component is told here.
                if (auto* component = modulator->getComponent())
                    component->setComponentValue ((double) value, false);

                processor.deliverPendingUpdate();
                modulator->setRestoreState (false);
            }
            else if (child.hasType (Ids::panelCustomData))
            {
                // The children are handled in their order, so this script finds the values that
                // stand before the custom data already set.
                restoreCustomData (child);
            }
        }

        if ((bool) panelTree[Ids::panelMidiSnapshotAfterProgramChange])
            sendSnapshot();

        runCallback (programChangedCallback);
    }

    // Lowered before the optional snapshot below, so that one isn't sent as part of the program
    // change.
    setProgramState (false);

    if (shouldSendSnapshot)
        sendSnapshot();
}

void ZarvoPanel::addInitialProgramValue (const juce::String& modulatorName, const juce::var& value)
{
    // bootstrapPanel applies these values at the start. A second value for the same name isn't
    // merged with the first: both are applied in turn and the later one stays.
    initialProgram.appendChild (juce::ValueTree (Ids::value, { { Ids::name, modulatorName }, { Ids::value, value } }), nullptr);
}

void ZarvoPanel::sendProgramChange()
{
    // A restore writes program and bank one by one; without this each would send a message from a
    // half restored panel.
    if (getRestoreState())
        return;

    const auto channel = juce::jlimit (1, 16, (int) panelTree.getProperty (Ids::panelMidiOutputChannelDevice, 1));
    const auto program = (int) panelTree[Ids::panelMidiProgram];
    const auto bankLsb = (int) panelTree[Ids::panelMidiBankLsb];
    const auto bankMsb = (int) panelTree[Ids::panelMidiBankMsb];

    // The bank goes first, its high part as controller 0 and its low part as controller 32,
    // because a receiver takes it into account at the next program change. Data bytes have seven
    // bits, so the mask makes 130 into 2.
    sendMidi (juce::MidiMessage::controllerEvent (channel, 0, bankMsb & 0x7f), 0.0);
    sendMidi (juce::MidiMessage::controllerEvent (channel, 32, bankLsb & 0x7f), 0.0);
    sendMidi (juce::MidiMessage::programChange (channel, program & 0x7f), 0.0);

    // The script gets the numbers as stored, before masking. setProgram runs the same callback
    // without arguments, so a method has to cope with both.
    runCallback (programChangedCallback, program, bankLsb, bankMsb);
}

juce::ValueTree ZarvoPanel::getCustomData()
{
    // The script fills this tree directly, since a ValueTree passed to it refers to the same data.
    // Without a callback the tree stays empty but valid.
    juce::ValueTree customData (Ids::panelCustomData);
    runCallback (saveStateCallback, customData);
    return customData;
}

void ZarvoPanel::storeCustomData()
{
    // The old data is removed first, so a save doesn't add a second child of this type. At the
    // first save there is none, and removing an invalid tree does nothing.
    panelTree.removeChild (panelTree.getChildWithName (Ids::panelCustomData), nullptr);
    panelTree.appendChild (getCustomData(), nullptr);
}

void ZarvoPanel::restoreCustomData (const juce::ValueTree& customData)
{
    runCallback (restoreStateCallback, customData);
}

// Copies only the properties whose names start with "panelMidi" from a saved program: the output
// device comes over, the panel's UID doesn't. Each write can be undone and takes effect at once
// through the listener. Trees of another type are ignored.
void ZarvoPanel::restorePanelMidiProperties (const juce::ValueTree& savedState)
{
    if (! savedState.hasType (Ids::panelState))
        return;

    for (int i = 0; i < savedState.getNumProperties(); ++i)
    {
        const auto property = savedState.getPropertyName (i);

        if (property.toString().startsWith ("panelMidi"))
            setProperty (property, savedState[property], true);
    }
}

// Turns text like "5:7" into a list of at least 64 numbers, here 5, 7 and then 62 zeros. Quotation
// marks around a number are removed, and a part that isn't a number reads as 0.
juce::Array<int> ZarvoPanel::intListFromString (const juce::String& text)
{
    juce::Array<int> values;
    values.insertMultiple (0, 0, numDefaultGlobalVariables);

    if (text.isEmpty())
        return values;

    juce::StringArray tokens;
    tokens.addTokens (text, ":", "\"'");

    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto value = tokens[i].unquoted().getIntValue();

        // More than 64 values in the text make the list longer instead of being cut off.
        if (i < values.size())
            values.set (i, value);
        else
            values.add (value);
    }

    return values;
}

// The counterpart of intListFromString: 1, -1 and 3 become "1:-1:3".
juce::String ZarvoPanel::intListToString (const juce::Array<int>& values)
{
    juce::StringArray texts;

    for (const auto value : values)
        texts.add (juce::String (value));

    return texts.joinIntoString (":");
}

// Changes one global variable and runs the callback. An index below 64 is also written to the
// tree, so it is saved and can be undone; a higher one changes only the list in memory. Negative
// indexes and those past the end are logged and ignored.
void ZarvoPanel::setGlobalVariable (int index, int value)
{
    const auto isStored = index < numDefaultGlobalVariables;
    juce::Array<int> copy;

    {
        // The lock covers only the change and the copy. The tree's listener takes it again, and
        // the callback may run for long, so both come after its release.
        const juce::ScopedLock lock (globalVariables.getLock());

        if (! juce::isPositiveAndBelow (index, globalVariables.size()))
        {
            ZarvoLog::logToGlobal ("ZarvoPanel::setGlobalVariable index " + juce::String (index) + " is outside the "
                                   + juce::String (globalVariables.size()) + " global variables, ignored", LogWarn);
            return;
        }

        globalVariables.set (index, value);

        if (isStored)
            copy.addArray (globalVariables);
    }

    // The write comes back through valueTreePropertyChanged, which fills the list anew from this
    // text. The copy therefore holds the whole list, not just the changed value.
    if (isStored)
        setProperty (Ids::panelGlobalVariables, intListToString (copy), true);

    // Runs also if the value is the same as before, so a callback that sets the same variable
    // again without a condition would keep calling itself.
    runCallback (globalChangedCallback, index, value);
}

//==============================================================================
int ZarvoPanel::getMidiChannelForOwnedMidiMessages()
{
    return midiChannels[outputChannelDevice].load();
}

int ZarvoPanel::getInstanceMode() const                       { return owner.getInstanceMode(); }

ZarvoLuaMethodManager* ZarvoPanel::getMethodManager()
{
    return luaManager != nullptr ? &luaManager->getMethodManager() : nullptr;
}

void ZarvoPanel::registerHostParameter (ZarvoModulator& modulator, int index)
{
    // A manager without a VST part has no parameter map, and the modulator then goes unregistered
    // without a message.
    if (auto* map = owner.getManagerVst())
        map->set (modulator, index);
}

void ZarvoPanel::unregisterHostParameter (ZarvoModulator& modulator)
{
    if (auto* map = owner.getManagerVst())
        map->remove (modulator);
}

void ZarvoPanel::notifyHostParameter (int index, float normalisedValue)
{
    owner.getOwner().notifyHostParameter (index, normalisedValue);
}

void ZarvoPanel::showAlert (const juce::String& title, const juce::String& message)
{
    owner.getOwner().showAlert (title, message);
}

std::unique_ptr<ZarvoModulatorComponent> ZarvoPanel::createComponentFromTree (const juce::ValueTree& componentTree,
                                                                              ZarvoModulator& modulator)
{
    return owner.getUserInterface().createComponent (componentTree, modulator);
}

const ZarvoLuaRegistrarList& ZarvoPanel::getLuaRegistrars() const
{
    return owner.getLuaRegistrars();
}

void ZarvoPanel::showLuaMethodEditor()
{
    constexpr int luaMethodEditorWindow = 1;

    if (panelWindows != nullptr)
        panelWindows->show (luaMethodEditorWindow);
}

bool ZarvoPanel::isLuaDisabled() const
{
    // Either one is enough: the panel's own flag, fixed at construction, or the manager's setting,
    // which is read at each call.
    return withoutLua || (bool) owner.getProperty (Ids::zarvoLuaDisabled);
}

bool ZarvoPanel::canUseMethodFiles() const
{
    // Depends on the panel's own flag alone. The manager's setting that disables Lua doesn't keep
    // method files from being used.
    return ! withoutLua;
}

void ZarvoPanel::luaManagerChanged()
{
    fileOperations->luaManagerChanged();
}

juce::File ZarvoPanel::getResourcesDirectory() const
{
    return getPanelSubfolder (panelTree[Ids::panelFilePath].toString(), "resources");
}

bool ZarvoPanel::getOverwriteResources() const
{
    return (bool) owner.getProperty (Ids::zarvoOverwriteResources);
}

juce::AudioFormatManager& ZarvoPanel::getAudioFormatManager()
{
    return owner.getAudioFormatManager();
}

void ZarvoPanel::resourcesChanged()
{
    fileOperations->resourcesChanged();
}

const ZarvoUserInterface::Dialogs& ZarvoPanel::getDialogs() const
{
    return owner.getUserInterface().getDialogs();
}

juce::File ZarvoPanel::getLuaDirectory() const
{
    return getPanelSubfolder (panelTree[Ids::panelFilePath].toString(), "lua");
}

juce::File ZarvoPanel::getLuaMethodSourceFile (const juce::ValueTree& methodTree) const
{
    // Whether the file may be used at all is the panel's trust (canUseMethodFiles), not its folder.
    const auto path = methodTree[Ids::luaMethodSourcePath].toString();
    // A relative path is taken from the panel's Lua folder: "osc.lua" for "/music/Synth.panel"
    // becomes "/music/Synth/lua/osc.lua". An absolute path is used as it stands. Whether the file
    // exists isn't checked.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : getLuaDirectory().getChildFile (path);
}
