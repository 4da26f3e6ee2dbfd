// Mutated instance data blocks (the panel an exported instance carries) through the binary
// reader; the first byte says whether the block is compressed.
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const juce::MemoryBlock block (data + 1, size - 1);
    juce::ValueTree tree;

    if (ZarvoPanelFile::openBinary (block, (data[0] & 1) != 0, tree).wasOk() && ! tree.hasType (Ids::panel))
        __builtin_trap();

    return 0;
}
