/*
 * Carries MIDI from outputs to inputs of the same name inside the process. sendBlockOfMessages
 * puts timed messages in a queue shared by all outputs, and the provider's thread takes each one
 * when due and hands it to the started inputs of its port. portsLock guards the port list and each
 * port's inputs, queueLock the queue and the outputs' running flags, and a callbackLock per input
 * covers the call itself. No method here holds two of these locks at once, which keeps waiting for
 * a callback free of deadlock.
 */
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"

// One open input; the delivery thread calls it under callbackLock, so detaching waits for a call in progress.
struct ZarvoLoopbackMidiPortProvider::InputState final : public juce::ReferenceCountedObject
{
    // The callback is kept by reference, so it must live until its LoopbackInput is destroyed or
    // removePort has returned.
    explicit InputState (juce::MidiInputCallback& cb) : callback (cb) {}

    juce::MidiInputCallback& callback;
    juce::CriticalSection callbackLock;
    std::atomic<bool> started { false }; // set without callbackLock, so starting never waits for a delivery
    // Guarded by callbackLock and never cleared again, so a later start cannot revive the input.
    bool detached = false;
};

// Reference counted because open inputs, outputs and queued messages may still hold the port after
// removePort has taken it off the list.
struct ZarvoLoopbackMidiPortProvider::Port final : public juce::ReferenceCountedObject
{
    explicit Port (const juce::String& portName) : name (portName) {}

    const juce::String name;
    juce::ReferenceCountedArray<InputState> inputs; // guarded by the provider's portsLock
    // Atomic because removePort sets it under portsLock while senders read it under queueLock.
    std::atomic<bool> removed { false };
};

class ZarvoLoopbackMidiPortProvider::LoopbackInput final : public ZarvoMidiPortProvider::Input
{
public:
    LoopbackInput (ZarvoLoopbackMidiPortProvider& p, juce::ReferenceCountedObjectPtr<Port> target,
                   juce::ReferenceCountedObjectPtr<InputState> s)
        : provider (p), port (std::move (target)), state (std::move (s))
    {
    }

    ~LoopbackInput() override
    {
        {
            // Waits for a call in progress on the delivery thread; after this block the callback
            // is not called again, even if deliver already copied the input into its list.
            const juce::ScopedLock sl (state->callbackLock);
            state->detached = true;
        }

        const juce::ScopedLock sl (provider.portsLock);
        port->inputs.removeObject (state.get());
    }

    void start() override
    {
        state->started = true;
    }

    void stop() override
    {
        // Cleared before the wait: the other way round, a delivery could begin between the two
        // steps and still be running when stop returns.
        state->started = false;
        const juce::ScopedLock waitForDeliveryInProgress (state->callbackLock);
    }

private:
    ZarvoLoopbackMidiPortProvider& provider;
    juce::ReferenceCountedObjectPtr<Port> port;
    juce::ReferenceCountedObjectPtr<InputState> state;
};

class ZarvoLoopbackMidiPortProvider::LoopbackOutput final : public ZarvoMidiPortProvider::Output
{
public:
    LoopbackOutput (ZarvoLoopbackMidiPortProvider& p, juce::ReferenceCountedObjectPtr<Port> target)
        : provider (p), port (std::move (target))
    {
    }

    ~LoopbackOutput() override
    {
        stopBackgroundThread();
    }

    void startBackgroundThread() override
    {
        const juce::ScopedLock sl (provider.queueLock);
        running = true;
    }

    void stopBackgroundThread() override
    {
        const juce::ScopedLock sl (provider.queueLock);
        running = false;
        // Done under the same lock as clearing the flag, so no block can slip in afterwards. It
        // also leaves no queued entry with a pointer to an output that is being destroyed. A
        // message that run has already taken off the queue can still arrive.
        provider.dropPending ([this] (const Pending& p) { return p.source == this; });
    }

    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        {
            const juce::ScopedLock sl (provider.queueLock);

            if (! running || port->removed)
                return;

            // At 44100 samples per second, sample position 441 is due 10 ms after startMs. startMs
            // must be on the clock of Time::getMillisecondCounterHiRes, which run compares it
            // with.
            const auto msPerSample = 1000.0 / samplesPerSecond;

            // A multimap keeps equal keys in insertion order, so messages due at the same time go
            // out in the order they were sent.
            for (const auto metadata : buffer)
                provider.queue.emplace (startMs + msPerSample * metadata.samplePosition,
                                        Pending { port, this, metadata.getMessage() });
        }

        // The thread may be sleeping without limit or until a later message, so it has to look at
        // the queue again.
        provider.wakeUp.signal();
    }

private:
    ZarvoLoopbackMidiPortProvider& provider;
    juce::ReferenceCountedObjectPtr<Port> port;
    bool running = false; // guarded by the provider's queueLock
};

ZarvoLoopbackMidiPortProvider::ZarvoLoopbackMidiPortProvider()
    : juce::Thread ("Zarvo loopback MIDI")
{
    startThread (juce::Thread::Priority::high);
}

ZarvoLoopbackMidiPortProvider::~ZarvoLoopbackMidiPortProvider()
{
    signalThreadShouldExit();
    // The thread waits on this event, perhaps without limit, and stopThread does not signal it.
    // The exit flag is set first so that the woken loop sees it.
    wakeUp.signal();
    stopThread (5000);
}

juce::String ZarvoLoopbackMidiPortProvider::getInputIdentifier (const juce::String& name)
{
    // The differing prefixes keep the two halves apart: port "A" has "loopback-input:A" and
    // "loopback-output:A".
    return "loopback-input:" + name;
}

