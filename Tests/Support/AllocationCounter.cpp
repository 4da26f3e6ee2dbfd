/*
 * Replaces the global new and delete of the whole program, so a test can count the allocations its
 * own thread makes between switching the count on and off. Switch and count are thread-local, so
 * other threads don't disturb the result.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
thread_local long allocationCount = 0;

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    // malloc may return null for zero bytes, but new must not, so one byte is requested.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace ZarvoTest
{
void setCountingAllocations (bool shouldCount) noexcept  { countingAllocations = shouldCount; }
long getAllocationCount() noexcept                       { return allocationCount; }
void resetAllocationCount() noexcept                     { allocationCount = 0; }
} // namespace ZarvoTest

void* operator new (std::size_t size)                       { return allocate (size); }
void* operator new[] (std::size_t size)                     { return allocate (size); }
void operator delete (void* p) noexcept                     { std::free (p); }
void operator delete[] (void* p) noexcept                   { std::free (p); }
void operator delete (void* p, std::size_t) noexcept        { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept      { std::free (p); }
