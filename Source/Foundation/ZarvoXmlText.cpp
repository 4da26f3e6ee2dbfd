#include "Foundation/ZarvoXmlText.h"

namespace
{
// The length of the valid UTF-8 sequence at the start of the bytes, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t validSequenceLength (std::string_view bytes)
{
    const auto byte = [&bytes] (size_t i) { return (juce::uint8) bytes[i]; };
    const auto lead = byte (0);

    if (lead < 0x80)
        return 1;

    const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

    if (length == 0 || bytes.size() < length)
        return 0;

    for (size_t i = 1; i < length; ++i)
        if ((byte (i) & 0xc0) != 0x80)
            return 0;

    const auto second = byte (1);

    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f)
        || (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
        return 0;

    return length;
}

// Why the framework's reader found no element where it names no error: it stops at the first
// zero byte, and text that does not start with an element is no error to it.
juce::String describeMissingElement (std::string_view bytes)
{
    if (const auto zero = bytes.find ('\0'); zero != std::string_view::npos)
        return "it is binary data, not text: byte " + juce::String ((juce::int64) zero) + " is zero";

    return "it holds no element";
}

bool isEntityNameCharacter (char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ':' || c == '.' || c == '-';
}
} // namespace

juce::String ZarvoXmlText::fromUTF8 (std::string_view bytes, bool& repaired)
{
    repaired = false;
    bytes = bytes.substr (0, bytes.find ('\0'));

    std::string valid;
    valid.reserve (bytes.size());

    for (size_t position = 0; position < bytes.size();)
    {
        if (const auto length = validSequenceLength (bytes.substr (position)); length > 0)
        {
            valid.append (bytes.substr (position, length));
            position += length;
        }
        else
        {
            valid.append ("\xef\xbf\xbd");
            repaired = true;
            ++position;
        }
    }

    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}

juce::String ZarvoXmlText::findProblem (std::string_view bytes)
{
    bool elementStarted = false;

    for (size_t position = 0; position < bytes.size(); ++position)
    {
        const auto rest = bytes.substr (position);

        if (rest.compare (0, 4, "<!--") == 0 || rest.compare (0, 9, "<![CDATA[") == 0)
        {
            const auto end = bytes.find (rest[2] == '-' ? "-->" : "]]>", position);

            if (end == std::string_view::npos)
                return {};

            position = end;
            continue;
        }

        if (rest[0] == '<' && rest.size() > 1)
        {
            // Before the first element, the framework's reader skips processing instructions;
            // inside one, it loops for ever on one that text follows.
            if (rest[1] == '?' && elementStarted)
                return "is not valid XML (it holds a processing instruction inside an element)";

            elementStarted = elementStarted || (rest[1] != '?' && rest[1] != '!');
        }

        if (rest[0] != '&')
            continue;

        // "&name;", "&#digits;" or "&#xhexdigits;", as long as the framework reads them.
        size_t length = 1;
        const auto numeric = rest.size() > 1 && rest[1] == '#';
        const auto hex = numeric && rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
        length += numeric ? (hex ? 2 : 1) : 0;
        const auto firstDigit = length;

        while (length < rest.size() && length - firstDigit < 32
               && (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) rest[length]) >= 0
                       : numeric ? juce::CharacterFunctions::isDigit (rest[length])
                                 : isEntityNameCharacter (rest[length])))
            ++length;

        if (length >= rest.size())
            return "is not valid XML (it ends inside an entity reference)";

        if (length == firstDigit || rest[length] != ';' || (numeric && length - firstDigit > 8))
            return "is not valid XML (it holds an entity reference that is not complete)";

        position += length;
    }

    return {};
}

juce::Result ZarvoXmlText::parse (std::string_view bytes, std::unique_ptr<juce::XmlElement>& element, juce::String& repairNote)
{
    element.reset();
    repairNote.clear();

    if (bytes.compare (0, 3, "\xef\xbb\xbf") == 0)
        bytes.remove_prefix (3);

    if (const auto problem = findProblem (bytes); problem.isNotEmpty())
        return juce::Result::fail (problem);

    bool repaired = false;
    const auto text = fromUTF8 (bytes, repaired);

    if (repaired)
        repairNote = "held bytes that are not UTF-8, read as U+FFFD";

    juce::XmlDocument document (text);
    element = document.getDocumentElement();

    if (element == nullptr)
    {
        const auto error = document.getLastParseError();
        return juce::Result::fail ("is not valid XML (" + (error.isNotEmpty() ? error : describeMissingElement (bytes)) + ")");
    }

    return juce::Result::ok();
}
