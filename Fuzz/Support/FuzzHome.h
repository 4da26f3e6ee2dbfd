#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace ZarvoFuzz
{
/** Points HOME and XDG_CONFIG_HOME at a new folder of this run, named after the target, so that the
    settings and resource folders the program makes never land in the user's own. */
inline void useHomeOfThisRun (const juce::String& target)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("zarvo-" + target + "-fuzz-" + juce::String ((int) ::getpid()));
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
}
} // namespace ZarvoFuzz
