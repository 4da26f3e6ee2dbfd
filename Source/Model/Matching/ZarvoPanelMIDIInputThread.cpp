#include "Model/Matching/ZarvoPanelMIDIInputThread.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"

namespace
{
constexpr int reservedBufferBytes = 8192;
constexpr int idlePassIntervalMs = 500;

namespace Option
{
constexpr int inputFromHostCompare = 4;
constexpr int thruDeviceToDevice = 256;
constexpr int thruDeviceToHost = 1024;
constexpr int thruDeviceToHostChannelize = 2048;
constexpr int realtimeIgnore = 4096;
} // namespace Option

namespace ChannelKind
{
constexpr int inputDevice = 0;
constexpr int outputDevice = 1;
constexpr int outputHost = 3;
} // namespace ChannelKind
} // namespace

ZarvoPanelMIDIInputThread::ZarvoPanelMIDIInputThread (ZarvoMidiInputPanel& ownerPanel, int inputSource)
    : juce::Thread ("PANEL MIDI INPUT THREAD"),
      panel (ownerPanel),
      source (inputSource),
      comparator (ownerPanel, inputSource, threadLock)
{
    deviceInputBuffer.ensureSize (reservedBufferBytes);
    hostInputBuffer.ensureSize (reservedBufferBytes);
    thruBuffer.ensureSize (reservedBufferBytes);
}

ZarvoPanelMIDIInputThread::~ZarvoPanelMIDIInputThread()
{
    if (auto* device = boundDevice.get())
        device->removeListener (this);

    {
        const juce::ScopedWriteLock lock (threadLock);
        boundDevice = nullptr;
    }

    // A pass is bounded and the loop wakes on notify, so waiting without a limit never hangs and
    // nothing the thread uses is deleted while it runs.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void ZarvoPanelMIDIInputThread::run()
{
    while (! threadShouldExit())
    {
        process();
        wait (idlePassIntervalMs);
    }

    ZarvoLog::logToGlobal ("ZarvoPanelMIDIInputThread::run stopping", LogWarn);
}

void ZarvoPanelMIDIInputThread::process()
{
    const juce::ScopedWriteLock lock (threadLock);

    if (panel.getMidiOptionBool (Option::thruDeviceToDevice) && ! deviceInputBuffer.isEmpty())
        panel.sendMidi (deviceInputBuffer, 0.0);

    comparator.match (deviceInputBuffer);

    if (panel.getMidiOptionBool (Option::inputFromHostCompare) && ! hostInputBuffer.isEmpty())
        comparator.match (hostInputBuffer);

    if (panel.getMidiOptionBool (Option::thruDeviceToHost) && ! deviceInputBuffer.isEmpty())
    {
        copyMidiBufferToChannel (deviceInputBuffer, thruBuffer, panel.getMidiOptionValue (ChannelKind::outputHost),
                                 panel.getMidiOptionBool (Option::thruDeviceToHostChannelize));
        panel.addMidiBufferToOutputQueue (thruBuffer);
        thruBuffer.clear();
    }

    hostInputBuffer.clear();
    clearDeviceInput();
    partialSysExPieces.clearQuick();
}

void ZarvoPanelMIDIInputThread::clearDeviceInput()
{
    deviceInputBuffer.clear();
    numDeviceEvents = 0;
}

int ZarvoPanelMIDIInputThread::getListenerInputMidiChannel()
{
    return panel.getMidiOptionValue (ChannelKind::inputDevice);
}

void ZarvoPanelMIDIInputThread::handleMIDIFromDevice (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() <= 1 && panel.getMidiOptionBool (Option::realtimeIgnore))
        return;

    {
        const juce::ScopedWriteLock lock (threadLock);
        const auto closeToPrevious = message.isNoteOnOrOff() || message.isMidiClock();
        deviceInputBuffer.addEvent (message, numDeviceEvents + (closeToPrevious ? 1 : 2));
        ++numDeviceEvents;
    }

    notify();
}

void ZarvoPanelMIDIInputThread::handleMIDIFromHost (const juce::MidiBuffer& buffer)
{
    {
        const juce::ScopedWriteLock lock (threadLock);

        for (const auto metadata : buffer)
            if (metadata.samplePosition >= 0)
                hostInputBuffer.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition + 1);
    }

    notify();
}

void ZarvoPanelMIDIInputThread::handlePartialMIDIFromDevice (const juce::uint8* data, int numBytes, double)
{
    const juce::ScopedWriteLock lock (threadLock);
    partialSysExPieces.add (juce::MemoryBlock (data, (size_t) juce::jmax (0, numBytes)));
}

bool ZarvoPanelMIDIInputThread::openInputDevice (const juce::String& deviceName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* manager = panel.getMidiDeviceManager();
    auto* device = manager != nullptr ? manager->getDeviceByName (deviceName, ZarvoMIDIDeviceType::inputDevice, true)
                                      : nullptr;
    ZarvoMIDIDevice* previous = nullptr;

    {
        const juce::ScopedWriteLock lock (threadLock);
        previous = boundDevice.get();
        boundDevice = device;
    }

    if (previous != nullptr && previous != device)
        previous->removeListener (this);

    if (device != nullptr)
        device->addListener (this);

    return device != nullptr;
}

void ZarvoPanelMIDIInputThread::closeInputDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto* device = getInputDevice())
        device->closeDevice();
}

void ZarvoPanelMIDIInputThread::leaveInputDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ZarvoMIDIDevice* previous = nullptr;

    {
        const juce::ScopedWriteLock lock (threadLock);
        previous = boundDevice.get();
        boundDevice = nullptr;
    }

    if (previous != nullptr)
        previous->removeListener (this);
}

ZarvoMIDIDevice* ZarvoPanelMIDIInputThread::getInputDevice() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedWriteLock lock (threadLock);
    return boundDevice.get();
}

void ZarvoPanelMIDIInputThread::panelEditModeChanged (bool shouldBeInEditMode)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedWriteLock lock (threadLock);
    editMode = shouldBeInEditMode;
    comparator.clear (editMode);
}

void ZarvoPanelMIDIInputThread::midiOptionChanged (int)
{
}

void ZarvoPanelMIDIInputThread::midiChannelChanged (int channelKind)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (channelKind != ChannelKind::outputDevice)
        return;

    // In edit mode the tables stay empty.
    const juce::ScopedWriteLock lock (threadLock);
    comparator.clear (editMode);
}
