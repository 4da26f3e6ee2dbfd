// Mutated host state chunks through the reader a plug-in restores its state with; what it accepts
// must write and read back to an element of the same name.
#include "Hosting/ZarvoStateChunk.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String reason;
    const auto state = getXmlFromStateChunk (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()), &reason);

    if (state == nullptr)
    {
        if (reason.isEmpty())
            __builtin_trap();

        return 0;
    }

    juce::MemoryBlock chunk;
    copyXmlToStateChunk (*state, chunk);
    const auto again = getXmlFromStateChunk (chunk.getData(), (int) chunk.getSize());

    if (again == nullptr || again->getTagName() != state->getTagName())
        __builtin_trap();

    return 0;
}
