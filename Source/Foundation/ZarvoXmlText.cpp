#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoUTF8.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
        return "it ends inside an entity reference";

    if (length == firstDigit || rest[length] != ';' || (numeric && length - firstDigit > 8))
        return "it holds an entity reference that is not complete";

    if (numeric && (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)))
        return "it holds a character reference to a code that is no character";

    return {};
}

// Reads XML bytes where and as the framework's reader reads them, for what it cannot take: it
// goes on reading after some of its errors (a start tag it cannot read leaves the rest of the tag
// to the element's content), so each such place is refused here rather than modelled.
class MarkupScan final
{
public:
    /** Where an attribute's value stands in the bytes (inside its quotes), with the number of
        its start tag (counted from 0 in the order the reader makes their elements) and its own
        number in the tag. */
    using AttributeVisitor = std::function<void (int tag, int attribute, size_t valueStart, size_t valueEnd)>;

    explicit MarkupScan (std::string_view bytesToScan, AttributeVisitor visitor = {})
        : bytes (bytesToScan), onAttribute (std::move (visitor)) {}

    // The problem, or an empty text. Before the first element, the reader takes nothing but
    // whitespace, comments, processing instructions and a document type declaration; after that
    // element ends, it reads no further.
    juce::String findProblem()
    {
        while (position < bytes.size() && ! (rootStarted && depth == 0))
        {
            if (bytes[position] != '<' && ! rootStarted)
            {
                size_t length = 0;

                if (! juce::CharacterFunctions::isWhitespace (characterAt (length)))
                    return {};

                position += length;
            }
            else if (const auto problem = bytes[position] == '<' ? readMarkup() : readContent(); problem.isNotEmpty())
            {
                return problem;
            }
        }

        return {};
    }

private:
    bool startsWith (std::string_view text) const  { return bytes.compare (position, text.size(), text) == 0; }

    // Moves past the opener at the position and the terminator after it, which the reader looks
    // for only after the opener ("<!-->" does not close itself); false when there is none.
    bool skipPast (std::string_view opener, std::string_view terminator)
    {
        const auto end = bytes.find (terminator, position + opener.size());

        if (end == std::string_view::npos)
            return false;

        position = end + terminator.size();
        return true;
    }

    // The character at the position as the reader sees it (a byte that is no UTF-8 becomes U+FFFD).
    juce::juce_wchar characterAt (size_t& length) const
    {
        length = ZarvoUTF8::validSequenceLength (bytes.substr (position));

        if (length == 0)
        {
            length = 1;
            return 0xfffd;
        }

        return juce::CharPointer_UTF8 (bytes.data() + position).getAndAdvance();
    }

    // The reader's characters of tag and attribute names.
    static bool isNameCharacter (juce::juce_wchar c)
    {
        if (c < 128)
            return juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '_' || c == '-' || c == ':' || c == '.';

        return c >= 160 && (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.');
    }

    bool readName()
    {
        const auto start = position;

        for (size_t length = 0; position < bytes.size() && isNameCharacter (characterAt (length));)
            position += length;

        return position > start;
    }

    juce::String readReference()
    {
        size_t length = 0;
        auto problem = findReferenceProblem (bytes.substr (position), length);
        position += length + 1;
        return problem;
    }

    juce::String readContent()
    {
        if (bytes[position] == '&')
            return readReference();

        ++position;
        return {};
    }

    // Whitespace, comments and processing instructions, which the reader skips inside tags and
    // between elements.
    juce::String skipSpace()
    {
        for (size_t length = 0; position < bytes.size();)
        {
            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return "it holds a comment that is never closed";
            }
            else if (startsWith ("<?"))
            {
                if (rootStarted)
                    return processingInstructionProblem;

                if (! skipPast ("<?", "?>"))
                    return "it holds a processing instruction that is never closed";
            }
            else if (juce::CharacterFunctions::isWhitespace (characterAt (length)))
            {
                position += length;
            }
            else
            {
                break;
            }
        }

        return {};
    }

