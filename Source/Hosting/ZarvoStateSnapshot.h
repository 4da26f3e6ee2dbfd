#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <map>

class ZarvoManager;

/** The instance's state as a host reads it from a thread of its own: the state chunk and the
    host parameter names, made on the message thread from the trees after each change and
    handed over under a lock that is held only to swap or copy them. A host call off the message
    thread reads them here, so it neither waits for the message thread nor reads a tree while
    the message thread edits it.

    Making the state of a large panel takes the message thread a good part of a second, so it
    is not made again after every change: once the changes have rested for a moment, and while
    they go on (a drag, a stream of MIDI) at most every second or five times as long as the
    last making took. A host reading from its own thread meanwhile gets the state as it was
    then; a host reading on the message thread gets the state made there and then. A chunk that the host set and the message thread has not yet
    restored is the state until it is: a host reading right after setting gets what it set.
*/
class ZarvoStateSnapshot final : private juce::ValueTree::Listener,
                                 private juce::Timer
{
public:
    /** Follows the changes of the manager's tree (the settings and every panel), which must
        outlive the snapshot. The snapshot is empty until the first refresh. */
    explicit ZarvoStateSnapshot (ZarvoManager& manager);

    ~ZarvoStateSnapshot() override;

    /** Makes the chunk and the names from the trees as they are now, leaving the trees unchanged.
        Message thread, or a thread holding the message manager's lock. */
    void refresh();

    /** Keeps a chunk just made from the trees on the message thread (empty for no state) and
        makes the names anew. Message thread, or a thread holding the message manager's lock. */
    void store (const juce::MemoryBlock& chunk);

    /** Keeps a chunk the host set, numbered by the caller in the order of setting, as the state
        until a restore of it or of a later one is done. Any thread. */
    void keepIncoming (const void* data, size_t size, juce::int64 number);

    /** Takes the state from the trees after a restore that applied every chunk up to the
        number, which then stop being the state. Message thread, or a thread holding the
        message manager's lock. */
    void restored (juce::int64 upToNumber);

    /** Copies the chunk the host set and is not yet restored into the block; false, leaving
        the block as it is, when there is none. Any thread. */
    bool copyIncomingTo (juce::MemoryBlock& destination) const;

    /** Copies the chunk the host set and is not yet restored, else the last chunk made, into
        the block; false, leaving the block as it is, when the state was empty. Any thread. */
    bool copyChunkTo (juce::MemoryBlock& destination) const;

    /** Gives the host name of the modulator that answered for the index at the last refresh;
        false when none did. Any thread. */
    bool getParameterName (int index, juce::String& name) const;

private:
    void timerCallback() override;
    void changed();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override  { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override             { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override      { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override              { changed(); }

    ZarvoManager& manager;
    juce::ValueTree managerTree;
    bool making = false;
    juce::uint32 firstChangeMs = 0, lastChangeMs = 0;
    double longestWaitMs = 1000.0;
    mutable juce::CriticalSection lock; // held only to swap or copy the members below
    juce::MemoryBlock chunk;
    std::map<int, juce::String> parameterNames;
    juce::MemoryBlock incoming;
    juce::int64 incomingNumber = 0;
    bool hasIncoming = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoStateSnapshot)
};
