#pragma once

#include "MIDI/ZarvoMidiPortProvider.h"

#include <juce_data_structures/juce_data_structures.h>

class ZarvoMIDIDeviceManager;
struct lua_State;

/** One MIDI input or output port of the device manager.

    The device keeps its state in a `midiDev` tree under the manager's tree, sends messages and
    buffers on a schedule with a time offset, and hands incoming messages to its listeners,
    filtered by each listener's channel. Devices are made and deleted on the message thread.
*/
class ZarvoMIDIDevice : public juce::MidiInputCallback
{
public:
    /** Receives MIDI from a device (on the device's MIDI thread) or from the host. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Returns the channel this listener wants, 1 to 16, or 0 for every channel. */
        virtual int getListenerInputMidiChannel() = 0;

        /** Receives one complete message from the device. */
        virtual void handleMIDIFromDevice (const juce::MidiMessage& message) = 0;

        /** Receives MIDI from the plug-in host. */
        virtual void handleMIDIFromHost (const juce::MidiBuffer& buffer) = 0;

        /** Receives the bytes so far of an unfinished SysEx message. */
        virtual void handlePartialMIDIFromDevice (const juce::uint8* data, int numBytes, double timestamp) = 0;
    };

    /** A listener list that may be changed and called from any thread. */
    using LockedListenerList = juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>>;

    /** Makes a closed device for a port and hangs its tree under the manager's tree. */
    ZarvoMIDIDevice (ZarvoMIDIDeviceManager& deviceManager, int index, const juce::String& name,
                     const juce::String& identifier, bool isInput);

    /** Drops the listeners, takes the tree out of the manager's tree and closes the port. */
    ~ZarvoMIDIDevice() override;

    /** Returns true for an input device, false for an output device. */
    virtual bool getType() const;

    /** Returns true while the port is open. */
    virtual bool getState() const;

    /** Returns the port's name. */
    virtual juce::String getName() const;

    /** Opens the port, or returns true at once when it is open; false (and an ERROR line) when it fails. */
    virtual bool openDevice();

    /** Closes the port and forgets every listener. */
    virtual void closeDevice();

    /** Sends one message offsetMs after the previous send's scheduled start (or after now, when that
        lies in the past); does nothing while closed. */
    void sendMidiMessage (const juce::MidiMessage& message, double offsetMs);

    /** Sends a buffer at 44100 samples per second on the same schedule as sendMidiMessage. */
    void sendMidiBuffer (const juce::MidiBuffer& buffer, double offsetMs);

    /** Adds a listener once; callable from any thread. */
    void addListener (Listener* listener);

    /** Removes a listener; once this returns it is not called any more. */
    void removeListener (Listener* listener);

    /** Copies every property of the given tree into the device's tree. */
    void restoreState (const juce::ValueTree& tree);

    /** Returns the open input port, or null while closed or for an output device. */
    ZarvoMidiPortProvider::Input* getFrameworkInput() const;

    /** Returns the port's identifier, which opening uses. */
    juce::String getIdentifier() const;

    /** Returns the device's `midiDev` tree. */
    juce::ValueTree getDeviceTree() const  { return deviceTree; }

    /** Registers the Lua class "ZarvoMIDIDevice". */
    static void wrapForLua (lua_State* state);

    /** Hands a message from the port to the listeners. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Hands a piece of an unfinished SysEx message to every listener. */
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytes,
                                    double timestamp) override;

private:
    bool scheduleLocked (const juce::MidiBuffer& buffer, double offsetMs);

    ZarvoMIDIDeviceManager& deviceManager;
    juce::CriticalSection openLock; // serialises opening; never taken on a MIDI thread
    juce::CriticalSection deviceLock;
    juce::ValueTree deviceTree;
    std::unique_ptr<ZarvoMidiPortProvider::Output> frameworkOutput;
    std::unique_ptr<ZarvoMidiPortProvider::Input> frameworkInput;
    double lastMessageSentTime = 0.0;
    double lastScheduledMessageTime = 0.0; // when the last message scheduled so far leaves, guarded by deviceLock
    juce::MidiBuffer sendBuffer;
    LockedListenerList deviceListeners;
    const juce::String portName;    // for log lines written off the message thread
    const juce::String sendLogName; // the device name of send log lines

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoMIDIDevice)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDIDevice)
};
