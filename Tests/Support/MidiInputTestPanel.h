/*
 * Stands in for a panel while MIDI input is matched against real modulators, and keeps what comes
 * out as text that a test can compare. A test first adds modulators and sets the options, channels
 * and device; input code then calls the overrides, and the getters hand back copies of the
 * recorded lists. Settings that may change while threads run are atomics, and the recorded lists
 * share one lock. The other public fields, such as the modulators, the toggled set and the
 * callback, have no lock, so set them up before any input thread starts.
 */
#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoModulatorPanel.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"
#include "MidiInputMessages.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"
#include "QuietModulatorPanel.h"
#include "RecordingModulatorPanel.h"
#include "ZarvoLuaTestDoubles.h"

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <set>
#include <memory>
#include <vector>

namespace ZarvoTest
{

/** A panel double for the MIDI input threads, the input matching and the snapshot. It owns real
    modulators, keeps routing options and channels, sends to a real output device when one is
    set, and records (under a lock, from any thread) what reaches its received-MIDI queues, the
    host output queue and its send path.
*/
class MidiInputTestPanel final : public QuietModulatorPanel,
                                 public ZarvoMidiInputPanel
{
public:
    /** One buffer handed to queueMidiInput: its messages as hex, the source and the thread. */
    struct QueuedInput
    {
        // Runs parallel to positions: messages[i] lies at sample positions[i] of the buffer.
        std::vector<juce::String> messages;
        std::vector<int> positions;
        int source;
        juce::Thread::ThreadID thread;
    };

    explicit MidiInputTestPanel (bool withLua = false)
    {
        // Without Lua the pointer stays null, and getMethodManager then gives null too.
        if (withLua)
        {
            lua = std::make_unique<FakeLuaPanel>();
            ZarvoModulator::wrapForLua (lua->getLuaState());
            // Lua alerts land in the same list as those of showAlert, by title only.
            lua->getMethodManager().setAlertFunction ([this] (const juce::String& title, const juce::String&)
            {
                const juce::ScopedLock sl (recordLock);
                alerts.add (title);
            });
        }

        // Replaces the field's initial 0, so getMidiOptionBool (4096) is true until a test stores
        // other options.
        options = 4096;
    }

    // Each modulator holds a reference to this panel. Left to member destruction, they would go
    // after the lock, the records, the channels and the options, which are declared later;
    // clearing them here lets them go while the whole panel still exists.
    ~MidiInputTestPanel() override  { modulators.clear(); }

    /** Makes a modulator with a name, whose message takes the panel's output channel. */
    ZarvoModulator& addModulator (const juce::String& name)
    {
        // The array owns the modulator through a pointer, so the returned reference stays valid
        // when more are added.
        auto* modulator = modulators.add (std::make_unique<ZarvoModulator> (*this, -1));
        panelTree.appendChild (modulator->getObjectTree(), nullptr);
        modulator->setProperty (Ids::name, name, false);
        return *modulator;
    }

    /** Makes a modulator whose message is of a type with a number. */
    ZarvoModulator& addSingle (const juce::String& name, int type, int number = 0)
    {
        auto& modulator = addModulator (name);
        // A ValueTree is a handle to shared data, so writing to this local copy changes the
        // message itself.
        auto tree = modulator.getMidiMessagePtr()->getMidiTree();
        tree.setProperty (Ids::midiMessageZarvoNumber, number, nullptr);
        tree.setProperty (Ids::midiMessageType, type, nullptr);
        return modulator;
    }

    /** Makes a SysEx modulator of a formula. */
    ZarvoModulator& addSysEx (const juce::String& name, const juce::String& formula)
    {
        auto& modulator = addModulator (name);
        auto tree = modulator.getMidiMessagePtr()->getMidiTree();
        tree.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx, nullptr);
        tree.setProperty (Ids::midiMessageSysExFormula, formula, nullptr);
        return modulator;
    }

