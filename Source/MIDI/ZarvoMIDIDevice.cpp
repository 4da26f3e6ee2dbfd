/*
 * Wraps one MIDI port: opening gets a port object from the manager's provider, outgoing MIDI
 * passes through scheduleLocked to that port, and incoming MIDI fans out to the listeners. Name,
 * type, identifier and open state live in deviceTree, where the getters read them. deviceLock
 * guards the port pointers, the schedule times and sendBuffer, and is not held while a port opens,
 * starts or stops. Sends on a closed device have no effect, and closing drops the listeners, so
 * they must be added again after reopening.
 */
#include "MIDI/ZarvoMIDIDevice.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"

namespace
{
// Turns sample positions into time, both for the port and in scheduleLocked: position 441 leaves
// 10 ms after the start of its buffer.
constexpr double sendSampleRate = 44100.0;
constexpr int sendBufferBytes = 8192;
} // namespace

ZarvoMIDIDevice::ZarvoMIDIDevice (ZarvoMIDIDeviceManager& manager, int index, const juce::String& name,
                                  const juce::String& identifier, bool isInput)
    : deviceManager (manager),
      deviceTree (Ids::midiDev),
      portName (name),
      sendLogName (name + "[JUCE]")
{
    deviceTree.setProperty (Ids::midiDevState, false, nullptr);
    deviceTree.setProperty (Ids::name, name, nullptr);
    deviceTree.setProperty (Ids::midiDevId, identifier, nullptr);
    deviceTree.setProperty (Ids::midiDevIndex, index, nullptr);
    deviceTree.setProperty (Ids::midiDevType, isInput, nullptr);

    sendBuffer.ensureSize (sendBufferBytes);
    // Joins the manager's tree last, so listeners of that tree see a child with all its properties
    // set.
    deviceManager.getManagerTree().appendChild (deviceTree, nullptr);
}

// The tree leaves the manager before closeDevice writes midiDevState, so listeners of the
// manager's tree see the removal but not that last change.
ZarvoMIDIDevice::~ZarvoMIDIDevice()
{
    deviceListeners.clear();
    deviceManager.getManagerTree().removeChild (deviceTree, nullptr);
    closeDevice();
}

bool ZarvoMIDIDevice::getType() const
{
    return deviceTree[Ids::midiDevType];
}

bool ZarvoMIDIDevice::getState() const
{
    return deviceTree[Ids::midiDevState];
}

juce::String ZarvoMIDIDevice::getName() const
{
    return deviceTree[Ids::name].toString();
}

juce::String ZarvoMIDIDevice::getIdentifier() const
{
    return deviceTree[Ids::midiDevId].toString();
}

bool ZarvoMIDIDevice::openDevice()
{
    const juce::ScopedLock opening (openLock);

    {
        const juce::ScopedLock sl (deviceLock);

        if (frameworkInput != nullptr || frameworkOutput != nullptr)
            return true;
    }

    // Ports open outside deviceLock: the framework may wait there for its MIDI thread, whose
    // deliveries can lead to sends that need deviceLock.
    auto& provider = deviceManager.getPortProvider();
    std::unique_ptr<ZarvoMidiPortProvider::Input> input;
    std::unique_ptr<ZarvoMidiPortProvider::Output> output;

    if (getType())
    {
        input = provider.openInput (getIdentifier(), *this);

        if (input != nullptr)
            input->start();
    }
    else
    {
        output = provider.openOutput (getIdentifier());

        if (output != nullptr)
            output->startBackgroundThread();
    }

    // Worked out before the moves below, which leave both local pointers null.
    const auto opened = input != nullptr || output != nullptr;

    {
        const juce::ScopedLock sl (deviceLock);
        frameworkInput = std::move (input);
        frameworkOutput = std::move (output);
    }

    if (! opened)
        ZarvoLog::logToGlobal ("ZarvoMIDIDevice::openDevice failed to open device " + getName().quoted(), LogError);

    deviceTree.setProperty (Ids::midiDevState, opened, nullptr);
    return opened;
}

// Taking the pointers under the lock makes later sends return at once in scheduleLocked, while the
// ports are stopped outside it and destroyed when the locals go out of scope.
void ZarvoMIDIDevice::closeDevice()
{
    std::unique_ptr<ZarvoMidiPortProvider::Input> input;
    std::unique_ptr<ZarvoMidiPortProvider::Output> output;

    {
        const juce::ScopedLock sl (deviceLock);
        input = std::move (frameworkInput);
        output = std::move (frameworkOutput);
    }

    // Stopping waits for a delivery or a send in progress, which may need deviceLock itself.
    if (input != nullptr)
        input->stop();

    if (output != nullptr)
        output->stopBackgroundThread();

    deviceListeners.clear();
    deviceTree.setProperty (Ids::midiDevState, false, nullptr);
}

