/*
 * Checks a map from integer indexes to modulators, first under concurrent reads and then step by
 * step on a single thread. In the first test three threads look indexes up while the test's own
 * thread maps, moves and removes the same modulators; the readers only count wrong results, which
 * are compared after they have been joined. The second test applies a table of changes to one map,
 * so a step starts from the state the previous step left and the rows can't be reordered. Both
 * tests take their modulators from a panel held by a headless manager.
 */
#include "Model/ZarvoManagerVst.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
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

    // Filled before the threads start and only read afterwards, so they can search it without a
    // lock. A pointer that isn't in it can't be one of the panel's modulators.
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
                // Indexes 0 to 127 cover the whole range the writer uses. Null is a valid answer
                // here, because a modulator may be dropped or moved between two lookups.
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

            // In round 1 modulator 2 is removed, since (1 + 2) % 3 is 0; in round 2 it goes to (14
            // + 2) % 128 = 16. Within a round no two modulators get the same index, because the
            // multiples of 7 from 0 to 217 stay distinct modulo 128.
            if ((round + i) % 3 == 0)
                map.remove (modulator);
            else
                map.set (modulator, (i * 7 + round) % (numModulators * 4));
        }
    }

    // The readers loop until this is cleared, so it has to come before the joins. No fatal
    // assertion stands between starting and joining, as destroying a thread that is still joinable
    // ends the process.
    running = false;

    for (auto& host : hosts)
        host.join();

    EXPECT_EQ (strangers.load(), 0);
    EXPECT_EQ (badLargest.load(), 0);

    // Gives the map a known, dense state whatever the last round left: modulator i at index i,
    // with 31 as the largest index and 32 as the next free one.
    for (int i = 0; i < numModulators; ++i)
        map.set (*panel->getModulatorByIndex (i), i);

    for (int i = 0; i < numModulators; ++i)
        EXPECT_EQ (map.get (i), panel->getModulatorByIndex (i));

    EXPECT_EQ (map.getNextFreeIndex(), numModulators);
}

