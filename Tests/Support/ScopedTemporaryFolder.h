#pragma once

#include <juce_core/juce_core.h>

namespace ZarvoTest
{
/** A fresh empty folder in the system's temporary folder, deleted with everything in it. */
class ScopedTemporaryFolder final
{
public:
    ScopedTemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zarvo-test", {}, false))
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
} // namespace ZarvoTest
