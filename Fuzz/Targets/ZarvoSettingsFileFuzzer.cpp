// Mutated settings files opened as the program opens its own: whatever the file holds, the
// settings read from it are UTF-8 text and survive a save and a second opening.
#include "Foundation/ZarvoProperties.h"
#include "Support/FuzzHome.h"

#include <cstdint>

namespace
{
const juce::String instanceName ("Zarvo");
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ZarvoFuzz::useHomeOfThisRun ("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = ZarvoProperties::getStorageOptions (instanceName).getDefaultFile();
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        return 0;

    juce::StringPairArray read;
    {
        ZarvoProperties properties (instanceName);
        auto* settings = properties.getUserSettings();
        read = settings->getAllProperties();

        for (const auto& key : read.getAllKeys())
            if (! juce::CharPointer_UTF8::isValidString (key.toRawUTF8(), (int) key.getNumBytesAsUTF8())
                || ! juce::CharPointer_UTF8::isValidString (read[key].toRawUTF8(), (int) read[key].getNumBytesAsUTF8()))
                __builtin_trap();

        settings->setNeedsToBeSaved (true);
        if (! properties.save (true))
            return 0;
    }

    ZarvoProperties reopened (instanceName);
    if (reopened.getUserSettings()->getAllProperties() != read)
        __builtin_trap();

    return 0;
}
