#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** The MIDI ports a device manager can list and open.

    An implementation may report that a port went away; it does so on the message thread, after it
    has stopped delivering to that port.
*/
class ZarvoMidiPortProvider
{
public:
    /** An open input port; delivers to its callback between start and stop. */
    class Input
    {
    public:
        virtual ~Input() = default;

        /** Starts delivering incoming messages to the callback. */
        virtual void start() = 0;

        /** Stops delivering; a callback in progress has finished when this returns. */
        virtual void stop() = 0;
    };

    /** An open output port that sends time-stamped blocks from a background thread. */
    class Output
    {
    public:
        virtual ~Output() = default;

        /** Starts the thread that sends scheduled messages. */
        virtual void startBackgroundThread() = 0;

        /** Stops the sending thread and drops the messages not yet sent. */
        virtual void stopBackgroundThread() = 0;

        /** Schedules the buffer's events from a millisecond-counter time; a sample position p goes
            out p / samplesPerSecondForBuffer seconds after the start. */
        virtual void sendBlockOfMessages (const juce::MidiBuffer& buffer,
                                          double millisecondCounterToStartAt,
                                          double samplesPerSecondForBuffer) = 0;
    };

    /** Hears about ports that went away. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called once when a listed port is gone; an open handle to it no longer delivers or sends. */
        virtual void midiPortGone (const juce::MidiDeviceInfo& port, bool isInput) = 0;
    };

    ZarvoMidiPortProvider() = default;
    virtual ~ZarvoMidiPortProvider() = default;

    /** Returns the input ports in enumeration order. */
    virtual juce::Array<juce::MidiDeviceInfo> getInputPorts() = 0;

    /** Returns the output ports in enumeration order. */
    virtual juce::Array<juce::MidiDeviceInfo> getOutputPorts() = 0;

    /** Opens an input by identifier, stopped; returns null when it cannot be opened. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) = 0;

    /** Opens an output by identifier; returns null when it cannot be opened. */
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** Registers a listener for gone ports; callable from any thread. */
    void addListener (Listener* listener)     { listeners.add (listener); }

    /** Unregisters a listener; once this returns it is not called any more. */
    void removeListener (Listener* listener)  { listeners.remove (listener); }

protected:
    /** Tells every listener that a port is gone. */
    void notifyPortGone (const juce::MidiDeviceInfo& port, bool isInput)
    {
        listeners.call ([&] (Listener& l) { l.midiPortGone (port, isInput); });
    }

private:
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;

    JUCE_DECLARE_NON_COPYABLE (ZarvoMidiPortProvider)
};
