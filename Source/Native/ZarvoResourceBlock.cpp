/*
 * Keeps a block of numbered resources at the end of a program file, behind the program's own
 * bytes. The block is a directory, then the data, then a trailer with the magic value last, so a
 * reader starts from the end of the file and works back. Each reading function goes through
 * openDirectory, which checks the whole directory before any data is used. Writing finds where the
 * program ends, copies that part and appends a fresh block, so blocks do not pile up.
 */
#include "Native/ZarvoResourceBlock.h"

#include <sys/stat.h>

const char ZarvoResourceBlock::magic[8] = { 'Z', 'R', 'V', 'O', 'R', 'S', 'R', 'C' };

namespace
{
// The checked directory of one file. Item offsets count from blockStart, not from the start of the
// file, so they hold for a program of any length.
struct Directory
{
    struct Item
    {
        int id = 0;
        int language = 0;
        juce::int64 offset = 0;
        juce::int64 size = 0;
    };

    juce::int64 blockStart = 0;
    juce::Array<Item> items;
};

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

juce::Result invalid (const juce::File& file, const juce::String& reason)
{
    return juce::Result::fail ("Linux Native: invalid resource block in " + quoted (file) + ": " + reason);
}

juce::Result cantRead (const juce::File& file)
{
    return juce::Result::fail ("Linux Native: can't read " + quoted (file));
}

bool readExactly (juce::FileInputStream& in, juce::int64 position, void* destination, size_t size)
{
    // A short read counts as a failure, as does a position that can't be reached.
    return in.setPosition (position) && in.read (destination, size) == (int) size;
}

juce::uint32 readUInt32 (const char* bytes)
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

juce::uint64 readUInt64 (const char* bytes)
{
    return juce::ByteOrder::littleEndianInt64 (bytes);
}

// Reads and checks the directory; a file without the magic value gives an empty directory whose
// block starts at the end of the file.
juce::Result readDirectory (const juce::File& file, juce::FileInputStream& in, Directory& directory)
{
    const auto fileSize = in.getTotalLength();
    directory = {};
    directory.blockStart = fileSize;

    // A file too short for a trailer can't hold a block and counts as a plain program.
    if (fileSize < ZarvoResourceBlock::trailerSize)
        return juce::Result::ok();

    char trailer[ZarvoResourceBlock::trailerSize];
    if (! readExactly (in, fileSize - ZarvoResourceBlock::trailerSize, trailer, sizeof (trailer)))
        return cantRead (file);

    // A missing magic value is no error here: read then gives no entries, and readResource reports
    // the resource as not found.
    if (std::memcmp (trailer + 16, ZarvoResourceBlock::magic, sizeof (ZarvoResourceBlock::magic)) != 0)
        return juce::Result::ok();

    const auto count = (juce::uint64) readUInt32 (trailer);
    const auto version = readUInt32 (trailer + 4);
    const auto blockSize = readUInt64 (trailer + 8);

    if (version != (juce::uint32) ZarvoResourceBlock::formatVersion)
        return invalid (file, "unknown format version " + juce::String (version));

    // The bounds are checked before the subtractions below, which are unsigned and would wrap for
    // a block smaller than its trailer.
    if (blockSize > (juce::uint64) fileSize || blockSize < (juce::uint64) ZarvoResourceBlock::trailerSize)
        return invalid (file, "the block size " + juce::String (blockSize) + " does not fit the file");

    const auto dataEnd = blockSize - (juce::uint64) ZarvoResourceBlock::trailerSize;
    // The division gives the number of entries that fit: 63 bytes before the trailer hold at most
    // two entries of 24 bytes.
    if (count > dataEnd / (juce::uint64) ZarvoResourceBlock::entrySize)
        return invalid (file, "the directory of " + juce::String (count) + " entries does not fit the block");

    const auto directorySize = count * (juce::uint64) ZarvoResourceBlock::entrySize;
    directory.blockStart = fileSize - (juce::int64) blockSize;

    // The extra byte keeps the allocation from being empty when the directory has no entries.
    juce::HeapBlock<char> bytes ((size_t) directorySize + 1);
    if (! readExactly (in, directory.blockStart, bytes, (size_t) directorySize))
        return cantRead (file);

    for (juce::uint64 i = 0; i < count; ++i)
    {
        const auto* entry = bytes.get() + i * (juce::uint64) ZarvoResourceBlock::entrySize;
        const auto id = readUInt32 (entry);
        const auto offset = readUInt64 (entry + 8);
        const auto size = readUInt64 (entry + 16);

        // Data must start behind the directory and end before the trailer. Testing the offset
        // first keeps dataEnd - offset from wrapping, and comparing the size with that rest avoids
        // a sum that could overflow.
        if (offset < directorySize || offset > dataEnd || size > dataEnd - offset)
            return invalid (file, "resource " + juce::String (id) + " lies outside the block");

        directory.items.add ({ (int) id, (int) readUInt32 (entry + 4), (juce::int64) offset, (juce::int64) size });
    }

    return juce::Result::ok();
}

juce::Result openDirectory (const juce::File& file, std::unique_ptr<juce::FileInputStream>& in, Directory& directory)
{
    in = std::make_unique<juce::FileInputStream> (file);
    if (in->failedToOpen())
        return cantRead (file);

    return readDirectory (file, *in, directory);
}

juce::Result readItem (const juce::File& file, juce::FileInputStream& in, const Directory& directory,
                       const Directory::Item& item, juce::MemoryBlock& destination)
{
    // Data is read into a local block and swapped in at the end, so a failed read leaves the
    // destination as it was.
    juce::MemoryBlock data ((size_t) item.size);
    if (item.size > 0 && ! readExactly (in, directory.blockStart + item.offset, data.getData(), data.getSize()))
        return cantRead (file);

    destination.swapWith (data);
    return juce::Result::ok();
}

void appendUInt32 (juce::MemoryOutputStream& out, juce::uint32 value)
{
    // The stream writes little-endian, which matches the readers above on any processor.
    out.writeInt ((int) value);
}

void appendUInt64 (juce::MemoryOutputStream& out, juce::uint64 value)
{
    out.writeInt64 ((juce::int64) value);
}
} // namespace