    juce::String readMarkup()
    {
        if (startsWith ("<!--") || startsWith ("<?"))
            return skipSpace();

        if (startsWith ("<![CDATA[") && rootStarted)
            return skipPast ("<![CDATA[", "]]>") ? juce::String() : "it holds a CDATA section that is never closed";

        if (startsWith ("</") && rootStarted)
        {
            // The reader takes anything up to the next ">" as the element's closing tag.
            --depth;

            if (! skipPast ("<", ">"))
                position = bytes.size();

            return {};
        }

        if (startsWith ("<!DOCTYPE") && ! rootStarted)
        {
            // The reader reads the declaration up to the ">" that closes it, and expands the
            // entities declared in it, without end when they refer to each other.
            const auto end = bytes.find_first_of ("<>", position + 1);

            if (end == std::string_view::npos || bytes[end] == '<')
                return "its document type declaration declares entities or other markup";

            position = end + 1;
            return {};
        }

        if (startsWith ("<!") || startsWith ("</"))
            return "it holds markup that is neither an element nor a comment";

        return readStartTag();
    }

    juce::String readStartTag()
    {
        ++position;
        rootStarted = true;
        const auto tag = numStartTags++;
        int attribute = 0;

        if (! readName())
        {
            if (auto problem = skipSpace(); problem.isNotEmpty())
                return problem;

            if (! readName())
                return startTagProblem;
        }

        for (;;)
        {
            if (auto problem = skipSpace(); problem.isNotEmpty())
                return problem;

            if (position >= bytes.size())
                return {};

            if (startsWith ("/>"))
            {
                position += 2;
                return {};
            }

            if (bytes[position] == '>')
            {
                ++position;
                ++depth;
                return {};
            }

            if (! readName())
                return startTagProblem;

            if (auto problem = skipSpace(); problem.isNotEmpty())
                return problem;

            if (position >= bytes.size() || bytes[position] != '=')
                return startTagProblem;

            ++position;

            if (auto problem = skipSpace(); problem.isNotEmpty())
                return problem;

            if (position >= bytes.size() || (bytes[position] != '"' && bytes[position] != '\''))
                return startTagProblem;

            const auto quote = bytes[position++];
            const auto valueStart = position;

            while (position < bytes.size() && bytes[position] != quote)
                if (auto problem = readContent(); problem.isNotEmpty())
                    return problem;

            if (position >= bytes.size())
                return {};

            if (onAttribute)
                onAttribute (tag, attribute, valueStart, position);

            ++attribute;

            ++position;
        }
    }

    // Inside an element, the framework's reader loops for ever on a processing instruction that
    // text follows.
    static constexpr const char* processingInstructionProblem = "it holds a processing instruction inside an element";
    static constexpr const char* startTagProblem = "it holds a start tag that the reader cannot read";

    const std::string_view bytes;
    const AttributeVisitor onAttribute;
    size_t position = 0;
    bool rootStarted = false;
    int depth = 0;
    int numStartTags = 0;
};

void appendUTF8 (std::string& text, juce::uint32 code)
{
    char encoded[4];
    juce::CharPointer_UTF8 writer (encoded);
    writer.write ((juce::juce_wchar) code);
    text.append (encoded, (size_t) (writer.getAddress() - encoded));
}

// An attribute's value as the framework's reader makes it, from its text between the quotes,
// which the scan has found complete: the five predefined entities in any case, character
// references (a reference to 0 adds nothing) and, for any other entity, its name.
std::string decodeAttributeValue (std::string_view raw)
{
    static constexpr std::pair<std::string_view, char> predefined[] {
        { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
    };

    std::string value;
    value.reserve (raw.size());

    for (size_t position = 0; position < raw.size();)
    {
        const auto ampersand = raw.find ('&', position);
        value.append (raw.substr (position, ampersand - position));

        if (ampersand == std::string_view::npos)
            break;

        const auto reference = raw.substr (ampersand + 1);
        const auto semicolon = reference.find (';');

        if (semicolon == std::string_view::npos || semicolon == 0)
        {
            value.append (raw.substr (ampersand));
            break;
        }

        position = ampersand + 2 + semicolon;

        const auto isEntity = [&reference] (std::string_view name)
        {
            return reference.size() >= name.size()
                && juce::String (reference.data(), name.size()).equalsIgnoreCase (juce::String (name.data(), name.size()));
        };

        if (const auto* entity = std::find_if (std::begin (predefined), std::end (predefined),
                                               [&isEntity] (const auto& e) { return isEntity (e.first); });
            entity != std::end (predefined))
        {
            value += entity->second;
            position = ampersand + 1 + entity->first.size();
        }
        else if (reference[0] == '#')
        {
            const auto hex = reference[1] == 'x' || reference[1] == 'X';
            const auto digits = reference.substr (hex ? 2 : 1, semicolon - (hex ? 2 : 1));
            juce::uint32 code = 0;

            for (const auto c : digits)
                code = code * (hex ? 16u : 10u) + (juce::uint32) juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c);

            if (code != 0)
                appendUTF8 (value, code);
        }
        else
        {
            value.append (reference.substr (0, semicolon));
        }
    }

    return value;
}

