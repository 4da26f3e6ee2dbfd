#include "Support/AllocationCounter.h"
#include "Support/ZarvoMidiBenchmarkMessages.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

using ZarvoTest::allocationsDuring;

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
            for (int v = 0; v < 200; ++v)
                m->setValue (v * 37);
        }), 0) << m->toString();
        EXPECT_EQ (m->getMidiMessageArray().size(), before);
    }

    messages.sysEx.setValue (0x55);
    EXPECT_EQ (messages.sysEx.toString(), "f0 41 10 42 12 40 00 7f 55 6c f7");
    messages.nrpn.setValue (1000);
    EXPECT_EQ (messages.nrpn.toString(), "b0 63 02 b0 62 2c b0 06 07 b0 26 68");
}