juce::Result ZarvoResourceBlock::read (const juce::File& file, juce::Array<Entry>& entries)
{
    std::unique_ptr<juce::FileInputStream> in;
    Directory directory;
    auto result = openDirectory (file, in, directory);
    if (result.failed())
        return result;

    // Entries are gathered aside, so the caller's array changes only when all of them were read.
    juce::Array<Entry> found;
    for (const auto& item : directory.items)
    {
        Entry entry { item.id, item.language, {} };
        result = readItem (file, *in, directory, item, entry.data);
        if (result.failed())
            return result;

        found.add (std::move (entry));
    }

    entries.swapWith (found);
    return juce::Result::ok();
}

juce::Result ZarvoResourceBlock::readResource (const juce::File& file, int id, juce::MemoryBlock& destination)
{
    std::unique_ptr<juce::FileInputStream> in;
    Directory directory;
    const auto result = openDirectory (file, in, directory);
    if (result.failed())
        return result;

    // The language is not compared; with duplicate ids the first entry wins.
    for (const auto& item : directory.items)
        if (item.id == id)
            return readItem (file, *in, directory, item, destination);

    return juce::Result::fail ("Linux Native: resource " + juce::String (id) + " not found in " + quoted (file));
}

juce::Result ZarvoResourceBlock::getProgramSize (const juce::File& file, juce::int64& programSize)
{
    std::unique_ptr<juce::FileInputStream> in;
    Directory directory;
    const auto result = openDirectory (file, in, directory);
    // For a file without a block this is its full length. On failure the caller's value is left
    // alone.
    if (result.ok())
        programSize = directory.blockStart;

    return result;
}

juce::Result ZarvoResourceBlock::write (const juce::File& source, const juce::File& target, const juce::Array<Entry>& entries)
{
    juce::int64 programSize = 0;
    const auto result = getProgramSize (source, programSize);
    if (result.failed())
        return result;

    // Example with two resources of 10 and 5 bytes: the directory takes 2 * 24 = 48 bytes, the
    // offsets are 48 and 58, and the data ends at 63. With the 24-byte trailer the block size is
    // 87.
    const auto directorySize = (juce::uint64) entries.size() * (juce::uint64) entrySize;
    juce::MemoryOutputStream block;
    juce::uint64 offset = directorySize;

    for (const auto& entry : entries)
    {
        appendUInt32 (block, (juce::uint32) entry.id);
        appendUInt32 (block, (juce::uint32) entry.language);
        appendUInt64 (block, offset);
        appendUInt64 (block, (juce::uint64) entry.data.getSize());
        offset += entry.data.getSize();
    }

    // The data must follow in the same order as the directory, since the offsets were added up
    // that way.
    for (const auto& entry : entries)
        block.write (entry.data.getData(), entry.data.getSize());

    appendUInt32 (block, (juce::uint32) entries.size());
    appendUInt32 (block, (juce::uint32) formatVersion);
    // The size covers the directory, the data and the trailer, so a reader finds the start of the
    // block by subtracting it from the file length.
    appendUInt64 (block, offset + (juce::uint64) trailerSize);
    block.write (magic, sizeof (magic));

    const auto cantWrite = juce::Result::fail ("Linux Native: can't write " + quoted (target));
    // Source and target may be the same file: it is read in full before the temporary file
    // replaces it, and until then a failure leaves the target untouched.
    juce::TemporaryFile temporary (target);
    {
        juce::FileInputStream in (source);
        juce::FileOutputStream out (temporary.getFile());
        if (in.failedToOpen())
            return cantRead (source);

        if (out.failedToOpen())
            return cantWrite;

        // Copies only the program part, which drops a block the source already has.
        if (out.writeFromInputStream (in, programSize) != programSize)
            return cantRead (source);

        out.write (block.getData(), block.getDataSize());
        out.flush();
        if (out.getStatus().failed())
            return cantWrite;
    }

    struct stat sourceInfo;
    // The new file takes the source's permissions before the move, so an exported program stays
    // runnable.
    if (::stat (source.getFullPathName().toRawUTF8(), &sourceInfo) != 0
        || ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), sourceInfo.st_mode & 07777) != 0
        || ! temporary.overwriteTargetFileWithTemporary())
        return cantWrite;

    return juce::Result::ok();
}
