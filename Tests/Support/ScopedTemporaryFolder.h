#pragma once

#include <juce_core/juce_core.h>

namespace ZarvoTest
{
/** A fresh empty folder in the system's temporary folder, deleted with everything in it.
    The name is random, so tests running in parallel processes never share a folder. */
class ScopedTemporaryFolder final
{
public:
    ScopedTemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zarvo-test-" + juce::String::toHexString (juce::Random().nextInt64()), {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTemporaryFolder()
    {
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const
    {
        return folder;
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryFolder)
};

/** The bytes of a file; empty when it cannot be read. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace ZarvoTest
