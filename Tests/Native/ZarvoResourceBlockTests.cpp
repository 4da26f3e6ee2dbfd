/*
 * Checks a block of numbered resources appended to a program file: the program bytes come first,
 * then a directory, the data and a trailer found from the end of the file. The fixture gives each
 * test its own 5000-byte program and an export path. A test writes a block with
 * ZarvoResourceBlock::write and examines it through read, readResource or the raw bytes. The
 * damage test overwrites fields at fixed offsets, so it has to change together with the block
 * layout.
 */
#include <gtest/gtest.h>
#include "Native/ZarvoResourceBlock.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <sys/stat.h>

namespace
{
// Repeatable bytes: with seed 1 they start 1, 8, 15. The factor 7 is odd, so the pattern passes
// through 256 different values before it repeats, and shifted data shows up in a comparison.
juce::MemoryBlock makeBytes (int size, int seed)
{
    juce::MemoryBlock bytes ((size_t) size);
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (char) ((i * 7 + seed) & 0xff);

    return bytes;
}

// The middle entry is empty on purpose: it has a directory entry but no data, so the entries
// around it lie next to each other in the data area. The damage cases depend on these sizes and
// this order.
juce::Array<ZarvoResourceBlock::Entry> makeEntries()
{
    juce::Array<ZarvoResourceBlock::Entry> entries;
    entries.add ({ 1040, 0x0400, makeBytes (1000, 1) });
    entries.add ({ 1041, 0x0409, makeBytes (0, 0) });
    entries.add ({ 1042, 0x0400, makeBytes (300, 9) });
    return entries;
}

class ZarvoResourceBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.replaceWithData (programBytes.getData(), programBytes.getSize());
    }

    // The program with a valid block of makeEntries(), as raw bytes to corrupt.
    juce::MemoryBlock writeValidBlock()
    {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so don't
        // compile in a function that returns one.
        EXPECT_TRUE (ZarvoResourceBlock::write (program, exported, makeEntries()).wasOk());
        return ZarvoTest::bytesOf (exported);
    }

    // Members are initialised in the order of their declaration, so the folder has to come before
    // the two files that are placed in it.
    ZarvoTest::ScopedTemporaryFolder temporary;
    const juce::MemoryBlock programBytes = makeBytes (5000, 3);
    const juce::File program = temporary.getFolder().getChildFile ("program");
    const juce::File exported = temporary.getFolder().getChildFile ("exported");
};
} // namespace

TEST_F (ZarvoResourceBlockTest, WrittenEntriesReadBackExactlyAfterTheProgramBytes)
{
    const auto entries = makeEntries();
    ASSERT_TRUE (ZarvoResourceBlock::write (program, exported, entries).wasOk());

    juce::Array<ZarvoResourceBlock::Entry> read;
    ASSERT_TRUE (ZarvoResourceBlock::read (exported, read).wasOk());
    ASSERT_EQ (entries.size(), read.size());
    for (int i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].id, read[i].id);
        EXPECT_EQ (entries[i].language, read[i].language);
        EXPECT_EQ (entries[i].data, read[i].data) << entries[i].id;
    }

    // Looks up the last entry by its id, which only works if the offsets step correctly over the
    // 1000 bytes and the empty entry before it.
    juce::MemoryBlock one;
    ASSERT_TRUE (ZarvoResourceBlock::readResource (exported, 1042, one).wasOk());
    EXPECT_EQ (entries[2].data, one);

    juce::int64 programSize = 0;
    ASSERT_TRUE (ZarvoResourceBlock::getProgramSize (exported, programSize).wasOk());
    EXPECT_EQ ((juce::int64) programBytes.getSize(), programSize);
    EXPECT_EQ (0, std::memcmp (programBytes.getData(), ZarvoTest::bytesOf (exported).getData(), programBytes.getSize()));
}

