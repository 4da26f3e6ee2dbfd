#pragma once

namespace ZarvoTest
{
/** Switches the count of the calling thread's allocations on or off. The support file that
    defines it replaces the program's operator new, so a program compiles it once. */
void setCountingAllocations (bool shouldCount) noexcept;

/** The allocations the calling thread made while counting was on, since the last reset. */
long getAllocationCount() noexcept;

void resetAllocationCount() noexcept;

/** Returns how many allocations the calling thread makes while running the function. */
template <typename Function>
long allocationsDuring (Function&& function)
{
    resetAllocationCount();
    setCountingAllocations (true);
    function();
    setCountingAllocations (false);
    return getAllocationCount();
}
} // namespace ZarvoTest
