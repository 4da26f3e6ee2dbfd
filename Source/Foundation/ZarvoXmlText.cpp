#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoUTF8.h"

namespace
{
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

// The problem of the entity or character reference at the start of the text, which begins with
// "&", or an empty text; `length` becomes the reference's length. The framework's reader steps
// over the character after a hexadecimal reference that is cut off, past the end of the text when
// the reference ends it, and writes the code of any number as a character, which above U+10FFFF
// is no UTF-8.
juce::String findReferenceProblem (std::string_view rest, size_t& length)
{
    // "&name;", "&#digits;" or "&#xhexdigits;", as long as the framework reads them.
    length = 1;
    const auto numeric = rest.size() > 1 && rest[1] == '#';
    const auto hex = numeric && rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
    length += numeric ? (hex ? 2 : 1) : 0;
    const auto firstDigit = length;
    juce::uint32 code = 0;

    while (length < rest.size() && length - firstDigit < 32)
    {
        const auto c = rest[length];
        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c)
                               : juce::CharacterFunctions::isDigit (c) ? c - '0' : -1;

        if (numeric ? digit < 0 : ! isEntityNameCharacter (c))
            break;

        if (numeric && length - firstDigit < 8)
            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;

        ++length;
    }

    if (length >= rest.size())
        return "is not valid XML (it ends inside an entity reference)";

    if (length == firstDigit || rest[length] != ';' || (numeric && length - firstDigit > 8))
        return "is not valid XML (it holds an entity reference that is not complete)";

    if (numeric && (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)))
        return "is not valid XML (it holds a character reference to a code that is no character)";

    return {};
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
        if (const auto length = ZarvoUTF8::validSequenceLength (bytes.substr (position)); length > 0)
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
    // The framework's reader ends the text at its first zero byte. The program ends compressed
    // panel text and state chunks with zeros; text after a zero is not read, and is refused.
    if (const auto zero = bytes.find ('\0'); zero != std::string_view::npos)
    {
        if (bytes.find_first_not_of ('\0', zero) != std::string_view::npos)
            return "is not valid XML (" + describeMissingElement (bytes) + ")";

        bytes = bytes.substr (0, zero);
    }

    // Comments and CDATA sections are skipped where the framework's reader skips them (in content,
    // and comments between attributes), closing tags and declarations up to their ">", processing
    // instructions before the first element; the rest is checked, attribute values too. A comment
    // or section that is never closed is checked on as text (the reader refuses it anyway); once
    // a terminator is missing, it is not looked for again, so that the scan stays linear.
    enum Terminator { commentEnd, cdataEnd, instructionEnd, tagEnd, numTerminators };
    static constexpr std::string_view terminators[numTerminators] = { "-->", "]]>", "?>", ">" };
    size_t missingFrom[numTerminators];
    std::fill (std::begin (missingFrom), std::end (missingFrom), std::string_view::npos);

    // Moves the position onto the last character of the next terminator; false when there is none.
    const auto skipTo = [&bytes, &missingFrom] (size_t& position, Terminator terminator)
    {
        if (position >= missingFrom[terminator])
            return false;

        const auto end = bytes.find (terminators[terminator], position);

        if (end == std::string_view::npos)
        {
            missingFrom[terminator] = position;
            return false;
        }

        position = end + terminators[terminator].size() - 1;
        return true;
    };

    bool elementStarted = false, inStartTag = false;
    char quote = 0;

    for (size_t position = 0; position < bytes.size(); ++position)
    {
        const auto rest = bytes.substr (position);
        const auto c = rest[0];
        const auto startsWith = [&rest] (std::string_view text) { return rest.compare (0, text.size(), text) == 0; };

        if (c == '&')
        {
            size_t length = 0;

            if (const auto problem = findReferenceProblem (rest, length); problem.isNotEmpty())
                return problem;

            position += length;
        }
        else if (startsWith ("<?") && elementStarted)
        {
            // Inside an element, the framework's reader loops for ever on a processing
            // instruction that text follows.
            return "is not valid XML (it holds a processing instruction inside an element)";
        }
        else if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (inStartTag)
        {
            if (startsWith ("<!--"))
                skipTo (position, commentEnd);
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                inStartTag = false;
        }
        else if (c == '<')
        {
            if (startsWith ("<!--"))
                skipTo (position, commentEnd);
            else if (startsWith ("<![CDATA["))
                skipTo (position, cdataEnd);
            else if (startsWith ("<?"))
                skipTo (position, instructionEnd);
            else if (startsWith ("</") || startsWith ("<!"))
                skipTo (position, tagEnd);
            else
                inStartTag = elementStarted = true;
        }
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
