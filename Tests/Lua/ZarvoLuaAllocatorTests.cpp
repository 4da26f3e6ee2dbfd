#include <gtest/gtest.h>

#include "Lua/ZarvoLuaAllocator.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A block the test holds, filled with a byte of its own.
struct HeldBlock
{
    unsigned char* bytes = nullptr;
    size_t size = 0;
    unsigned char fill = 0;
};

void* resize (ZarvoLuaAllocator& allocator, void* block, size_t oldSize, size_t newSize)
{
    return ZarvoLuaAllocator::reallocate (&allocator, block, oldSize, newSize);
}

bool holdsItsFill (const HeldBlock& block, size_t numBytes)
{
    return std::all_of (block.bytes, block.bytes + numBytes, [&] (unsigned char b) { return b == block.fill; });
}
} // namespace

// Every change of size between and across the free lists' sizes and the C library's keeps the
// bytes the block had, up to the smaller size, and gives a block that is aligned for any value.
TEST (ZarvoLuaAllocator, ResizingKeepsTheBytesAcrossEverySizeBoundary)
{
    constexpr auto small = ZarvoLuaAllocator::largestSmallBlock;

    const struct { size_t from, to; } cases[] = {
        { 1, 16 }, { 16, 17 }, { 17, 16 }, { 40, 300 }, { 300, 40 }, { small, small + 1 },
        { small + 1, small }, { 24, 5000 }, { 5000, 24 }, { 3000, 9000 }, { 9000, 600 }, { small, 1 },
    };

    ZarvoLuaAllocator allocator;

    for (const auto& c : cases)
    {
        HeldBlock block { static_cast<unsigned char*> (resize (allocator, nullptr, 0, c.from)), c.from, 0x5a };
        ASSERT_NE (nullptr, block.bytes);
        std::memset (block.bytes, block.fill, block.size);

        block.bytes = static_cast<unsigned char*> (resize (allocator, block.bytes, c.from, c.to));
        ASSERT_NE (nullptr, block.bytes) << c.from << " to " << c.to;
        EXPECT_EQ (0u, reinterpret_cast<uintptr_t> (block.bytes) % alignof (std::max_align_t)) << c.from << " to " << c.to;
        EXPECT_TRUE (holdsItsFill (block, std::min (c.from, c.to))) << c.from << " to " << c.to;

        std::memset (block.bytes, 0xa5, c.to);
        EXPECT_EQ (nullptr, resize (allocator, block.bytes, c.to, 0));
    }
}

// Many blocks made, resized and freed in a random order, as a state does: no block ever overlaps
// another (each keeps its own bytes until it is freed), and freed blocks are used again.
TEST (ZarvoLuaAllocator, BlocksNeverOverlapThroughAnyOrderOfMakingResizingAndFreeing)
{
    ZarvoLuaAllocator allocator;
    juce::Random random (35);
    std::vector<HeldBlock> blocks (400);

    const auto randomSize = [&]
    {
        return random.nextInt (10) == 0 ? (size_t) (1 + random.nextInt (4000)) : (size_t) (1 + random.nextInt ((int) ZarvoLuaAllocator::largestSmallBlock));
    };

    for (int step = 0; step < 50000; ++step)
    {
        auto& block = blocks[(size_t) random.nextInt ((int) blocks.size())];
        const auto newSize = random.nextInt (4) == 0 ? 0 : randomSize();

        ASSERT_TRUE (block.bytes == nullptr || holdsItsFill (block, block.size)) << "step " << step;

        block.bytes = static_cast<unsigned char*> (resize (allocator, block.bytes, block.size, newSize));

        if (newSize == 0)
        {
            EXPECT_EQ (nullptr, block.bytes);
            block.size = 0;
            continue;
        }

        ASSERT_NE (nullptr, block.bytes);
        ASSERT_TRUE (holdsItsFill (block, std::min (block.size, newSize))) << "step " << step;

        block.size = newSize;
        block.fill = (unsigned char) (1 + step % 255);
        std::memset (block.bytes, block.fill, block.size);
    }

    for (auto& block : blocks)
    {
        if (block.bytes != nullptr)
        {
            EXPECT_TRUE (holdsItsFill (block, block.size));
            resize (allocator, block.bytes, block.size, 0);
        }
    }

    // A freed block of a size is the next one given for that size.
    auto* freed = resize (allocator, nullptr, 0, 100);
    resize (allocator, freed, 100, 0);
    EXPECT_EQ (freed, resize (allocator, nullptr, 0, 97));
}
