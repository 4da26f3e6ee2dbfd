#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The overrides file beside the program or plug-in file. */
class ZarvoOverridesFile final
{
public:
    /** A `zarvoOverrides` tree with `zarvoMaxExportedVstParameters` 64 and `zarvoShutdownDelay`
        512, which the tree of the file's XML replaces entirely when the file holds XML. A file that
        is not XML (an entity reference cut off included) is logged and not used; invalid UTF-8 in
        it is read as U+FFFD with a log line. */
    static juce::ValueTree read (const juce::File& file);

    ZarvoOverridesFile() = delete;
};
