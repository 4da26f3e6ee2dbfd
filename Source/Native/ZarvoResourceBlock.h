#pragma once

#include <juce_core/juce_core.h>

/** The data resources appended to a program file: a directory of id, language, offset and size,
    then the bytes, then a trailer that ends in a magic value. Program bytes before the block are
    never touched; a file without a trailer simply has no resources.
*/
class ZarvoResourceBlock final
{
public:
    /** One data resource. */
    struct Entry
    {
        int id = 0;
        int language = 0;
        juce::MemoryBlock data;
    };

    /** Reads every resource of the file, in block order; a file without a block gives none. */
    static juce::Result read (const juce::File& file, juce::Array<Entry>& entries);

    /** Fills the block with the bytes of the first resource with the id. */
    static juce::Result readResource (const juce::File& file, int id, juce::MemoryBlock& destination);

    /** Tells how many bytes of the file come before its block (all of them without a block). */
    static juce::Result getProgramSize (const juce::File& file, juce::int64& programSize);

    /** Replaces the target with the source's program bytes and a fresh block of the entries,
        keeping the source's permissions; source and target may be the same file. */
    static juce::Result write (const juce::File& source, const juce::File& target, const juce::Array<Entry>& entries);

    static constexpr int entrySize = 24;
    static constexpr int trailerSize = 24;
    static constexpr int formatVersion = 1;

    /** The last eight bytes of a file that carries a block. */
    static const char magic[8];

private:
    ZarvoResourceBlock() = delete;
};
