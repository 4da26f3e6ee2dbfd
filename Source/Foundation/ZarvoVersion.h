#pragma once

#include <juce_core/juce_core.h>

/** The version of the program, the one every deliverable reports: the standalone program, both
    plug-ins (whose wrappers take it from the build), the scripts' utilities and the About box.
    Each of its three parts fits the eight bits that a VST2 version code gives it.
*/
class ZarvoVersion final
{
public:
    ZarvoVersion() = delete;

    /** The version as text, "major.minor.revision". */
    static juce::String getText();
};
