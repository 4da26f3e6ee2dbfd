/*
 * Times the step from a new value to finished message bytes for a controller, an NRPN list and a
 * SysEx. Each benchmark builds its own owner and messages and passes one message with its wire
 * length to a shared loop.
 */
#include "Support/ZarvoMidiBenchmarkMessages.h"
#include "Support/ZarvoMidiTestDoubles.h"

#include <benchmark/benchmark.h>

// Value to bytes for the messages a panel sends most; wire time on a 31250-baud cable is 320 us per byte.
namespace
{
void setValueAndTouchBytes (benchmark::State& state, ZarvoOwnedMidiMessage& message, int wireBytes)
{
    int value = 0;

    for (auto _ : state)
    {
        message.setValue (value);
        // An odd step passes through all 16384 values before one repeats; the mask wraps 16354 +
        // 37 = 16391 to 7.
        value = (value + 37) & 0x3fff;

        for (const auto& item : message.getMidiMessageArray())
            benchmark::DoNotOptimize (item.message.getRawData()[item.message.getRawDataSize() - 1]);
    }

    // Constant per benchmark, for comparison with the measured time: 3 bytes give 960 us.
    state.counters["wire_us"] = wireBytes * 320.0;
}

void valueToBytesCC (benchmark::State& state)
{
    ZarvoTest::FakeMidiOwner owner;
    ZarvoTest::BenchmarkMessages messages (owner);
    setValueAndTouchBytes (state, messages.cc, 3);
}

void valueToBytesNrpnList (benchmark::State& state)
{
    ZarvoTest::FakeMidiOwner owner;
    ZarvoTest::BenchmarkMessages messages (owner);
    setValueAndTouchBytes (state, messages.nrpn, 12);
}

void valueToBytesRolandSysEx (benchmark::State& state)
{
    ZarvoTest::FakeMidiOwner owner;
    ZarvoTest::BenchmarkMessages messages (owner);
    setValueAndTouchBytes (state, messages.sysEx, 11);
}
} // namespace

BENCHMARK (valueToBytesCC);
BENCHMARK (valueToBytesNrpnList);
BENCHMARK (valueToBytesRolandSysEx);
