#include "Hosting/ZarvoStateChunk.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoPanelFile.h"

#include <string_view>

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

std::unique_ptr<juce::XmlElement> getXmlFromStateChunk (const void* data, int sizeInBytes, juce::String* reason)
{
    const auto refuse = [reason] (const juce::String& why) -> std::unique_ptr<juce::XmlElement>
    {
        if (reason != nullptr)
            *reason = why;

        return {};
    };

    if (data == nullptr || sizeInBytes <= headerSize)
        return refuse ("it is too short");

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != zarvoStateChunkMarker)
        return refuse ("it does not begin with the state marker");

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return refuse ("its length is not positive");

    const auto numBytes = juce::jmin (sizeInBytes - headerSize, (int) length);
    const std::string_view chunkText (bytes + headerSize, (size_t) numBytes);

    if (const auto problem = ZarvoXmlText::findProblem (chunkText); problem.isNotEmpty())
        return refuse ("its text " + problem);

    // A host hands back what it stored, or what someone put in its document: the same guards
    // as a panel file's keep the framework's parser from looping or recursing without end.
    if (const auto problem = ZarvoPanelFile::findXmlStructureProblem (chunkText.data(), chunkText.size()); problem.isNotEmpty())
    {
        if (reason != nullptr)
            *reason = "its text " + problem;

        return {};
    }

    bool repaired = false;
    const auto text = ZarvoXmlText::fromUTF8 (chunkText, repaired);

    if (repaired)
        ZarvoLog::logToGlobal ("The state held bytes that are not UTF-8, read as U+FFFD", LogWarn);

    // The framework's parser also returns an element for a text cut inside its start tag, and
    // one without a valid name for some garbage; neither is a complete element.
    if (text.trimEnd().endsWithChar ('>'))
        if (auto state = juce::parseXML (text))
            if (juce::XmlElement::isValidXmlName (state->getTagName()))
                return state;

    return refuse ("its text is not XML");
}
