/*
 * Stands in for a modulator's panel in tests: it answers the modulator's questions from plain
 * fields and keeps what the modulator reports back for later comparison. addModulator puts a
 * modulator under panelTree, createComponentFromTree hands out a FakeModulatorComponent, and calls
 * made on the panel end up in string lists, counters or the two vectors guarded by recordLock. A
 * test steers the answers through fields such as restoring, bootstrapping and channel, and reads
 * the guarded records through getSent and getHostNotifications. The Lua runtime exists only when
 * the constructor is asked for it.
 */
#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoModulatorPanel.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"
#include "ZarvoLuaTestDoubles.h"

#include <atomic>
#include <memory>
#include <vector>

namespace ZarvoTest
{
/** A component as its modulator sees it: a tree under the modulator's tree and a shown text. */
class FakeModulatorComponent final : public ZarvoModulatorComponent
{
public:
    // The saved tree is copied because a ValueTree is a shared handle: without the copy, property
    // writes here would change the caller's tree too. The copy also has no parent, which a tree
    // needs before it can be appended elsewhere.
    FakeModulatorComponent (const juce::ValueTree& savedTree, ZarvoModulator& owner)
        : tree (savedTree.createCopy())
    {
        // From here the modulator's tree and this component share one node, so a property set
        // through either is seen by both. No undo manager takes part, so an undo does not remove
        // the child.
        owner.getObjectTree().appendChild (tree, nullptr);
    }

    void setProperty (const juce::Identifier& name, const juce::var& value, bool) override  { tree.setProperty (name, value, nullptr); }
    const juce::var& getProperty (const juce::Identifier& name) const override             { return tree[name]; }
    juce::ValueTree& getObjectTree() override                                             { return tree; }
    juce::String getComponentText() const override                                        { return text; }
    void updateChildrenGroupName (const juce::String& newName) override                   { groupName = newName; }
    void initialisationComplete() override                                                { ++initialisations; }
    juce::Rectangle<int> getComponentBounds() const override                              { return bounds; }
    void setComponentTopLeftPosition (juce::Point<int> position) override                 { bounds.setPosition (position); }
    void setComponentValue (double, bool) override                                        {}
    void panelEditModeChanged (bool) override                                             {}

    juce::ValueTree tree;
    juce::String text, groupName;
    juce::Rectangle<int> bounds;
    int initialisations = 0;
};

/** A panel double for modulators: it records what is sent, told to the host, notified and
    alerted, keeps global variables, a host parameter map and, when asked, a Lua runtime.
    Sends and host notifications are recorded under a lock, so any thread may cause them.
*/
class RecordingModulatorPanel final : public ZarvoModulatorPanel,
                                      public ZarvoSysexProcessorOwned::Owner
{
public:
    struct HostNotification
    {
        int index;
        float value;
    };

    explicit RecordingModulatorPanel (bool withLua = false, int mode = 1)
        : instanceMode (mode)
    {
        // Indexes 0 to 63 exist from the start, and setGlobalVariable writes only within the
        // array's size.
        for (int i = 0; i < 64; ++i)
            globals.add (0);

        if (withLua)
        {
            lua = std::make_unique<FakeLuaPanel>();
            ZarvoModulator::wrapForLua (lua->getLuaState());
            // An alert from Lua keeps the title alone, while showAlert stores "title: message", so
            // the expected text depends on where the alert came from.
            lua->getMethodManager().setAlertFunction ([this] (const juce::String& title, const juce::String&) { alerts.add (title); });
        }
    }

    ~RecordingModulatorPanel() override
    {
        // Members are destroyed in reverse order of declaration, so hostMap, sysexProcessor,
        // globals and the records would go before modulators. Clearing here lets a modulator that
        // calls its panel while being destroyed still find them all.
        modulators.clear();
    }

    /** Makes a normal modulator with a name and host index (a tree child of the panel tree). */
    ZarvoModulator& addModulator (const juce::String& name, int vstIndex = -1)
    {
        // The panel owns the modulator, so the returned reference is good until the modulators
        // array drops it.
        auto* modulator = modulators.add (std::make_unique<ZarvoModulator> (*this, vstIndex));
        panelTree.appendChild (modulator->getObjectTree(), nullptr);
        modulator->setProperty (Ids::name, name, false);
        return *modulator;
    }

    /** Makes the modulator's message a CC with that number. */
    static void makeController (ZarvoModulator& modulator, int number)
    {
        // auto copies only the ValueTree handle, which shares its data with the tree that
        // getMidiTree gives, so the writes go through to that tree.
        auto tree = modulator.getMidiMessagePtr()->getMidiTree();
        tree.setProperty (Ids::midiMessageZarvoNumber, number, nullptr);
        tree.setProperty (Ids::midiMessageType, 0, nullptr);
    }

    /** Adds a method to the Lua runtime; returns whether it compiled. */
    bool addLuaMethod (const juce::String& name, const juce::String& code)
    {
        // Needs a panel made with withLua true, since lua is null otherwise.
        auto& manager = lua->getMethodManager();
        manager.addMethod ({}, name, code, {});
        // The outcome is read back by name: a method that is missing or not valid after addMethod
        // counts as not compiled.
        auto* method = manager.getMethodByName (name);
        return method != nullptr && method->isValid();
    }

    void sendMidi (ZarvoMidiMessage& message, double) override
    {
        // Counted before the recordSends test: with recordSends false, three sends raise numSends
        // by 3 while getSent gains nothing and no text is built.
        ++numSends;

        if (! recordSends)
            return;

        const juce::ScopedLock lock (recordLock);
        sent.push_back (message.toString());
    }

    // Searches in array order, so of two modulators with the same name the one added first is
    // found. The match is exact, case included.
    ZarvoModulator* getModulatorByName (const juce::String& name) const override
    {
        for (auto* modulator : modulators)
            if (modulator->getName() == name)
                return modulator;

        return nullptr;
    }

    ZarvoModulator* getModulatorByVstIndex (int index) const override
    {
        for (auto* modulator : modulators)
            if (modulator->getVstIndex() == index)
                return modulator;

        return nullptr;
    }

    ZarvoModulator* getModulatorByCustomIndex (int index) const override
    {
        // A void property converts to 0, so a search for 0 also matches a modulator whose custom
        // index is void.
        for (auto* modulator : modulators)
            if ((int) modulator->getProperty (Ids::modulatorCustomIndex) == index)
                return modulator;

        return nullptr;
    }

    // Names are accepted as they are, duplicates included.
    juce::String getUniqueModulatorName (const juce::String& name) override  { return name; }
    void modulatorNameChanged (ZarvoModulator&) override                   { ++nameChanges; }

    void notifyModulatorValueChanged (ZarvoModulator& modulator) override
    {
        // A modulator named vol with the integer value 64 is kept as "vol=64".
        valueNotifications.add (modulator.getName() + "=" + modulator.getProperty (Ids::modulatorValue).toString());
    }

    void addInitialProgramValue (const juce::String& name, const juce::var& value) override
    {
        initialProgram.add (name + "=" + value.toString());
    }

    bool getRestoreState() const override                   { return restoring; }
    bool getBootstrapState() const override                 { return bootstrapping; }
    int getInstanceMode() const override                    { return instanceMode; }
    juce::UndoManager* getUndoManager() override            { return &undoManager; }

    void setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable) override
    {
        // Only an undoable change enters undoManager's history; the others are written straight to
        // the tree.
        panelTree.setProperty (property, value, isUndoable ? &undoManager : nullptr);
    }

