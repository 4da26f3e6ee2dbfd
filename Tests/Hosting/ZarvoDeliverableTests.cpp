#include <juce_core/juce_core.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// The binary of a deliverable: the file itself, or the library inside a VST3 bundle.
juce::File getBinary (const juce::File& deliverable)
{
    if (! deliverable.isDirectory())
        return deliverable;

    for (const auto& entry : juce::RangedDirectoryIterator (deliverable.getChildFile ("Contents"), true, "*.so;*.vst3", juce::File::findFiles))
        return entry.getFile();

    return {};
}

// True when the binary carries a symbol table: an ELF section named ".symtab", or a count of
// COFF symbols in a PE file's header.
bool hasSymbolTable (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());

    if (data.getSize() > 0x40 && bytes[0] == 'M' && bytes[1] == 'Z')
    {
        const auto header = (size_t) juce::ByteOrder::littleEndianInt (bytes + 0x3c);
        return header + 20 <= data.getSize() && juce::ByteOrder::littleEndianInt (bytes + header + 4 + 12) != 0;
    }

    const juce::String symtab (".symtab");
    const juce::MemoryBlock name (symtab.toRawUTF8(), (size_t) symtab.length() + 1);

    for (size_t i = 0; i + name.getSize() <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, name.getData(), name.getSize()) == 0)
            return true;

    return false;
}
} // namespace

#if defined (NDEBUG)
TEST (ZarvoDeliverables, ReleaseBuildsCarryNoSymbolTable)
{
    for (const auto* path : { ZARVO_PROGRAM_PATH, ZARVO_TALVOR_VST2_PATH, ZARVO_TALVOR_VST3_PATH })
    {
        SCOPED_TRACE (path);
        const auto binary = getBinary (juce::File (path));
        juce::MemoryBlock data;
        ASSERT_TRUE (binary.loadFileAsData (data));
        ASSERT_GT (data.getSize(), 1000u);
        EXPECT_FALSE (hasSymbolTable (data)) << binary.getFullPathName();
    }
}
#endif
