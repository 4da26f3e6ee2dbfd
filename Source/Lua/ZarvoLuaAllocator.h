#pragma once

#include <cstddef>
#include <vector>

/** The memory of one Lua state. A state makes and frees many small blocks (strings, tables and
    their parts, closures, userdata), and it always says the size of the block it gives back, so
    small blocks come from free lists of a few fixed sizes, cut from large chunks, instead of from
    the C library's allocator; larger blocks go to the C library. A freed small block waits in its
    list for the same state, and every chunk is freed with the allocator, after the state is closed.
    Like the state itself, it is used by one thread at a time.
*/
class ZarvoLuaAllocator final
{
public:
    ZarvoLuaAllocator() = default;
    ~ZarvoLuaAllocator();

    /** The allocation function of a Lua state (lua_Alloc) whose user data is a ZarvoLuaAllocator:
        frees the block when newSize is 0, else gives a block of newSize bytes holding the first
        bytes of the old one; null when there is no memory, except for a block that shrinks. */
    static void* reallocate (void* allocator, void* block, size_t oldSize, size_t newSize) noexcept;

    /** The largest block that comes from the free lists. */
    static constexpr size_t largestSmallBlock = 512;

private:
    static constexpr size_t granularity = 16;
    static constexpr size_t numSizes = largestSmallBlock / granularity;
    static constexpr size_t chunkSize = 64 * 1024;

    struct FreeBlock
    {
        FreeBlock* next;
    };

    static size_t sizeIndex (size_t size) noexcept  { return (size - 1) / granularity; }

    void* resize (void* block, size_t oldSize, size_t newSize) noexcept;
    void* allocateSmall (size_t size) noexcept;
    void freeSmall (void* block, size_t size) noexcept;
    void* keepAsSmall (void* largeBlock) noexcept;

    FreeBlock* freeLists[numSizes] = {};
    char* nextFree = nullptr;
    char* chunkEnd = nullptr;
    std::vector<void*> chunks;

    ZarvoLuaAllocator (const ZarvoLuaAllocator&) = delete;
    ZarvoLuaAllocator& operator= (const ZarvoLuaAllocator&) = delete;
};