TEST_F (ZarvoResourceBlockTest, AFileWithoutBlockHasNoResources)
{
    juce::Array<ZarvoResourceBlock::Entry> read;
    // A stale entry, to show that read empties the array even when the file has no block. Finding
    // no block counts as success here, while asking for one resource fails.
    read.add ({ 1, 1, {} });
    EXPECT_TRUE (ZarvoResourceBlock::read (program, read).wasOk());
    EXPECT_TRUE (read.isEmpty());

    juce::MemoryBlock data ("kept", 4);
    const auto result = ZarvoResourceBlock::readResource (program, 1040, data);
    EXPECT_EQ ("Linux Native: resource 1040 not found in \"" + program.getFullPathName() + "\"", result.getErrorMessage());
    EXPECT_EQ (juce::MemoryBlock ("kept", 4), data);

    const auto missing = temporary.getFolder().getChildFile ("missing");
    EXPECT_EQ ("Linux Native: can't read \"" + missing.getFullPathName() + "\"",
               ZarvoResourceBlock::readResource (missing, 1040, data).getErrorMessage());
}

TEST_F (ZarvoResourceBlockTest, ReplacingTheBlockKeepsOneBlockAndTheProgramBytes)
{
    ASSERT_TRUE (ZarvoResourceBlock::write (program, exported, makeEntries()).wasOk());

    juce::Array<ZarvoResourceBlock::Entry> fresh;
    fresh.add ({ 1040, 0x0400, makeBytes (17, 5) });
    // Source and target are the same file, so write has to take what it needs from the old
    // contents before it replaces them.
    ASSERT_TRUE (ZarvoResourceBlock::write (exported, exported, fresh).wasOk());

    juce::Array<ZarvoResourceBlock::Entry> read;
    ASSERT_TRUE (ZarvoResourceBlock::read (exported, read).wasOk());
    ASSERT_EQ (1, read.size());
    EXPECT_EQ (fresh[0].data, read[0].data);

    const auto bytes = ZarvoTest::bytesOf (exported);
    // One directory entry, 17 data bytes and one trailer. If the old block had stayed in front of
    // the new one, the file would be longer by that block.
    const auto blockSize = ZarvoResourceBlock::entrySize + 17 + ZarvoResourceBlock::trailerSize;
    ASSERT_EQ (programBytes.getSize() + (size_t) blockSize, bytes.getSize());
    EXPECT_EQ (0, std::memcmp (programBytes.getData(), bytes.getData(), programBytes.getSize()));
}

TEST_F (ZarvoResourceBlockTest, TheWrittenFileKeepsTheSourcePermissions)
{
    // An unusual mode with execute bits, so that a file created with default permissions can't
    // match by chance. An export that lost these bits could not be started.
    ASSERT_EQ (0, ::chmod (program.getFullPathName().toRawUTF8(), 0751));
    ASSERT_TRUE (ZarvoResourceBlock::write (program, exported, makeEntries()).wasOk());

    struct stat info;
    ASSERT_EQ (0, ::stat (exported.getFullPathName().toRawUTF8(), &info));
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits
    // with setuid, setgid and sticky.
    EXPECT_EQ (0751u, info.st_mode & 07777);
}

