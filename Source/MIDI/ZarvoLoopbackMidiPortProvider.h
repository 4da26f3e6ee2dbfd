#pragma once

#include "MIDI/ZarvoMidiPortProvider.h"

#include <functional>
#include <map>

/** In-process MIDI ports in named pairs: what is sent to output "X" arrives on every open input "X".

    Messages go out at their scheduled times on a delivery thread of the provider's own, as a
    device's MIDI thread would deliver them. Ports can be added and removed at any time; removing
    one reports both halves as gone. The provider must outlive the inputs and outputs it opened.
*/
class ZarvoLoopbackMidiPortProvider final : public ZarvoMidiPortProvider,
                                            private juce::Thread
{
public:
    /** Starts the delivery thread; there are no ports yet. */
    ZarvoLoopbackMidiPortProvider();

    /** Stops the delivery thread. */
    ~ZarvoLoopbackMidiPortProvider() override;

    /** Adds the input and output named name, listed after the others; false when the name is taken. */
    bool addPort (const juce::String& name);

    /** Removes the pair named name: nothing more is delivered to or sent through its open ports, pending
        messages are dropped, and listeners hear of the input and then the output. False when there is no
        such port. Called on the message thread, never from inside a delivery. */
    bool removePort (const juce::String& name);

    using ZarvoMidiPortProvider::addListener;
    using ZarvoMidiPortProvider::removeListener;

    /** Returns the identifier of the input named name. */
    static juce::String getInputIdentifier (const juce::String& name);

    /** Returns the identifier of the output named name. */
    static juce::String getOutputIdentifier (const juce::String& name);

    /** Returns the inputs in the order they were added. */
    juce::Array<juce::MidiDeviceInfo> getInputPorts() override;

    /** Returns the outputs in the order they were added. */
    juce::Array<juce::MidiDeviceInfo> getOutputPorts() override;

    /** Opens an input by identifier; null when no such input exists. */
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;

    /** Opens an output by identifier; null when no such output exists. */
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    struct InputState;
    struct Port;
    class LoopbackInput;
    class LoopbackOutput;

    struct Pending
    {
        juce::ReferenceCountedObjectPtr<Port> port;
        const LoopbackOutput* source = nullptr;
        juce::MidiMessage message;
    };

    void run() override;
    void deliver (const Pending& pending);
    juce::ReferenceCountedObjectPtr<Port> findPort (const juce::String& name) const;
    void dropPending (const std::function<bool (const Pending&)>& shouldDrop);

    juce::CriticalSection portsLock;
    juce::ReferenceCountedArray<Port> ports;
    juce::CriticalSection queueLock;
    std::multimap<double, Pending> queue;
    juce::WaitableEvent wakeUp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLoopbackMidiPortProvider)
};