// The caller must hold deviceLock. Offsets count from the previous send's start while that lies
// ahead: a first send at 1000 with offset 50 starts at 1050, a second at 1010 with offset 20
// starts at 1070. A third at 2000 with offset 20 would fall at 1090, in the past, so it counts
// from now and starts at 2020.
bool ZarvoMIDIDevice::scheduleLocked (const juce::MidiBuffer& buffer, double offsetMs)
{
    if (frameworkOutput == nullptr)
        return false;

    const auto now = (double) juce::Time::getMillisecondCounter();

    if (lastMessageSentTime == 0.0 || lastMessageSentTime + offsetMs < now)
        lastMessageSentTime = now;

    // A list starts no earlier than the last message already scheduled: lists sent together then
    // leave the port one after the other, where equal times keep the order of sending.
    const auto startMs = juce::jmax (lastMessageSentTime + offsetMs, lastScheduledMessageTime);
    frameworkOutput->sendBlockOfMessages (buffer, startMs, sendSampleRate);

    // With a start of 1050 and a last event at position 4410 this becomes 1150, and a next send
    // with offset 0 starts no earlier. An empty buffer has no last event and leaves the time
    // alone.
    if (! buffer.isEmpty())
        lastScheduledMessageTime = startMs + 1000.0 * buffer.getLastEventTime() / sendSampleRate;

    lastMessageSentTime += offsetMs;
    return true;
}

void ZarvoMIDIDevice::sendMidiMessage (const juce::MidiMessage& message, double offsetMs)
{
    {
        const juce::ScopedLock sl (deviceLock);

        sendBuffer.clear();
        sendBuffer.addEvent (message, 1);

        if (! scheduleLocked (sendBuffer, offsetMs))
            return;
    }

    if (auto* log = ZarvoLog::globalLog.load())
        log->logMidiMessage (sendLogName, message, -1.0, LogMidiOut);
}

void ZarvoMIDIDevice::sendMidiBuffer (const juce::MidiBuffer& buffer, double offsetMs)
{
    {
        const juce::ScopedLock sl (deviceLock);

        if (! scheduleLocked (buffer, offsetMs))
            return;
    }

    if (auto* log = ZarvoLog::globalLog.load())
        log->logMidiBuffer (sendLogName, buffer, LogMidiOut);
}

void ZarvoMIDIDevice::addListener (Listener* listener)
{
    deviceListeners.add (listener);
}

void ZarvoMIDIDevice::removeListener (Listener* listener)
{
    deviceListeners.remove (listener);
}

// copyPropertiesFrom also removes properties the given tree lacks, so that tree must carry the
// name, identifier and type the getters read. No port is opened or closed here.
void ZarvoMIDIDevice::restoreState (const juce::ValueTree& tree)
{
    deviceTree.copyPropertiesFrom (tree, nullptr);
}

ZarvoMidiPortProvider::Input* ZarvoMIDIDevice::getFrameworkInput() const
{
    const juce::ScopedLock sl (deviceLock);
    return frameworkInput.get();
}

void ZarvoMIDIDevice::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (auto* log = ZarvoLog::globalLog.load())
        log->logMidiMessage (portName, message, -1.0, LogMidiIn);

    // System messages, SysEx among them, have channel 0 and go to every listener.
    const auto channel = message.getChannel();

    deviceListeners.call ([&message, channel] (Listener& l)
    {
        // A message on channel 3 reaches listeners that want 3 or 0 and skips one that wants 5.
        if (channel != 0)
            if (const auto wanted = l.getListenerInputMidiChannel(); wanted != channel && wanted != 0)
                return;

        l.handleMIDIFromDevice (message);
    });
}

// No channel filter applies here, and listeners get the caller's pointer, not a copy of the bytes.
void ZarvoMIDIDevice::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int numBytes,
                                                 double timestamp)
{
    deviceListeners.call ([=] (Listener& l) { l.handlePartialMIDIFromDevice (data, numBytes, timestamp); });
}

void ZarvoMIDIDevice::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoMIDIDevice> ("ZarvoMIDIDevice")
            .def ("openDevice", &ZarvoMIDIDevice::openDevice)
            .def ("closeDevice", &ZarvoMIDIDevice::closeDevice)
            .def ("sendMidiMessage", &ZarvoMIDIDevice::sendMidiMessage)
            .def ("sendMidiBuffer", &ZarvoMIDIDevice::sendMidiBuffer)
            .def ("getName", &ZarvoMIDIDevice::getName)
            .def ("getState", &ZarvoMIDIDevice::getState)
            .def ("getType", &ZarvoMIDIDevice::getType)
    ];
}
