#pragma once

#include "Native/ZarvoNative.h"

namespace ZarvoTest
{
/** Bytes of the size in a pattern of the seed, so that two blocks of other seeds differ. */
inline juce::MemoryBlock makeBytes (int size, int seed)
{
    juce::MemoryBlock bytes ((size_t) size);
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (char) ((i * 13 + seed) & 0xff);

    return bytes;
}

/** The bytes as hex digits without separators. */
inline juce::String toHex (const juce::MemoryBlock& bytes)
{
    return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
}

/** An export's data builder that gives the panel and resource-list blocks and the error text
    (empty for success), and notes the target it was called for where seenTarget is given. */
inline ZarvoNative::ExportDataBuilder makeExportDataBuilder (const juce::MemoryBlock& panel, const juce::MemoryBlock& resources,
                                                             juce::File* seenTarget = nullptr, const juce::String& error = {})
{
    return [=] (const juce::File& target, juce::MemoryBlock& panelData, juce::MemoryBlock& resourceListData)
    {
        if (seenTarget != nullptr)
            *seenTarget = target;

        panelData = panel;
        resourceListData = resources;
        return error;
    };
}
} // namespace ZarvoTest