    /** Makes a modulator whose message is a list, such as an NRPN. */
    ZarvoModulator& addList (const juce::String& name, const juce::String& list, int number)
    {
        auto& modulator = addModulator (name);
        auto tree = modulator.getMidiMessagePtr()->getMidiTree();
        // The list is set before the type, so it is already in place when the message becomes a
        // Multi.
        tree.setProperty (Ids::midiMessageMultiList, list, nullptr);
        tree.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi, nullptr);
        tree.setProperty (Ids::midiMessageZarvoNumber, number, nullptr);
        return modulator;
    }

    /** Gives a modulator a component, optionally in a radio group. */
    void addComponent (ZarvoModulator& modulator, int radioGroup = 0)
    {
        juce::ValueTree componentTree (Ids::component);
        componentTree.setProperty (Ids::uiType, "uiSlider", nullptr);
        componentTree.setProperty (Ids::componentRadioGroupId, radioGroup, nullptr);
        modulator.createComponent (componentTree);
    }

    /** The NRPN list: 99 and 98 carry the number, 6 and 38 the value. */
    static juce::String nrpnList()                             { return MidiInputMessages::nrpnList(); }

    //==============================================================================
    int getNumModulators() const override                      { return modulators.size(); }
    // An index outside the array gives null, as OwnedArray's operator[] checks the range.
    ZarvoModulator* getModulatorByIndex (int index) const override  { return modulators[index]; }
    // Takes a mask and not a bit position: one shared bit is enough for true.
    bool getMidiOptionBool (int optionBit) const override      { return (options.load() & optionBit) != 0; }

    int getMidiOptionValue (int kind) const override
    {
        // Kinds 0 to 4 read their channel, which starts at 1; any other kind, negative ones
        // included, gives 0.
        return juce::isPositiveAndBelow (kind, 5) ? channels[(size_t) kind].load() : 0;
    }

    void sendMidi (const juce::MidiBuffer& buffer, double time) override
    {
        // Recorded before the device is tried, so the list fills even when no device is set.
        for (const auto metadata : buffer)
            record (sentToDevice, metadata.getMessage());

        // Loaded once, so the null check and the call use the same pointer even if a test swaps
        // the device meanwhile. The panel does not own the device, which must outlive its use
        // here.
        if (auto* device = outputDevice.load())
            device->sendMidiBuffer (buffer, time);
    }

    void sendMidi (const juce::MidiMessage& message, double time) override
    {
        record (sentToDevice, message);

        if (auto* device = outputDevice.load())
            device->sendMidiMessage (message, time);
    }

    void sendMidi (ZarvoMidiMessage& message, double time) override
    {
        // Goes through the buffer overload, so a message that expands to four MIDI messages adds
        // four entries to the record.
        sendMidi (message.getMidiBuffer (1), time);
    }

    void queueMidiInput (const juce::MidiBuffer& buffer, int source) override
    {
        // Built before the lock is taken, on the calling thread, so the thread ID is that of
        // whoever handed the buffer over.
        QueuedInput input { {}, {}, source, juce::Thread::getCurrentThreadId() };

        for (const auto metadata : buffer)
        {
            input.messages.push_back (hexOf (metadata.getMessage()));
            input.positions.push_back (metadata.samplePosition);
        }

        {
            // The inner scope frees the lock before the callback runs. A callback that waits for
            // another thread, which in turn reads the records, would otherwise deadlock.
            const juce::ScopedLock sl (recordLock);
            queued.push_back (input);
        }

        if (onQueueMidiInput)
            onQueueMidiInput();
    }

    void queueMultiMidiMatch (const ZarvoMidiMessage& message) override
    {
        const juce::ScopedLock sl (recordLock);
        // Kept as the message's own text and not as hex, unlike the sent and queued messages.
        multiMatches.add (message.toString());
    }

    void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) override
    {
        // Only the bytes are kept; the sample positions are dropped.
        for (const auto metadata : buffer)
            record (sentToHost, metadata.getMessage());
    }

    ZarvoMIDIDeviceManager* getMidiDeviceManager() override    { return deviceManager; }
    ZarvoLuaMethodManager* getMethodManager() override         { return lua != nullptr ? &lua->getMethodManager() : nullptr; }
    // The reference points into the tree's storage, so copy the value before changing the
    // property. A property that is not set gives a void var.
    const juce::var& getProperty (const juce::Identifier& property) const override  { return panelTree[property]; }

    bool getComponentToggleState (ZarvoModulator& modulator) const override
    {
        // Membership in the set is the whole state: insert a modulator to turn it on, erase it to
        // turn it off.
        return toggledOn.count (&modulator) > 0;
    }

    //==============================================================================
    ZarvoModulator* getModulatorByName (const juce::String& name) const override
    {
        // With duplicate names the modulator added first wins.
        for (auto* modulator : modulators)
            if (modulator->getName() == name)
                return modulator;

        return nullptr;
    }

    void setProperty (const juce::Identifier& property, const juce::var& value, bool) override
    {
        // Written without an undo manager; the bool argument is ignored.
        panelTree.setProperty (property, value, nullptr);
    }

    void setGlobalVariable (int index, int value) override
    {
        // An index outside the array is ignored, so the array never grows here.
        if (juce::isPositiveAndBelow (index, globals.size()))
            globals.set (index, value);
    }

    void notifyHostParameter (int index, float value) override
    {
        const juce::ScopedLock sl (recordLock);
        // This list has no locking getter, so read it only when no thread can still be notifying.
        hostParameters.push_back ({ index, value });
    }

    void showAlert (const juce::String& title, const juce::String&) override
    {
        const juce::ScopedLock sl (recordLock);
        alerts.add (title);
    }

    std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree& tree, ZarvoModulator& modulator) override
    {
        return std::make_unique<FakeModulatorComponent> (tree, modulator);
    }

    // The same value as getMidiOptionValue (1), read afresh on each call, so a changed channel
    // applies at once.
    int getMidiChannelForOwnedMidiMessages() override          { return channels[1].load(); }

    //==============================================================================
    static juce::String hexOf (const juce::MidiMessage& message)
    {
        // Group size 0 leaves out the spaces: controller 7 with value 100 on channel 1 gives
        // "b00764".
        return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 0);
    }

    // The getters return copies made under the lock, so a test can walk the result while input
    // threads keep adding.
    std::vector<QueuedInput> getQueued() const                 { const juce::ScopedLock sl (recordLock); return queued; }
    juce::StringArray getSentToDevice() const                  { const juce::ScopedLock sl (recordLock); return sentToDevice; }
    juce::StringArray getSentToHost() const                    { const juce::ScopedLock sl (recordLock); return sentToHost; }
    juce::StringArray getMultiMatches() const                  { const juce::ScopedLock sl (recordLock); return multiMatches; }
    juce::StringArray getAlerts() const                        { const juce::ScopedLock sl (recordLock); return alerts; }

    /** The number of messages handed to queueMidiInput so far. */
    size_t getNumQueuedMessages() const
    {
        const juce::ScopedLock sl (recordLock);
        size_t count = 0;

        // Counts messages and not buffers: hand-overs of three messages and one message give 4.
        for (const auto& input : queued)
            count += input.messages.size();

        return count;
    }

    void clearRecords()
    {
        // One lock for the whole reset, so no thread can add a record halfway through. Alerts are
        // kept, as are the options, channels and modulators.
        const juce::ScopedLock sl (recordLock);
        queued.clear();
        sentToDevice.clear();
        sentToHost.clear();
        multiMatches.clear();
        hostParameters.clear();
    }

    // Holds the panel's properties, with the modulators' trees as children.
    juce::ValueTree panelTree { Ids::panel };
    std::unique_ptr<FakeLuaPanel> lua;
    juce::OwnedArray<ZarvoModulator> modulators;
    std::atomic<int> options { 0 };
    // Indexed by the kind given to getMidiOptionValue; atomics, so a test can change a channel
    // while input threads read it.
    std::array<std::atomic<int>, 5> channels { { { 1 }, { 1 }, { 1 }, { 1 }, { 1 } } };
    ZarvoMIDIDeviceManager* deviceManager = nullptr;
    std::atomic<ZarvoMIDIDevice*> outputDevice { nullptr };
    std::set<ZarvoModulator*> toggledOn;
    std::vector<std::pair<int, float>> hostParameters;
    std::function<void()> onQueueMidiInput; // runs on the input thread after each hand-over

private:
    void record (juce::StringArray& list, const juce::MidiMessage& message)
    {
        // Locked for each message and not for each buffer, so entries from two threads sending at
        // once can interleave.
        const juce::ScopedLock sl (recordLock);
        list.add (hexOf (message));
    }

    // Guards the lists below and hostParameters. Const getters can take it because
    // CriticalSection's enter and exit are const.
    juce::CriticalSection recordLock;
    std::vector<QueuedInput> queued;
    juce::StringArray sentToDevice, sentToHost, multiMatches, alerts;
};
} // namespace ZarvoTest
