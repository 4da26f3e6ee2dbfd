/*
 * Gathers MIDI from a bound input device and from the host, and works through both in passes on
 * its own thread. A device callback appends to a buffer under threadLock and wakes the thread,
 * while host events go through a FIFO that only a pass empties. A pass holds the write lock from
 * start to end: it drains the FIFO, sends device input through the thru routes and the comparator,
 * and clears what it used. Binding changes and refilling the comparator's tables take the same
 * lock, so they wait for a running pass.
 */
#include "Model/Matching/ZarvoPanelMIDIInputThread.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/Matching/ZarvoMidiInputPanel.h"

#include <cstring>
#include <utility>

namespace
{
// Reserved once in the constructor; clearing a juce::MidiBuffer keeps its storage, so ordinary
// passes add events without allocating. Larger input still fits, as the buffer then grows.
constexpr int reservedBufferBytes = 8192;
constexpr int idlePassIntervalMs = 500;

namespace Option
{
// Each option is a single bit, which getMidiOptionBool takes as its argument.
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

/** What precedes each host event's bytes in the FIFO. */
struct HostEventHeader
{
    // Tells takeHostInput how many bytes follow, since the FIFO itself knows no event boundaries.
    juce::int32 numBytes;
    // Already moved up by one by handleMIDIFromHost, so the reader uses it as it stands.
    juce::int32 samplePosition;
};

/** Copies bytes in or out of the one or two blocks of a FIFO's buffer that a prepareToWrite or
    prepareToRead handed out, continuing where the previous copy ended. */
class FifoBlocks
{
public:
    // The size of the second block isn't needed, because callers never copy more in total than
    // they prepared.
    FifoBlocks (juce::uint8* fifoData, int start1, int size1, int start2)
        : data (fifoData), firstStart (start1), firstSize (size1), secondStart (start2) {}

    void write (const void* source, int numBytes)   { copy (static_cast<const juce::uint8*> (source), nullptr, numBytes); }
    void read (void* destination, int numBytes)     { copy (nullptr, static_cast<juce::uint8*> (destination), numBytes); }
    int getPosition() const noexcept                { return position; }

private:
    // Exactly one of source and destination is non-null, and that decides the direction. With a
    // first block of 5 bytes, a copy of 8 puts 5 there and 3 at the start of the second block. A
    // following copy of 4 finds position 8, so inFirst is limited from -3 to 0 and the copy starts
    // at offset 8 - 5 = 3 of the second block.
    void copy (const juce::uint8* source, juce::uint8* destination, int numBytes)
    {
        const auto inFirst = juce::jlimit (0, numBytes, firstSize - position);
        const auto pieces = { std::pair<juce::uint8*, int> { data + firstStart + position, inFirst },
                              std::pair<juce::uint8*, int> { data + secondStart + (position + inFirst - firstSize), numBytes - inFirst } };
        int done = 0;

        for (const auto& [fifoBytes, size] : pieces)
        {
            if (size <= 0)
                continue;

            if (source != nullptr)
                std::memcpy (fifoBytes, source + done, (size_t) size);
            else
                std::memcpy (destination + done, fifoBytes, (size_t) size);

            done += size;
        }

        // Counts over both blocks, so takeHostInput can hand the total to finishedRead.
        position += numBytes;
    }

    juce::uint8* data;
    const int firstStart, firstSize, secondStart;
    int position = 0;
};
} // namespace

// The comparator keeps working with threadLock, so the lock must stay declared before it in the
// class: members are constructed in that order and destroyed in reverse.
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

// Leaving the device comes first, so it stops delivering to this object before the thread ends.
// The listener is removed without holding threadLock, as in openInputDevice and leaveInputDevice.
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
    // The exit flag is set before this wake-up, so the loop sees it at once instead of sleeping
    // through another interval.
    notify();
    waitForThreadToExit (-1);
}

void ZarvoPanelMIDIInputThread::run()
{
    // A notify that arrives while process() runs isn't lost: juce::Thread keeps it signalled, so
    // the next wait returns immediately and another pass follows.
    while (! threadShouldExit())
    {
        process();
        wait (idlePassIntervalMs);
    }

    ZarvoLog::logToGlobal ("ZarvoPanelMIDIInputThread::run stopping", LogWarn);
}

void ZarvoPanelMIDIInputThread::process()
{
    // Held for the whole pass, including the sends. Device callbacks therefore wait until the pass
    // ends, and what they add belongs to the next one.
    const juce::ScopedWriteLock lock (threadLock);
    takeHostInput();

    if (panel.getMidiOptionBool (Option::thruDeviceToDevice) && ! deviceInputBuffer.isEmpty())
        panel.sendMidi (deviceInputBuffer, 0.0);

    comparator.match (deviceInputBuffer);

    // The FIFO was drained above whatever this option says. With the option off the host events
    // are dropped at the end of the pass, so they can't pile up and be matched later.
    if (panel.getMidiOptionBool (Option::inputFromHostCompare) && ! hostInputBuffer.isEmpty())
        comparator.match (hostInputBuffer);

    if (panel.getMidiOptionBool (Option::thruDeviceToHost) && ! deviceInputBuffer.isEmpty())
    {
        // The host gets a copy built in thruBuffer, which leaves the device buffer as it was. It
        // is emptied after use so the next pass starts with nothing in it.
        copyMidiBufferToChannel (deviceInputBuffer, thruBuffer, panel.getMidiOptionValue (ChannelKind::outputHost),
                                 panel.getMidiOptionBool (Option::thruDeviceToHostChannelize));
        panel.addMidiBufferToOutputQueue (thruBuffer);
        thruBuffer.clear();
    }

    hostInputBuffer.clear();
    clearDeviceInput();
    partialSysExPieces.clearQuick();
}

