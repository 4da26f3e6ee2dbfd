#include "Hosting/ZarvoStateChunk.h"

namespace
{
constexpr int headerSize = 8;

void writeLittleEndian (juce::uint32 value, char* destination) noexcept
{
    for (int i = 0; i < 4; ++i)
        destination[i] = (char) (value >> (8 * i));
}
} // namespace

void copyXmlToStateChunk (const juce::XmlElement& state, juce::MemoryBlock& destination)
{
    const auto text = state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto numBytes = text.getNumBytesAsUTF8();

    destination.setSize (numBytes + headerSize + 2, false);
    auto* bytes = static_cast<char*> (destination.getData());
    writeLittleEndian (zarvoStateChunkMarker, bytes);
    writeLittleEndian ((juce::uint32) numBytes, bytes + 4);
    text.copyToUTF8 (bytes + headerSize, numBytes + 1);
    bytes[destination.getSize() - 1] = 0;
}

std::unique_ptr<juce::XmlElement> getXmlFromStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != zarvoStateChunkMarker)
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    const auto numBytes = juce::jmin (sizeInBytes - headerSize, (int) length);
    return juce::parseXML (juce::String::fromUTF8 (bytes + headerSize, numBytes));
}
