/*
 * Checks that a recursive lock stays with its thread until every entry has been matched by an
 * exit, and that it keeps other threads out until then. The first test counts one thread's levels
 * up and down and probes from outside after each step. The second lets four threads share plain
 * integers that nothing but the lock protects, so a failure of exclusion can show in the totals.
 */
#include <gtest/gtest.h>

#include "Foundation/ZarvoRecursiveLock.h"

#include <thread>
#include <vector>

namespace
{
// True when a thread other than the caller can take the lock now.
bool isFreeForAnotherThread (const ZarvoRecursiveLock& lock)
{
    // The probe needs a thread of its own, since the holder's tryEnter would succeed at any depth.
    // That thread also does the exit, and the join comes before the result is read.
    bool taken = false;
    std::thread other ([&]
    {
        taken = lock.tryEnter();

        if (taken)
            lock.exit();
    });
    other.join();
    return taken;
}
} // namespace

TEST (ZarvoRecursiveLock, TheHoldingThreadEntersAgainAndOnlyItsLastExitFreesTheLock)
{
    ZarvoRecursiveLock lock;
    EXPECT_TRUE (isFreeForAnotherThread (lock));

    lock.enter();
    EXPECT_TRUE (lock.tryEnter());
    lock.enter();
    EXPECT_FALSE (isFreeForAnotherThread (lock));

    {
        // One level let go inside three still holds the lock.
        const ZarvoRecursiveLock::ScopedUnlockType unlock (lock);
        EXPECT_FALSE (isFreeForAnotherThread (lock));
    }

    // The scoped unlock has restored its level, so the depth is three again and only the third
    // exit frees the lock.
    lock.exit();
    lock.exit();
    EXPECT_FALSE (isFreeForAnotherThread (lock));
    lock.exit();
    EXPECT_TRUE (isFreeForAnotherThread (lock));

    {
        const ZarvoRecursiveLock::ScopedLockType outer (lock);
        // At depth one the unlock frees the lock fully; it is destroyed before outer, so the lock
        // is taken again before outer's exit.
        const ZarvoRecursiveLock::ScopedUnlockType unlock (lock);
        EXPECT_TRUE (isFreeForAnotherThread (lock));
    }

    EXPECT_TRUE (isFreeForAnotherThread (lock));
}

TEST (ZarvoRecursiveLock, StressThreadsEnteringAtSeveralDepthsTakeTurns)
{
    ZarvoRecursiveLock lock;
    constexpr int numThreads = 4;
    constexpr int rounds = 20000;
    int total = 0;
    int inside = 0;
    int overlaps = 0;
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < rounds; ++i)
            {
                // This try may fail, so outer enters at depth one or two depending on timing.
                const ZarvoRecursiveLock::ScopedTryLockType tried (lock);
                const ZarvoRecursiveLock::ScopedLockType outer (lock);

                if (++inside != 1)
                    ++overlaps;

                {
                    const ZarvoRecursiveLock::ScopedLockType inner (lock);
                    // Both parities add one net per round (1 - 0 or 2 - 1), giving 4 * 20000 =
                    // 80000 if no update is lost.
                    total += (t + i) % 2 == 0 ? 1 : 2;
                    total -= (t + i) % 2 == 0 ? 0 : 1;
                }

                --inside;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (numThreads * rounds, total);
    EXPECT_EQ (0, overlaps);
    EXPECT_TRUE (isFreeForAnotherThread (lock));
}
