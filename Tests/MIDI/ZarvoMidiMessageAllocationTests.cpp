/*
 * Checks the heap use of MIDI messages in two ways: the first test counts allocations while values
 * change, and the second compares the heap bytes in use before and after thousands of changes to
 * find blocks that were never freed.
 */
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoMidiMessageType.h"
#include "Support/AllocationCounter.h"
#include "Support/ZarvoMidiBenchmarkMessages.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>
#include <malloc.h>

using ZarvoTest::allocationsDuring;

namespace
{
/** The bytes of the C heap's blocks in use. */
long long bytesInUse()
{
   #if JUCE_WINDOWS
    long long total = 0;
    // The entry has to start zeroed, because a null position tells _heapwalk to begin with the
    // first block. Free blocks are visited too, so only used ones are added.
    _HEAPINFO entry {};
    while (_heapwalk (&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            total += (long long) entry._size;

    return total;
   #else
    return (long long) mallinfo2().uordblks;
   #endif
}
} // namespace

TEST (ZarvoMidiMessageAllocation, ValueChangesAllocateNothing)
{
    ZarvoTest::FakeMidiOwner owner;
    ZarvoTest::BenchmarkMessages messages (owner);
    ZarvoOwnedMidiMessage* all[] = { &messages.cc, &messages.nrpn, &messages.sysEx };

    // The pointer escapes, so the compiler may not leave the pair of calls out.
    static int* volatile counted = nullptr;
    EXPECT_EQ (allocationsDuring ([] { counted = new int (1); }), 1) << "the counter counts";
    delete counted;

    for (auto* m : all)
    {
        const auto before = m->getMidiMessageArray().size();
        EXPECT_EQ (allocationsDuring ([m]
        {
            // The values run from 0 to 7363, well past what one 7-bit data byte can hold.
            for (int v = 0; v < 200; ++v)
                m->setValue (v * 37);
        }), 0) << m->toString();
        EXPECT_EQ (m->getMidiMessageArray().size(), before);
    }

    // The byte after the value follows from it: 40, 00, 7f and 55 add up to 276, which leaves 20
    // modulo 128, and 128 - 20 is 6c.
    messages.sysEx.setValue (0x55);
    EXPECT_EQ (messages.sysEx.toString(), "f0 41 10 42 12 40 00 7f 55 6c f7");
    // 1000 is 7 * 128 + 104, sent as 07 and 68.
    messages.nrpn.setValue (1000);
    EXPECT_EQ (messages.nrpn.toString(), "b0 63 02 b0 62 2c b0 06 07 b0 26 68");
}

TEST (ZarvoMidiMessageAllocation, ValueAndNumberChangesOfALongChannelMessageFreeItsOldBytes)
{
    // Bytes that the framework keeps on the heap (more than eight), starting with a channel status.
    const juce::uint8 longController[] = { 0xb0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    // The message is destroyed on return, so bytes still in use afterwards were lost.
    const auto changeOnce = [&longController] (bool number)
    {
        ZarvoMidiMessage m;
        m.getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi, nullptr);
        m.addMidiMessage (juce::MidiMessage (longController, (int) sizeof (longController)));

        if (number)
            m.setNumber (9);
        else
            m.setValue (100);

        return m.toString();
    };

    for (const auto number : { false, true })
    {
        EXPECT_EQ (changeOnce (number), number ? "b0 09 02" : "b0 01 64");

        const auto before = bytesInUse();
        for (int i = 0; i < 4000; ++i)
            changeOnce (number);

        // 4000 lost blocks of 20 bytes would hold at least 80 KB.
        EXPECT_LT (bytesInUse() - before, 16 * 1024) << (number ? "number" : "value");
    }
}