TEST (ZarvoManagerVst, ModulatorsSharingAnIndexKeepTheOrderTheyWereMappedIn)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().ccModulator ("A", 1, 0).ccModulator ("B", 2, 0)
                                                       .ccModulator ("C", 3, 0).tree, true);
    ZarvoModulator* modulators[] = { panel->getModulatorByName ("A"), panel->getModulatorByName ("B"),
                                     panel->getModulatorByName ("C") };
    auto& [a, b, c] = modulators;
    // With the export flag cleared, the later attempt to map C at 9 has to leave it unmapped.
    c->setProperty (Ids::modulatorVstExported, false, false);

    struct Step
    {
        const char* what;
        std::function<void (ZarvoManagerVst&)> change;
        // Pairs of an index and the modulator expected there, with null for an index that has
        // none.
        std::vector<std::pair<int, ZarvoModulator*>> lookups;
        int largest, nextFree;
        std::vector<bool> mapped;   // a, b, c
        juce::StringArray entries;  // the dump's lines between its headings
    };

    // The modulator mapped first at an index answers for it, and the others wait behind it.
    // Mapping B at 5 again moves it behind A without a second entry. An index of -1 leaves a
    // mapped modulator where it is, but an unmapped one is stored there.
    const std::vector<Step> steps {
        { "empty", [] (ZarvoManagerVst&) {}, { { 0, nullptr }, { 3, nullptr } }, 0, 0, { false, false, false }, {} },
        { "A then B at 3", [&] (ZarvoManagerVst& map) { map.set (*a, 3); map.set (*b, 3); },
          { { 3, a } }, 3, 4, { true, true, false }, { "[3]: A", "[3]: B" } },
        { "A removed", [&] (ZarvoManagerVst& map) { map.remove (*a); },
          { { 3, b } }, 3, 4, { false, true, false }, { "[3]: B" } },
        { "A back at 3 after B", [&] (ZarvoManagerVst& map) { map.set (*a, 3); },
          { { 3, b } }, 3, 4, { true, true, false }, { "[3]: B", "[3]: A" } },
        { "B removed", [&] (ZarvoManagerVst& map) { map.remove (*b); },
          { { 3, a } }, 3, 4, { true, false, false }, { "[3]: A" } },
        { "A moved to 7", [&] (ZarvoManagerVst& map) { map.set (*a, 7); },
          { { 3, nullptr }, { 7, a } }, 7, 8, { true, false, false }, { "[7]: A" } },
        { "B at 5 twice", [&] (ZarvoManagerVst& map) { map.set (*b, 5); map.set (*b, 5); },
          { { 5, b }, { 7, a } }, 7, 8, { true, true, false }, { "[5]: B", "[7]: A" } },
        { "A at 5, then B at 5 again goes after it", [&] (ZarvoManagerVst& map) { map.set (*a, 5); map.set (*b, 5); },
          { { 5, a }, { 7, nullptr } }, 5, 6, { true, true, false }, { "[5]: A", "[5]: B" } },
        { "A back at 7", [&] (ZarvoManagerVst& map) { map.set (*a, 7); },
          { { 5, b }, { 7, a } }, 7, 8, { true, true, false }, { "[5]: B", "[7]: A" } },
        { "a mapped one at -1 and an unexported one", [&] (ZarvoManagerVst& map) { map.set (*b, -1); map.set (*c, 9); },
          { { -1, nullptr }, { 5, b }, { 9, nullptr } }, 7, 8, { true, true, false }, { "[5]: B", "[7]: A" } },
        { "an unmapped one at -1 sorts first", [&] (ZarvoManagerVst& map) { map.remove (*b); map.set (*b, -1); },
          { { -1, b } }, 7, 8, { true, true, false }, { "[-1]: B", "[7]: A" } },
        { "A removed, then B", [&] (ZarvoManagerVst& map) { map.remove (*a); map.remove (*b); map.remove (*b); },
          { { -1, nullptr }, { 7, nullptr } }, 0, 0, { false, false, false }, {} },
    };

    ZarvoManagerVst map;

    for (const auto& step : steps)
    {
        step.change (map);

        for (auto& [index, expected] : step.lookups)
            EXPECT_EQ (map.get (index), expected) << step.what << ", index " << index;

        EXPECT_EQ (map.getLargestIndex(), step.largest) << step.what;
        EXPECT_EQ (map.getNextFreeIndex(), step.nextFree) << step.what;

        for (size_t i = 0; i < step.mapped.size(); ++i)
            EXPECT_EQ (map.isMapped (*modulators[i]), step.mapped[i]) << step.what << ", " << modulators[i]->getName();

        // The same heading opens and closes the list, and the largest index stands before the
        // closing one. Two entries therefore give a dump of six lines.
        juce::StringArray dump;
        dump.add ("ZarvoManagerVst::dumpDebugData");
        dump.add ("---------- modulators by vst indexes ----------");
        dump.addArray (step.entries);
        dump.add ("\t largest index " + juce::String (step.largest));
        dump.add ("---------- modulators by vst indexes ----------");
        EXPECT_EQ (map.getDebugData(), dump) << step.what;
    }

    // The dump goes to the log in debug builds only.
    manager.capture.getRecords();
    const auto before = manager.capture.getTexts (LogDebug).size();
    map.set (*a, 2);
    map.dumpDebugData();
    const auto logged = manager.capture.getTexts (LogDebug);

   #if JUCE_DEBUG
    // The last step emptied the map, so only A is listed: two heading lines, one entry, the
    // largest index and the closing heading make five. The entry is the third of them, at before +
    // 2.
    ASSERT_EQ (logged.size(), before + 5);
    EXPECT_EQ (logged[before + 2], "[2]: A");
   #else
    EXPECT_EQ (logged.size(), before);
   #endif
}
