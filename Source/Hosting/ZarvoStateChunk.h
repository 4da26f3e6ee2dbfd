#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The marker that opens a state chunk: bytes 40 10 00 00. */
constexpr juce::uint32 zarvoStateChunkMarker = 0x1040;

/** Replaces the block's content with the element's state chunk: the marker, the length n of the
    element's one-line UTF-8 XML text, the text and two zero bytes (n + 10 bytes in all). */
void copyXmlToStateChunk (const juce::XmlElement& state, juce::MemoryBlock& destination);

/** Returns the element that a state chunk holds, or null when the chunk is too short, has
    another marker, a length of 0 or less, text that a panel file's XML reader would refuse
    (nested too deeply, a processing instruction inside an element) or text that does not parse;
    then the reason goes to the text given. A length beyond the data reads the bytes that are there. */
std::unique_ptr<juce::XmlElement> getXmlFromStateChunk (const void* data, int sizeInBytes, juce::String* reason = nullptr);