// The framework's reader grows an attribute's value by one piece per reference, each time
// copying what it has read: a long value full of references takes time in the square of its
// length. The values holding references are read here instead, and the reader is given the text
// with those values empty.
class AttributeValues final
{
public:
    explicit AttributeValues (std::string_view text)
    {
        size_t copied = 0;
        withoutValues.reserve (text.size());

        const auto problem = MarkupScan (text, [&] (int tag, int attribute, size_t valueStart, size_t valueEnd)
        {
            const auto raw = text.substr (valueStart, valueEnd - valueStart);

            if (raw.find ('&') == std::string_view::npos)
                return;

            values.push_back ({ tag, attribute, decodeAttributeValue (raw) });
            withoutValues.append (text.substr (copied, valueStart - copied));
            copied = valueEnd;
        }).findProblem();

        withoutValues.append (text.substr (copied));
        jassert (problem.isEmpty()); // the text passed the same scan before
        juce::ignoreUnused (problem);
    }

    /** The text with the values that hold references made empty. */
    const std::string& getText() const noexcept  { return withoutValues; }

    /** Puts the values into the elements that the reader made of the text, in the order of their
        start tags; false when the elements are not what the scan found. */
    bool applyTo (juce::XmlElement& root) const
    {
        auto next = values.begin();
        int tag = 0;
        std::vector<juce::XmlElement*> pending { &root };

        while (! pending.empty() && next != values.end())
        {
            auto* element = pending.back();
            pending.pop_back();

            for (; next != values.end() && next->tag == tag; ++next)
            {
                if (next->attribute >= element->getNumAttributes() || element->getAttributeValue (next->attribute).isNotEmpty())
                    return false;

                // The element gives its attributes by index only for reading; the value is the
                // element's own, which a lookup by name cannot reach when names repeat.
                const_cast<juce::String&> (element->getAttributeValue (next->attribute)) = juce::String::fromUTF8 (next->value.data(), (int) next->value.size());
            }

            ++tag;
            std::vector<juce::XmlElement*> children;

            for (auto* child : element->getChildIterator())
                if (! child->isTextElement())
                    children.push_back (child);

            pending.insert (pending.end(), children.rbegin(), children.rend());
        }

        return next == values.end();
    }

private:
    struct Value
    {
        int tag, attribute;
        std::string value;
    };

    std::string withoutValues;
    std::vector<Value> values;
};
// The UTF-8 bytes up to the first zero byte, each byte that starts no valid sequence replaced
// by U+FFFD.
std::string validUTF8 (std::string_view bytes, bool& repaired)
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

    return valid;
}
} // namespace

juce::String ZarvoXmlText::fromUTF8 (std::string_view bytes, bool& repaired)
{
    const auto valid = validUTF8 (bytes, repaired);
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

    if (const auto problem = MarkupScan (bytes).findProblem(); problem.isNotEmpty())
        return "is not valid XML (" + problem + ")";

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
    const auto text = validUTF8 (bytes, repaired);

    if (repaired)
        repairNote = "held bytes that are not UTF-8, read as U+FFFD";

    const AttributeValues values (text);
    const auto& readerText = values.getText();
    juce::XmlDocument document (juce::String::fromUTF8 (readerText.data(), (int) readerText.size()));
    element = document.getDocumentElement();

    // Where the elements are not what the scan found, the reader reads the values itself.
    if (element != nullptr && ! values.applyTo (*element))
    {
        element = juce::XmlDocument (juce::String::fromUTF8 (text.data(), (int) text.size())).getDocumentElement();
    }

    if (element == nullptr)
    {
        const auto error = document.getLastParseError();
        return juce::Result::fail ("is not valid XML (" + (error.isNotEmpty() ? error : describeMissingElement (bytes)) + ")");
    }

    return juce::Result::ok();
}
