#pragma once

#include "MIDI/ZarvoMIDIDevice.h"
#include "Model/Matching/ZarvoMidiInputComparator.h"
#include "Model/Matching/ZarvoPanelMidiProcessor.h"

#include <atomic>

class ZarvoMidiInputPanel;

/** One of a panel's two "PANEL MIDI INPUT THREAD"s: it listens to one input device (and, for the
    input-device source, takes the host's MIDI), collects what arrives, and in passes of its own
    sends it through the thru routes and the input matching, which hands it on to the panel.

    Collecting device MIDI, passes, binding changes and table changes are serialised by
    `threadLock`; the host's MIDI arrives through a FIFO that each pass drains, so the audio thread
    never waits for a pass. The thread never changes a device's listener list while holding the
    lock. Deleting the thread stops it first.
*/
class ZarvoPanelMIDIInputThread final : public juce::Thread,
                                        public ZarvoMIDIDevice::Listener,
                                        public ZarvoPanelMidiProcessor
{
public:
    /** Makes the thread of a ZarvoMIDIDeviceType source (1 input, 2 controller); it is not started. */
    ZarvoPanelMIDIInputThread (ZarvoMidiInputPanel& panel, int source);

    /** Leaves the bound device, then stops the thread and waits until it has ended. */
    ~ZarvoPanelMIDIInputThread() override;

    /** Runs a pass after every delivery, and every 500 ms without one, until asked to exit. */
    void run() override;

    /** Returns the panel's input-device channel, which both threads listen to. */
    int getListenerInputMidiChannel() override;

    /** Collects a message from the device and wakes the thread. */
    void handleMIDIFromDevice (const juce::MidiMessage& message) override;

    /** Hands the host's MIDI to the thread through a lock-free FIFO and wakes the thread; it
        waits for no lock the thread holds, so the audio thread may call it. Events that do not
        fit in the FIFO are dropped (and logged by the thread). One caller at a time. */
    void handleMIDIFromHost (const juce::MidiBuffer& buffer) override;

    /** Keeps a copy of a piece of an unfinished SysEx message until the next pass. */
    void handlePartialMIDIFromDevice (const juce::uint8* data, int numBytes, double timestamp) override;

    /** Binds the thread to the input device of that name, opening it; false when there is none. Message thread. */
    bool openInputDevice (const juce::String& deviceName);

    /** Closes the bound device, which then delivers nothing. Message thread. */
    void closeInputDevice();

    /** Stops listening to the bound device without closing it, for a device others still use. Message thread. */
    void leaveInputDevice();

    /** Returns the bound device, or null when there is none or the device manager deleted it. Message thread. */
    ZarvoMIDIDevice* getInputDevice() const;

    /** Empties the matching tables, and fills them again when edit mode ends. Message thread. */
    void panelEditModeChanged (bool editMode);

    /** Returns the text of the matching tables, read under the thread's lock. */
    juce::String dumpTables();

    /** Returns the thread's input matching. */
    ZarvoMidiInputComparator& getInputComparator() noexcept  { return comparator; }

    /** Does nothing: the thread reads the routing options when it uses them. */
    void midiOptionChanged (int optionBit) override;

    /** Files the modulators again after the output-device channel (kind 1) changed. Message thread. */
    void midiChannelChanged (int channelKind) override;

    /** Returns the source, 1 or 2. */
    int getSource() const noexcept  { return source; }

private:
    void process();
    void clearDeviceInput();
    void takeHostInput();

    /** How many bytes of host MIDI (with 8 bytes of header per event) wait for the thread at most. */
    static constexpr int hostFifoBytes = 32768;

    juce::AbstractFifo hostFifo { hostFifoBytes };
    juce::HeapBlock<juce::uint8> hostFifoData { (size_t) hostFifoBytes };
    juce::SpinLock hostWriteLock;
    std::atomic<int> droppedHostEvents { 0 };
    juce::MemoryBlock hostEventBytes;
    juce::MidiBuffer deviceInputBuffer;
    juce::MidiBuffer hostInputBuffer;
    juce::MidiBuffer thruBuffer;
    juce::Array<juce::MemoryBlock> partialSysExPieces;
    juce::ReadWriteLock threadLock;
    ZarvoMidiInputPanel& panel;
    juce::WeakReference<ZarvoMIDIDevice> boundDevice;
    const int source;
    ZarvoMidiInputComparator comparator;
    int numDeviceEvents = 0;
    bool editMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelMIDIInputThread)
};