juce::String ZarvoLoopbackMidiPortProvider::getOutputIdentifier (const juce::String& name)
{
    return "loopback-output:" + name;
}

// The caller must hold portsLock.
juce::ReferenceCountedObjectPtr<ZarvoLoopbackMidiPortProvider::Port>
ZarvoLoopbackMidiPortProvider::findPort (const juce::String& name) const
{
    for (auto* port : ports)
        if (port->name == name)
            return port;

    return {};
}

bool ZarvoLoopbackMidiPortProvider::addPort (const juce::String& name)
{
    const juce::ScopedLock sl (portsLock);

    // Search and insertion share one lock, so two threads cannot both add the name. Adding a
    // removed name again makes a new Port; ends opened on the old one stay dead.
    if (findPort (name) != nullptr)
        return false;

    ports.add (new Port (name));
    return true;
}

bool ZarvoLoopbackMidiPortProvider::removePort (const juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::ReferenceCountedObjectPtr<Port> port;
    juce::ReferenceCountedArray<InputState> inputs;

    {
        const juce::ScopedLock sl (portsLock);
        port = findPort (name);

        if (port == nullptr)
            return false;

        port->removed = true;
        ports.removeObject (port.get());
        // Copied so that the callback locks are taken after portsLock is released; a running
        // callback that lists the ports would otherwise deadlock with this wait.
        inputs = port->inputs;
    }

    for (auto* input : inputs)
    {
        const juce::ScopedLock sl (input->callbackLock);
        input->detached = true;
    }

    {
        // The removed flag is already set, so a sender that gets queueLock later adds nothing, and
        // what an earlier sender added is dropped here.
        const juce::ScopedLock sl (queueLock);
        dropPending ([&port] (const Pending& p) { return p.port == port; });
    }

    notifyPortGone ({ name, getInputIdentifier (name) }, true);
    notifyPortGone ({ name, getOutputIdentifier (name) }, false);
    return true;
}

juce::Array<juce::MidiDeviceInfo> ZarvoLoopbackMidiPortProvider::getInputPorts()
{
    const juce::ScopedLock sl (portsLock);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto* port : ports)
        result.add ({ port->name, getInputIdentifier (port->name) });

    return result;
}

juce::Array<juce::MidiDeviceInfo> ZarvoLoopbackMidiPortProvider::getOutputPorts()
{
    const juce::ScopedLock sl (portsLock);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto* port : ports)
        result.add ({ port->name, getOutputIdentifier (port->name) });

    return result;
}

std::unique_ptr<ZarvoMidiPortProvider::Input> ZarvoLoopbackMidiPortProvider::openInput (const juce::String& identifier,
                                                                                         juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl (portsLock);

    for (auto* port : ports)
    {
        if (getInputIdentifier (port->name) == identifier)
        {
            // Shared by the port, which delivers through it, and the returned LoopbackInput, which
            // starts, stops and detaches it.
            juce::ReferenceCountedObjectPtr<InputState> state (new InputState (callback));
            port->inputs.add (state);
            return std::make_unique<LoopbackInput> (*this, port, state);
        }
    }

    return {};
}

std::unique_ptr<ZarvoMidiPortProvider::Output> ZarvoLoopbackMidiPortProvider::openOutput (const juce::String& identifier)
{
    const juce::ScopedLock sl (portsLock);

    for (auto* port : ports)
        if (getOutputIdentifier (port->name) == identifier)
            return std::make_unique<LoopbackOutput> (*this, port);

    return {};
}

// The caller must hold queueLock.
void ZarvoLoopbackMidiPortProvider::dropPending (const std::function<bool (const Pending&)>& shouldDrop)
{
    for (auto it = queue.begin(); it != queue.end();)
        it = shouldDrop (it->second) ? queue.erase (it) : std::next (it);
}

void ZarvoLoopbackMidiPortProvider::run()
{
    while (! threadShouldExit())
    {
        Pending due;
        // -1 waits until signalled, which suits an empty queue.
        int timeToWait = -1;

        {
            const juce::ScopedLock sl (queueLock);

            if (! queue.empty())
            {
                const auto first = queue.begin();
                const auto now = juce::Time::getMillisecondCounterHiRes();

                // The queue is sorted by due time, so looking at the first entry is enough.
                // Overdue messages go out one per round without a wait between them.
                if (first->first <= now)
                {
                    due = std::move (first->second);
                    queue.erase (first);
                }
                else
                {
                    // Rounded up to whole milliseconds: 4.2 becomes 5 and 0.3 becomes 1. Rounding
                    // down would give 0 and keep the loop spinning until the message is due.
                    timeToWait = juce::jmax (1, (int) std::ceil (first->first - now));
                }
            }
        }

        // A null port means nothing was due. Delivery happens outside queueLock, so a slow
        // callback does not block senders; a signal sent just before the wait is remembered by the
        // event.
        if (due.port != nullptr)
            deliver (due);
        else
            wakeUp.wait (timeToWait);
    }
}

void ZarvoLoopbackMidiPortProvider::deliver (const Pending& pending)
{
    juce::ReferenceCountedArray<InputState> inputs;

    {
        const juce::ScopedLock sl (portsLock);
        inputs = pending.port->inputs;
    }

    auto message = pending.message;
    // JUCE stamps incoming messages in seconds, so 2500 ms becomes 2.5.
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);

    for (auto* input : inputs)
    {
        const juce::ScopedLock sl (input->callbackLock);

        // Both flags are tested under callbackLock, which is what lets stop and detaching rely on
        // their wait. The source is null because no juce::MidiInput exists, so callbacks must
        // accept that.
        if (input->started && ! input->detached)
            input->callback.handleIncomingMidiMessage (nullptr, message);
    }
}
