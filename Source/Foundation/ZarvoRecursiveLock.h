#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <mutex>
#include <thread>

/** A recursive lock that the thread holding it enters again without an atomic operation, and
    whose first entry is one uncontended mutex operation: the lock of a panel's Lua, which every
    call into Lua takes, often inside an entry of its own. Used as the framework's CriticalSection
    is, through its scoped lockers (which take it as const, as they take that one). Unlike that
    one on Linux, it does not raise the priority of the thread holding it while a thread of a
    higher priority waits for it.
*/
class ZarvoRecursiveLock final
{
public:
    ZarvoRecursiveLock() = default;

    /** Takes the lock, waiting while another thread holds it. */
    void enter() const noexcept
    {
        const auto self = std::this_thread::get_id();

        if (isHeldBy (self))
        {
            ++depth;
            return;
        }

        mutex.lock();
        takeFor (self);
    }

    /** Takes the lock unless another thread holds it; true when taken. */
    bool tryEnter() const noexcept
    {
        const auto self = std::this_thread::get_id();

        if (isHeldBy (self))
        {
            ++depth;
            return true;
        }

        if (! mutex.try_lock())
            return false;

        takeFor (self);
        return true;
    }

    /** Leaves one entry of the thread holding the lock; the last one frees it. */
    void exit() const noexcept
    {
        jassert (isHeldBy (std::this_thread::get_id()));

        if (--depth > 0)
            return;

        owner.store (std::thread::id(), std::memory_order_relaxed);
        mutex.unlock();
    }

    using ScopedLockType = juce::GenericScopedLock<ZarvoRecursiveLock>;
    using ScopedUnlockType = juce::GenericScopedUnlock<ZarvoRecursiveLock>;
    using ScopedTryLockType = juce::GenericScopedTryLock<ZarvoRecursiveLock>;

private:
    // Only the thread holding the mutex writes the owner, and it clears it before it lets go:
    // so a thread reads its own id there exactly while it holds the lock.
    bool isHeldBy (std::thread::id thread) const noexcept  { return owner.load (std::memory_order_relaxed) == thread; }

    void takeFor (std::thread::id self) const noexcept
    {
        owner.store (self, std::memory_order_relaxed);
        depth = 1;
    }

    mutable std::mutex mutex;
    mutable std::atomic<std::thread::id> owner {};
    mutable int depth = 0;

    JUCE_DECLARE_NON_COPYABLE (ZarvoRecursiveLock)
};
