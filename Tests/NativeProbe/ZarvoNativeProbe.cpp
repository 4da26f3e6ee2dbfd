// Reports the data resources of its own file, so that tests can run a copy with a block written
// into it and see what the native layer reads back.
#include "Native/ZarvoLinux.h"
#include "Native/ZarvoResourceBlock.h"

#include <iostream>

namespace
{
void print (const juce::String& line)
{
    std::cout << line << std::endl;
}
} // namespace

int main()
{
    const auto module = ZarvoLinux::getModuleFile();
    print ("module " + module.getFullPathName());

    juce::Array<ZarvoResourceBlock::Entry> entries;
    const auto listed = ZarvoResourceBlock::read (module, entries);
    print ("block " + (listed.wasOk() ? juce::String ("ok") : listed.getErrorMessage()));

    for (const auto& entry : entries)
        print ("entry " + juce::String (entry.id) + " " + juce::String::toHexString (entry.language) + " "
               + juce::String ((juce::int64) entry.data.getSize()));

    ZarvoLinux native;
    const std::pair<const char*, juce::Result (ZarvoLinux::*) (juce::MemoryBlock&)> readers[] = {
        { "1040", &ZarvoLinux::getDefaultPanel },
        { "1041", &ZarvoLinux::getDefaultResources },
        { "1042", &ZarvoLinux::getExtraResource }
    };

    for (const auto& [name, reader] : readers)
    {
        juce::MemoryBlock data;
        const auto result = (native.*reader) (data);
        print (juce::String (name) + " " + (result.wasOk() ? "ok " + juce::String::toHexString (data.getData(), (int) data.getSize(), 0)
                                                          : "fail " + result.getErrorMessage()));
    }

    return 0;
}
