#include "Support/ZarvoMidiBenchmarkMessages.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Counts the allocations of the calling thread while counting is on; replaces the program's operator new.
namespace
{
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

template <typename Function>
int allocationsDuring (Function&& function)
{
    allocationCount = 0;
    countingAllocations = true;
    function();
    countingAllocations = false;
    return allocationCount;
}
} // namespace

void* operator new (std::size_t size)                       { return allocate (size); }
void* operator new[] (std::size_t size)                     { return allocate (size); }
void operator delete (void* p) noexcept                     { std::free (p); }
void operator delete[] (void* p) noexcept                   { std::free (p); }
void operator delete (void* p, std::size_t) noexcept        { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept      { std::free (p); }

TEST (ZarvoMidiMessageAllocation, ValueChangesAllocateNothing)
{
    ZarvoTest::FakeMidiOwner owner;
    ZarvoTest::BenchmarkMessages messages (owner);
    ZarvoOwnedMidiMessage* all[] = { &messages.cc, &messages.nrpn, &messages.sysEx };

    EXPECT_EQ (allocationsDuring ([] { delete new int (1); }), 1) << "the counter counts";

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
