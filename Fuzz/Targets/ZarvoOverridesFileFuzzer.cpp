// Mutated overrides files through the reader the processor starts with: a tree comes back
// whatever the file holds.
#include "Hosting/ZarvoOverridesFile.h"

#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("zarvo-overrides-fuzz-" + juce::String ((int) ::getpid()) + ".overrides");

    if (! file.replaceWithData (data, size))
        return 0;

    if (! ZarvoOverridesFile::read (file).isValid())
        __builtin_trap();

    return 0;
}