    void setGlobalVariable (int index, int value) override
    {
        // An index outside the array, such as 64 or -1, leaves globals as they are, yet
        // globalWrites still goes up: it counts calls, not changes.
        if (juce::isPositiveAndBelow (index, globals.size()))
            globals.set (index, value);

        ++globalWrites;
    }

    ZarvoLuaMethodManager* getMethodManager() override      { return lua != nullptr ? &lua->getMethodManager() : nullptr; }

    void registerHostParameter (ZarvoModulator& modulator, int index) override
    {
        // A modulator that is not exported is ignored. A second modulator registered at the same
        // index replaces the first.
        if ((bool) modulator.getProperty (Ids::modulatorVstExported))
            hostMap.set (index, &modulator);
    }

    void unregisterHostParameter (ZarvoModulator& modulator) override
    {
        // Removal goes by the pointer, so the modulator disappears from each index it was
        // registered under.
        hostMap.removeValue (&modulator);
    }

    void notifyHostParameter (int index, float value) override
    {
        const juce::ScopedLock lock (recordLock);
        host.push_back ({ index, value });
    }

    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }

    std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree& tree, ZarvoModulator& modulator) override
    {
        // A tree without a uiType gives no component and leaves the modulator's tree unchanged.
        // Otherwise the fake's constructor has already appended its own tree when this returns.
        if (tree[Ids::uiType].toString().isEmpty())
            return {};

        return std::make_unique<FakeModulatorComponent> (tree, modulator);
    }

    int getMidiChannelForOwnedMidiMessages() override        { return channel.load(); }
    ZarvoSysexProcessor* getOwnedSysexProcessor() override   { return &sysexProcessor; }
    ZarvoGlobalVariables& getGlobalVariables() override      { return globals; }
    int getCurrentProgramNumber() override                   { return 0; }
    int getCurrentBankNumber() override                      { return 0; }

    /** The hex texts of the messages sent so far. */
    std::vector<juce::String> getSent()
    {
        // The copy is made while the lock is held, so a test can read the result while other
        // threads still send.
        const juce::ScopedLock lock (recordLock);
        return sent;
    }

    /** The host notifications so far. */
    std::vector<HostNotification> getHostNotifications()
    {
        const juce::ScopedLock lock (recordLock);
        return host;
    }

    void clearRecords()
    {
        // numSends, globalWrites, nameChanges, initialProgram and hostMap are left alone, so after
        // a clear the counters must be compared with their earlier values.
        const juce::ScopedLock lock (recordLock);
        sent.clear();
        host.clear();
        valueNotifications.clear();
        alerts.clear();
    }

    juce::ValueTree panelTree { Ids::panel };
    juce::UndoManager undoManager;
    std::unique_ptr<FakeLuaPanel> lua;
    juce::OwnedArray<ZarvoModulator> modulators;
    ZarvoGlobalVariables globals;
    ZarvoSysexProcessorOwned sysexProcessor { *this };
    // Holds plain pointers; the modulators array owns the objects.
    juce::HashMap<int, ZarvoModulator*> hostMap;
    // Filled without recordLock, unlike sent and host, so the calls that add to these lists must
    // come from one thread at a time.
    juce::StringArray valueNotifications, initialProgram, alerts;
    // Atomic, so a test can change the channel while another thread asks for it.
    std::atomic<int> channel { 1 };
    std::atomic<int> numSends { 0 };
    std::atomic<int> globalWrites { 0 };
    bool recordSends = true;
    bool restoring = false;
    bool bootstrapping = false;
    int instanceMode;
    int nameChanges = 0;

private:
    juce::CriticalSection recordLock;
    std::vector<juce::String> sent;
    std::vector<HostNotification> host;
};
} // namespace ZarvoTest
