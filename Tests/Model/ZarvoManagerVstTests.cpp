#include "Model/ZarvoManagerVst.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace ZarvoTest;

TEST (ZarvoManagerVstStress, HostThreadsReadTheMapWhileTheMessageThreadRemapsIt)
{
    constexpr int numModulators = 32;

    HeadlessManager manager;
    PanelTreeBuilder builder;

    for (int i = 0; i < numModulators; ++i)
        builder.ccModulator ("cc" + juce::String (i), i, 0);

    auto* panel = manager->addPanel (builder.tree, true);
    ASSERT_EQ (panel->getNumModulators(), numModulators);

    std::unordered_set<const ZarvoModulator*> known;
    for (int i = 0; i < numModulators; ++i)
        known.insert (panel->getModulatorByIndex (i));

    auto& map = *manager->getManagerVst();
    std::atomic<bool> running { true };
    std::atomic<int> strangers { 0 }, badLargest { 0 };
    std::vector<std::thread> hosts;

    for (int t = 0; t < 3; ++t)
    {
        hosts.emplace_back ([&]
        {
            while (running)
            {
                for (int index = 0; index < numModulators * 4; ++index)
                    if (auto* modulator = map.get (index); modulator != nullptr && known.count (modulator) == 0)
                        ++strangers;

                if (const auto largest = map.getLargestIndex(); largest < 0 || largest >= numModulators * 4)
                    ++badLargest;
            }
        });
    }

    // The message thread moves modulators to new indexes, drops them and maps them back.
    for (int round = 0; round < 300; ++round)
    {
        for (int i = 0; i < numModulators; ++i)
        {
            auto& modulator = *panel->getModulatorByIndex (i);

            if ((round + i) % 3 == 0)
                map.remove (modulator);
            else
                map.set (modulator, (i * 7 + round) % (numModulators * 4));
        }
    }

    running = false;

    for (auto& host : hosts)
        host.join();

    EXPECT_EQ (strangers.load(), 0);
    EXPECT_EQ (badLargest.load(), 0);

    for (int i = 0; i < numModulators; ++i)
        map.set (*panel->getModulatorByIndex (i), i);

    for (int i = 0; i < numModulators; ++i)
        EXPECT_EQ (map.get (i), panel->getModulatorByIndex (i));

    EXPECT_EQ (map.getNextFreeIndex(), numModulators);
}
