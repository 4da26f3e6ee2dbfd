#include "Hosting/ZarvoStateChunk.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoPanelFile.h"

#include <cstring>
#include <string_view>

namespace
{
constexpr int headerSize = 8;

void writeLittleEndian (juce::uint32 value, char* destination) noexcept
{
    for (int i = 0; i < 4; ++i)
        destination[i] = (char) (value >> (8 * i));
}

// Whether an element follows a text node anywhere inside the element.
bool hasElementAfterText (const juce::XmlElement& element)
{
    bool afterText = false;

    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            afterText = true;
        else if (afterText || hasElementAfterText (*child))
            return true;
    }

    return false;
}

// The framework's one-line form writes an element that follows a text node as if lines were on,
// handing its null line break to the stream (and indenting the element's children). Such an
// element's parents are written here, each child by itself in the one-line form.
void writeOneLine (const juce::XmlElement& element, juce::OutputStream& output)
{
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    if (! hasElementAfterText (element))
    {
        element.writeTo (output, format);
        return;
    }

    juce::XmlElement startTag (element.getTagName());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        startTag.setAttribute (element.getAttributeName (i), element.getAttributeValue (i));

    output << startTag.toString (format).dropLastCharacters (2) << ">";

    for (auto* child : element.getChildIterator())
        writeOneLine (*child, output);

    output << "</" << element.getTagName() << ">";
}
} // namespace

void copyXmlToStateChunk (const juce::XmlElement& state, juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream text;
    writeOneLine (state, text);
    const auto numBytes = text.getDataSize();

    destination.setSize (numBytes + headerSize + 2, false);
    auto* bytes = static_cast<char*> (destination.getData());
    writeLittleEndian (zarvoStateChunkMarker, bytes);
    writeLittleEndian ((juce::uint32) numBytes, bytes + 4);
    std::memcpy (bytes + headerSize, text.getData(), numBytes);
    bytes[headerSize + numBytes] = 0;
    bytes[headerSize + numBytes + 1] = 0;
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
