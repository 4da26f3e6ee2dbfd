#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

class ZarvoLuaMethodManager;
class ZarvoMIDIDeviceManager;
class ZarvoMidiMessage;
class ZarvoModulator;

/** The panel as its MIDI input threads, its input matching and its MIDI snapshot see it: the
    modulators, the routing options and channels, the send path, the received-MIDI queues, the
    host output queue, the device manager and the Lua methods.

    Operations marked "any thread" are called from the input threads, the snapshot thread and
    the message thread, some of them while an input thread holds its lock.
*/
class ZarvoMidiInputPanel
{
public:
    virtual ~ZarvoMidiInputPanel() = default;

    /** Returns the number of modulators. Message thread. */
    virtual int getNumModulators() const = 0;

    /** Returns the modulator at an index of the panel's list, or null. Message thread. */
    virtual ZarvoModulator* getModulatorByIndex (int index) const = 0;

    /** True when the routing option with that bit is set. Any thread. */
    virtual bool getMidiOptionBool (int optionBit) const = 0;

    /** Returns the channel setting of a kind (0 to 4); 0 for any other kind. Any thread. */
    virtual int getMidiOptionValue (int channelKind) const = 0;

    /** Sends a buffer to the panel's output device (and the host when asked) after time ms. Any thread. */
    virtual void sendMidi (const juce::MidiBuffer& buffer, double time) = 0;

    /** Sends a message to the panel's output device (and the host when asked) after time ms. Any thread. */
    virtual void sendMidi (const juce::MidiMessage& message, double time) = 0;

    /** Hands a matched buffer of received MIDI on to the panel's Lua method and listeners. Any thread. */
    virtual void queueMidiInput (const juce::MidiBuffer& buffer, int source) = 0;

    /** Queues a copy of a recognised message list for the panel's Lua multi-received method. Any thread. */
    virtual void queueMultiMidiMatch (const ZarvoMidiMessage& message) = 0;

    /** Adds every message of the buffer to the plug-in processor's MIDI output queue. Any thread. */
    virtual void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) = 0;

    /** Returns the MIDI device manager of the panel's manager, or null. Message thread. */
    virtual ZarvoMIDIDeviceManager* getMidiDeviceManager() = 0;

    /** Returns the panel's Lua method manager, or null when the panel has none. */
    virtual ZarvoLuaMethodManager* getMethodManager() = 0;

    /** Returns a property of the panel's tree; the empty var when absent. Message thread. */
    virtual const juce::var& getProperty (const juce::Identifier& property) const = 0;

    /** Returns the on/off state of a modulator's component; false without one. Message thread. */
    virtual bool getComponentToggleState (ZarvoModulator& modulator) const = 0;
};