void ZarvoPanelMIDIInputThread::takeHostInput()
{
    // Reading and zeroing in one atomic step means a drop counted at the same moment is reported
    // next time, not lost. Logging happens here so that the host's caller doesn't have to do it.
    if (const auto dropped = droppedHostEvents.exchange (0); dropped > 0)
        ZarvoLog::logToGlobal ("ZarvoPanelMIDIInputThread dropped " + juce::String (dropped)
                               + " host MIDI events: they came faster than the thread took them", LogWarn);

    // Each event went in whole, so what is ready holds whole events.
    const auto ready = hostFifo.getNumReady();
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    hostFifo.prepareToRead (ready, start1, size1, start2, size2);
    FifoBlocks blocks (hostFifoData.get(), start1, size1, start2);

    // Two 3-byte events take 2 * (8 + 3) = 22 bytes: the loop runs at positions 0 and 11 and stops
    // at 22, where no room for a header is left.
    while (ready - blocks.getPosition() >= (int) sizeof (HostEventHeader))
    {
        HostEventHeader header;
        blocks.read (&header, (int) sizeof (header));
        // An event may be split over the FIFO's two blocks, while addEvent needs it in one piece,
        // so it is joined in this scratch block first.
        hostEventBytes.ensureSize ((size_t) header.numBytes);
        blocks.read (hostEventBytes.getData(), header.numBytes);
        hostInputBuffer.addEvent (hostEventBytes.getData(), header.numBytes, header.samplePosition);
    }

    // Frees the space for the writer, so it must come after the bytes were copied out.
    hostFifo.finishedRead (blocks.getPosition());
}

// Buffer and counter are reset together, as the counter gives the positions of the events in the
// buffer. The caller holds threadLock.
void ZarvoPanelMIDIInputThread::clearDeviceInput()
{
    deviceInputBuffer.clear();
    numDeviceEvents = 0;
}

int ZarvoPanelMIDIInputThread::getListenerInputMidiChannel()
{
    return panel.getMidiOptionValue (ChannelKind::inputDevice);
}

// Single-byte messages, such as clock and active sensing, are dropped before the lock is taken
// when the option asks for it, so they neither wait for a pass nor start one.
void ZarvoPanelMIDIInputThread::handleMIDIFromDevice (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() <= 1 && panel.getMidiOptionBool (Option::realtimeIgnore))
        return;

    {
        const juce::ScopedWriteLock lock (threadLock);
        // Positions here are ordering numbers, not times. A controller, a note and another
        // controller get 0 + 2 = 2, 1 + 1 = 2 and 2 + 2 = 4. They never decrease, and addEvent
        // puts an event after others at the same position, so arrival order is kept.
        const auto closeToPrevious = message.isNoteOnOrOff() || message.isMidiClock();
        deviceInputBuffer.addEvent (message, numDeviceEvents + (closeToPrevious ? 1 : 2));
        ++numDeviceEvents;
    }

    // Sent after the lock is released; otherwise the woken thread would run straight into it.
    notify();
}

void ZarvoPanelMIDIInputThread::handleMIDIFromHost (const juce::MidiBuffer& buffer)
{
    {
        // Taken by callers of this function only, never by the thread.
        const juce::SpinLock::ScopedLockType oneWriter (hostWriteLock);

        for (const auto metadata : buffer)
        {
            if (metadata.samplePosition < 0)
                continue;

            // Moved up by one, so host positions in the buffer start at 1. Events with a negative
            // position were skipped above.
            const HostEventHeader header { metadata.numBytes, metadata.samplePosition + 1 };
            const auto size = (int) sizeof (header) + metadata.numBytes;

            // Only the event that doesn't fit is dropped; a shorter one after it may still go in.
            // juce::AbstractFifo keeps one byte free, so 32767 bytes are usable, which is 2978
            // events of 8 + 3 bytes.
            if (hostFifo.getFreeSpace() < size)
            {
                droppedHostEvents.fetch_add (1);
                continue;
            }

            int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
            hostFifo.prepareToWrite (size, start1, size1, start2, size2);
            FifoBlocks blocks (hostFifoData.get(), start1, size1, start2);
            blocks.write (&header, (int) sizeof (header));
            blocks.write (metadata.data, metadata.numBytes);
            // Publishes header and bytes in one step, so the reader never finds part of an event.
            hostFifo.finishedWrite (size);
        }
    }

    notify();
}

// A negative length gives an empty piece. The thread isn't woken, so a piece stays until a pass
// started by something else or by the interval.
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
        // The binding is swapped even when no device was found, so a failed open also ends
        // listening to the previous device.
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

// Leaves the binding and the listener registration alone, unlike leaveInputDevice, which drops
// both.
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

// The lock covers reading the weak reference only, not what the caller then does with the device.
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
    // Remembered so that a channel change during edit mode doesn't fill the tables again.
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

juce::String ZarvoPanelMIDIInputThread::dumpTables()
{
    const juce::ScopedReadLock lock (threadLock);
    return comparator.dumpTables();
}
