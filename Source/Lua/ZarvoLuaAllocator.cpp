/*
 * Serves a Lua state's allocation calls by size: blocks of 1 to 512 bytes are cut from 64 KB
 * chunks and recycled through one free list per 16-byte step, and larger ones go to malloc,
 * realloc and free. Nothing is stored beside a block, so each call must pass the size last asked
 * for, since that alone tells where the block belongs.
 */
#include "Lua/ZarvoLuaAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ZarvoLuaAllocator::~ZarvoLuaAllocator()
{
    for (auto* chunk : chunks)
        std::free (chunk);
}

void* ZarvoLuaAllocator::reallocate (void* allocator, void* block, size_t oldSize, size_t newSize) noexcept
{
    return static_cast<ZarvoLuaAllocator*> (allocator)->resize (block, oldSize, newSize);
}

void* ZarvoLuaAllocator::resize (void* block, size_t oldSize, size_t newSize) noexcept
{
    // A state gives the size 0 with a null block.
    if (block == nullptr)
        oldSize = 0;

    const auto oldIsSmall = oldSize > 0 && oldSize <= largestSmallBlock;
    const auto newIsSmall = newSize > 0 && newSize <= largestSmallBlock;

    if (newSize == 0)
    {
        if (oldIsSmall)
            freeSmall (block, oldSize);
        else
            std::free (block);

        return nullptr;
    }

    if (oldSize == 0)
        return newIsSmall ? allocateSmall (newSize) : std::malloc (newSize);

    if (! oldIsSmall && ! newIsSmall)
        return std::realloc (block, newSize);

    // Both sizes round up to the same block: 20 and 30 bytes each have index 1, a block of 32
    // bytes, so nothing moves.
    if (oldIsSmall && newIsSmall && sizeIndex (oldSize) == sizeIndex (newSize))
        return block;

    auto* moved = newIsSmall ? allocateSmall (newSize) : std::malloc (newSize);

    if (moved == nullptr)
    {
        // A block that shrinks must not fail, and the old one is large enough.
        if (newSize >= oldSize)
            return nullptr;

        // A small block kept here later joins the list of its new, smaller size, which it more
        // than fills.
        return oldIsSmall ? block : keepAsSmall (block);
    }

    std::memcpy (moved, block, std::min (oldSize, newSize));

    if (oldIsSmall)
        freeSmall (block, oldSize);
    else
        std::free (block);

    return moved;
}

void* ZarvoLuaAllocator::allocateSmall (size_t size) noexcept
{
    const auto index = sizeIndex (size);

    if (auto* block = freeLists[index])
    {
        freeLists[index] = block->next;
        return block;
    }

    const auto blockSize = (index + 1) * granularity;

    // The unused tail of the old chunk is given up when it is too short. Block sizes are multiples
    // of 16, so blocks keep the alignment of their chunk.
    if (nextFree == nullptr || (size_t) (chunkEnd - nextFree) < blockSize)
    {
        auto* chunk = static_cast<char*> (std::malloc (chunkSize));

        if (chunk == nullptr)
            return nullptr;

        // The vector may throw while growing, and an exception must not leave a noexcept function
        // called from Lua.
        try
        {
            chunks.push_back (chunk);
        }
        catch (...)
        {
            std::free (chunk);
            return nullptr;
        }

        nextFree = chunk;
        chunkEnd = chunk + chunkSize;
    }

    auto* block = nextFree;
    nextFree += blockSize;
    return block;
}

void* ZarvoLuaAllocator::keepAsSmall (void* largeBlock) noexcept
{
    // The state takes the block for a small one from now on, so it goes to a free list when freed:
    // it is freed with the chunks.
    try
    {
        chunks.push_back (largeBlock);
    }
    catch (...)
    {
    }

    return largeBlock;
}

void ZarvoLuaAllocator::freeSmall (void* block, size_t size) noexcept
{
    // The link to the next free block lies in the freed block's own first bytes, so the lists need
    // no extra memory.
    auto* freed = static_cast<FreeBlock*> (block);
    const auto index = sizeIndex (size);
    freed->next = freeLists[index];
    freeLists[index] = freed;
}
