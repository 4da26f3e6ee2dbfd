#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The panel files whose Lua the user chose to run, kept in the settings file by path and by the
    SHA-256 hash of their bytes: a file that changed since is no longer trusted, and only the
    settings file, never a panel or a saved state, can name one. Message thread.
*/
class ZarvoTrustedPanelFiles final
{
public:
    ZarvoTrustedPanelFiles() = delete;

    /** True when the settings list the file's path with the hash of its current bytes. */
    static bool isTrusted (const juce::PropertiesFile& settings, const juce::File& file);

    /** Lists the file with the hash of its current bytes, in place of an older entry of its path. */
    static void trust (juce::PropertiesFile& settings, const juce::File& file);
};
