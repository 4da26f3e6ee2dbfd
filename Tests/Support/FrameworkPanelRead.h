#pragma once

#include "Foundation/ZarvoPanelFileType.h"
#include "Support/PanelTrees.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ZarvoTest
{
/** A panel of CC modulators that holds only what they need; the program fills in the rest. */
inline juce::ValueTree makeSparsePanel (int numModulators)
{
    PanelTreeBuilder builder ("Benchmark");

    for (int i = 0; i < numModulators; ++i)
        builder.ccModulator ("cc-" + juce::String (i), i % 128, i % 128);

    return builder.tree;
}

/** The framework's own read of a panel file of the given form, loaded whole: the yardstick the
    benchmarks of reading and opening panels measure against. */
inline juce::ValueTree readWithFramework (const juce::File& file, int form)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    juce::MemoryInputStream in (data, false);

    if (form == PanelFileXML)
        if (auto xml = juce::parseXML (in.readEntireStreamAsString()))
            return juce::ValueTree::fromXml (*xml);

    if (form == PanelFileBinary)
        return juce::ValueTree::readFromStream (in);

    juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);

    if (form == PanelFileBinaryCompressed)
        return juce::ValueTree::readFromStream (unzip);

    if (auto xml = juce::parseXML (unzip.readEntireStreamAsString()))
        return juce::ValueTree::fromXml (*xml);

    return {};
}
} // namespace ZarvoTest