TEST_F (ZarvoResourceBlockTest, DamagedBlocksAreRefusedWithAClearFailure)
{
    const auto valid = writeValidBlock();
    const auto size = valid.getSize();
    // The trailer ends the file, so its fields are reached from the end: entry count at 0, format
    // version at 4, block size at 8. The magic closes it.
    const auto trailer = size - (size_t) ZarvoResourceBlock::trailerSize;
    const auto blockStart = programBytes.getSize();

    // Writes the value low byte first, as the block stores its numbers: 7 becomes 07 00 00 00.
    auto putUInt32 = [] (juce::MemoryBlock& bytes, size_t at, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
    };
    auto putUInt64 = [] (juce::MemoryBlock& bytes, size_t at, juce::uint64 value)
    {
        for (int i = 0; i < 8; ++i)
            bytes[at + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
    };

    // The failure text is only a part of the expected message, since the full message also holds
    // the path of the file.
    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
        const char* failure;
    };

    // Directory entries take 24 bytes, with the offset at 8 and the size at 16, so blockStart + 24
    // + 16 is the size of entry 1041. That entry is empty and 300 bytes follow it, which makes 301
    // one too many. The three entries fill 72 bytes, so offset 4 points into the directory. The
    // huge size is 16 below 2^64: adding an offset of 16 or more wraps to a small number, so a
    // plain check of the sum would accept it.
    const Case cases[] = {
        { "truncated end", [&] (juce::MemoryBlock& b) { b.setSize (size - 10); }, "resource 1040 not found" },
        { "truncated front", [&] (juce::MemoryBlock& b) { b.removeSection (0, blockStart + 10); },
          "does not fit the file" },
        { "bad magic", [&] (juce::MemoryBlock& b) { b[size - 1] = 'x'; }, "resource 1040 not found" },
        { "unknown version", [&] (juce::MemoryBlock& b) { putUInt32 (b, trailer + 4, 7); }, "unknown format version 7" },
        { "block larger than file", [&] (juce::MemoryBlock& b) { putUInt64 (b, trailer + 8, size + 1); },
          "does not fit the file" },
        { "huge entry count", [&] (juce::MemoryBlock& b) { putUInt32 (b, trailer, 0xffffffffu); },
          "entries does not fit the block" },
        { "offset past the data", [&] (juce::MemoryBlock& b) { putUInt64 (b, blockStart + 8, size); },
          "resource 1040 lies outside the block" },
        { "offset inside the directory", [&] (juce::MemoryBlock& b) { putUInt64 (b, blockStart + 8, 4); },
          "resource 1040 lies outside the block" },
        { "size past the data", [&] (juce::MemoryBlock& b) { putUInt64 (b, blockStart + 24 + 16, 301); },
          "resource 1041 lies outside the block" },
        { "huge size", [&] (juce::MemoryBlock& b) { putUInt64 (b, blockStart + 16, 0xfffffffffffffff0ull); },
          "resource 1040 lies outside the block" },
    };

    for (const auto& c : cases)
    {
        // Each case damages a new copy of the valid bytes, so no damage carries over to the next
        // one.
        auto bytes = valid;
        c.damage (bytes);
        ASSERT_TRUE (exported.replaceWithData (bytes.getData(), bytes.getSize()));

        juce::MemoryBlock data;
        const auto result = ZarvoResourceBlock::readResource (exported, 1040, data);
        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_TRUE (result.getErrorMessage().contains (c.failure)) << c.name << ": " << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (exported.getFullPathName())) << c.name;
        EXPECT_EQ (0u, data.getSize()) << c.name;

        // Without its magic at the end, a file counts as a program that has no block. Reading the
        // list and writing a new block then succeed, and only the lookup of a single resource
        // fails.
        const auto isDamagedBlock = ! juce::String (c.failure).contains ("not found");
        juce::Array<ZarvoResourceBlock::Entry> entries;
        EXPECT_EQ (isDamagedBlock, ZarvoResourceBlock::read (exported, entries).failed()) << c.name;

        // A refused source must not leave a target behind. The file is deleted after each case, or
        // the copy of an earlier success would make the next check see a file.
        const auto copy = temporary.getFolder().getChildFile ("copy");
        EXPECT_EQ (isDamagedBlock, ZarvoResourceBlock::write (exported, copy, makeEntries()).failed()) << c.name;
        EXPECT_EQ (! isDamagedBlock, copy.existsAsFile()) << c.name;
        copy.deleteFile();
    }
}

TEST_F (ZarvoResourceBlockTest, AReadOnlyTargetFolderFailsAndLeavesNothingHalfWritten)
{
    const auto folder = temporary.getFolder().getChildFile ("locked");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto target = folder.getChildFile ("target");
    ASSERT_TRUE (target.replaceWithText ("old contents"));

    {
        ZarvoTest::ScopedReadOnlyFolder readOnly (folder);
        // The skip leaves the whole test, including the checks after this scope, because the write
        // would succeed in a folder that still accepts files.
        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only";

        const auto result = ZarvoResourceBlock::write (program, target, makeEntries());
        EXPECT_EQ ("Linux Native: can't write \"" + target.getFullPathName() + "\"", result.getErrorMessage());
    }

    EXPECT_EQ (juce::String ("old contents"), target.loadFileAsString());
    // Counts files and folders alike, so a temporary file left beside the target would make this
    // 2.
    EXPECT_EQ (1, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}
