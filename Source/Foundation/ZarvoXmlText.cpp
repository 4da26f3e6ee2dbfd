#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoUTF8.h"
#include "Foundation/ZarvoXmlTreeReader.h"

#include <algorithm>
#include <cstring>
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

// The whitespace of the reader, which asks the C library about characters beyond ASCII.
bool isWhitespace (juce::juce_wchar c)
{
    return c < 128 ? ZarvoXmlText::isAsciiWhitespace ((char) c) : juce::CharacterFunctions::isWhitespace (c);
}

// The length of the UTF-8 sequence at the start of the bytes as the reader of repaired text steps
// over it: a byte that starts no valid sequence is one character (U+FFFD).
size_t sequenceLength (std::string_view bytes, bool& invalid)
{
    if (const auto length = ZarvoUTF8::validSequenceLength (bytes); length > 0)
        return length;

    invalid = true;
    return 1;
}

// Whether the bytes hold a byte that starts no valid UTF-8 sequence, ASCII eight bytes at a time.
bool holdsInvalidUTF8 (std::string_view bytes)
{
    bool invalid = false;

    for (size_t position = 0; position < bytes.size();)
    {
        if (position + 8 <= bytes.size())
        {
            juce::uint64 word;
            std::memcpy (&word, bytes.data() + position, 8);

            if ((word & 0x8080808080808080ull) == 0)
            {
                position += 8;
                continue;
            }
        }

        position += (juce::uint8) bytes[position] < 0x80 ? 1 : sequenceLength (bytes.substr (position), invalid);
    }

    return invalid;
}

// Appends the bytes, each byte that starts no valid sequence replaced by U+FFFD, valid runs at once.
void appendRepaired (std::string& text, std::string_view bytes)
{
    size_t runStart = 0;

    for (size_t position = 0; position < bytes.size();)
    {
        if ((juce::uint8) bytes[position] < 0x80)
        {
            ++position;
            continue;
        }

        if (const auto length = ZarvoUTF8::validSequenceLength (bytes.substr (position)); length > 0)
        {
            position += length;
            continue;
        }

        text.append (bytes.substr (runStart, position - runStart));
        text.append ("\xef\xbf\xbd");
        runStart = ++position;
    }

    text.append (bytes.substr (runStart));
}

// Where an attribute value that holds a reference stands in the bytes (inside its quotes), with
// the number of its start tag (counted from 0 in the order the reader makes their elements) and
// its own number in the tag.
struct ValueWithReferences
{
    int tag, attribute;
    size_t start, end;
};

// Reads XML bytes where and as the framework's reader reads them, for what it cannot take: it
// goes on reading after some of its errors (a start tag it cannot read leaves the rest of the tag
// to the element's content), so each such place is refused here rather than modelled. On the way
// it checks the UTF-8 of every byte, and notes the attribute values that hold references.
class MarkupScan final
{
public:
    explicit MarkupScan (std::string_view bytesToScan) : bytes (bytesToScan) {}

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

                if (! isWhitespace (characterAt (length)))
                    break;

                position += length;
            }
            else if (const auto problem = bytes[position] == '<' ? readMarkup() : readText(); problem.isNotEmpty())
            {
                return problem;
            }
        }

        if (position < bytes.size())
            checkUTF8 (bytes.substr (position));

        return {};
    }

    /** Whether a byte of the text starts no valid UTF-8 sequence; known once findProblem found none. */
    bool holdsInvalidUTF8() const noexcept  { return invalidUTF8; }

    /** The attribute values that hold references, in the order of the text. */
    const std::vector<ValueWithReferences>& getValuesWithReferences() const noexcept  { return valuesWithReferences; }

private:
    bool startsWith (std::string_view text) const  { return bytes.compare (position, text.size(), text) == 0; }

    void checkUTF8 (std::string_view skipped)
    {
        invalidUTF8 = invalidUTF8 || ::holdsInvalidUTF8 (skipped);
    }

    // Moves to the given position past bytes that the reader skips, checking their UTF-8.
    void skipTo (size_t newPosition)
    {
        checkUTF8 (bytes.substr (position, newPosition - position));
        position = newPosition;
    }

    // Moves past the opener at the position and the terminator after it, which the reader looks
    // for only after the opener ("<!-->" does not close itself); false when there is none.
    bool skipPast (std::string_view opener, std::string_view terminator)
    {
        const auto end = bytes.find (terminator, position + opener.size());

        if (end == std::string_view::npos)
            return false;

        skipTo (end + terminator.size());
        return true;
    }

    // The character at the position as the reader sees it (a byte that is no UTF-8 becomes U+FFFD).
    juce::juce_wchar characterAt (size_t& length)
    {
        if (const auto lead = (juce::uint8) bytes[position]; lead < 0x80)
        {
            length = 1;
            return lead;
        }

        bool invalid = false;
        length = sequenceLength (bytes.substr (position), invalid);

        if (invalid)
        {
            invalidUTF8 = true;
            return 0xfffd;
        }

        return juce::CharPointer_UTF8 (bytes.data() + position).getAndAdvance();
    }

    // The reader's characters of tag and attribute names.
    static bool isNameCharacter (juce::juce_wchar c)
    {
        if (c < 128)
            return ZarvoXmlText::isAsciiNameCharacter ((char) c);

        return c >= 160 && (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.');
    }

    bool readName()
    {
        const auto start = position;

        for (size_t length = 0; position < bytes.size();)
        {
            position = skipAscii (position, [] (char c) { return ZarvoXmlText::isAsciiNameCharacter (c); });

            if (position < bytes.size() && (juce::uint8) bytes[position] >= 0x80 && isNameCharacter (characterAt (length)))
                position += length;
            else
                break;
        }

        return position > start;
    }

    // Where the run of bytes from the given position on that the predicate takes ends; read
    // through locals, since the bytes might be the members for all the compiler knows.
    template <typename Takes>
    size_t skipAscii (size_t from, Takes takes) const noexcept
    {
        const auto* data = bytes.data();
        const auto size = bytes.size();

        while (from < size && takes (data[from]))
            ++from;

        return from;
    }

    juce::String readReference()
    {
        size_t length = 0;
        auto problem = findReferenceProblem (bytes.substr (position), length);
        position += length + 1;
        ++numReferences;
        return problem;
    }

    // Moves over text, checking its UTF-8, up to the next "&" (whose reference it reads) or the
    // next terminator (or the end).
    juce::String readText (char terminator)
    {
        while (position < bytes.size())
        {
            position = skipAscii (position, [terminator] (char c) { return c != terminator && c != '&' && (juce::uint8) c < 0x80; });

            if (position >= bytes.size())
                break;

            const auto c = (juce::uint8) bytes[position];

            if (c >= 0x80)
                position += sequenceLength (bytes.substr (position), invalidUTF8);
            else if (c == '&')
                return readReference();
            else if (c == (juce::uint8) terminator)
                return {};
            else
                ++position;
        }

        return {};
    }

    juce::String readText()  { return readText ('<'); }

    // Whitespace, comments and processing instructions, which the reader skips inside tags and
    // between elements.
    juce::String skipSpace()
    {
        // Mostly there is none: the next byte is ASCII that starts neither.
        if (position < bytes.size())
            if (const auto c = (juce::uint8) bytes[position]; c < 0x80 && c != '<' && ! ZarvoXmlText::isAsciiWhitespace ((char) c))
                return {};

        for (size_t length = 0; position < bytes.size();)
        {
            if (ZarvoXmlText::isAsciiWhitespace (bytes[position]))
            {
                position = skipAscii (position, [] (char c) { return ZarvoXmlText::isAsciiWhitespace (c); });
            }
            else if (bytes[position] == '<' && startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return "it holds a comment that is never closed";
            }
            else if (bytes[position] == '<' && startsWith ("<?"))
            {
                if (rootStarted)
                    return processingInstructionProblem;

                if (! skipPast ("<?", "?>"))
                    return "it holds a processing instruction that is never closed";
            }
            else if (isWhitespace (characterAt (length)))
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
        // Most markup is a start tag, which no other markup's opener begins.
        if (const auto next = position + 1 < bytes.size() ? bytes[position + 1] : '\0'; next != '!' && next != '?' && next != '/')
            return readStartTag();

        if (startsWith ("<!--") || startsWith ("<?"))
            return skipSpace();

        if (startsWith ("<![CDATA[") && rootStarted)
            return skipPast ("<![CDATA[", "]]>") ? juce::String() : "it holds a CDATA section that is never closed";

        if (startsWith ("</") && rootStarted)
        {
            // The reader takes anything up to the next ">" as the element's closing tag.
            --depth;

            if (! skipPast ("<", ">"))
                skipTo (bytes.size());

            return {};
        }

        if (startsWith ("<!DOCTYPE") && ! rootStarted)
        {
            // The reader reads the declaration up to the ">" that closes it, and expands the
            // entities declared in it, without end when they refer to each other.
            const auto end = bytes.find_first_of ("<>", position + 1);

            if (end == std::string_view::npos || bytes[end] == '<')
                return "its document type declaration declares entities or other markup";

            skipTo (end + 1);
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

            const auto quote = (juce::uint8) bytes[position++];
            const auto valueStart = position;
            const auto referencesBefore = numReferences;

            while (position < bytes.size() && (juce::uint8) bytes[position] != quote)
                if (auto problem = readText ((char) quote); problem.isNotEmpty())
                    return problem;

            if (position >= bytes.size())
                return {};

            if (numReferences != referencesBefore)
                valuesWithReferences.push_back ({ tag, attribute, valueStart, position });

            ++attribute;

            ++position;
        }
    }

    // Inside an element, the framework's reader loops for ever on a processing instruction that
    // text follows.
    static constexpr const char* processingInstructionProblem = "it holds a processing instruction inside an element";
    static constexpr const char* startTagProblem = "it holds a start tag that the reader cannot read";

    const std::string_view bytes;
    size_t position = 0;
    bool rootStarted = false, invalidUTF8 = false;
    int depth = 0;
    int numStartTags = 0;
    size_t numReferences = 0;
    std::vector<ValueWithReferences> valuesWithReferences;
};

void appendUTF8 (std::string& text, juce::uint32 code)
{
    char encoded[4];
    juce::CharPointer_UTF8 writer (encoded);
    writer.write ((juce::juce_wchar) code);
    text.append (encoded, (size_t) (writer.getAddress() - encoded));
}

// Whether the text starts with the lower-case ASCII start, in any case (a reference is ASCII).
bool startsWithIgnoringCase (std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;

    for (size_t i = 0; i < start.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? (char) (text[i] - 'A' + 'a') : text[i]) != start[i])
            return false;

    return true;
}

} // namespace

void ZarvoXmlText::decodeAttributeValue (std::string_view raw, bool repair, std::string& value)
{
    static constexpr std::pair<std::string_view, char> predefined[] {
        { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
    };

    const auto append = [&value, repair] (std::string_view piece)
    {
        if (repair)
            appendRepaired (value, piece);
        else
            value.append (piece);
    };

    value.clear();

    for (size_t position = 0; position < raw.size();)
    {
        const auto ampersand = raw.find ('&', position);
        append (raw.substr (position, ampersand - position));

        if (ampersand == std::string_view::npos)
            break;

        const auto reference = raw.substr (ampersand + 1);
        const auto semicolon = reference.find (';');

        if (semicolon == std::string_view::npos || semicolon == 0)
        {
            append (raw.substr (ampersand));
            break;
        }

        position = ampersand + 2 + semicolon;

        if (const auto* entity = std::find_if (std::begin (predefined), std::end (predefined),
                                               [&reference] (const auto& e) { return startsWithIgnoringCase (reference, e.first); });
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
            append (reference.substr (0, semicolon));
        }
    }
}

namespace
{
// The framework's reader grows an attribute's value by one piece per reference, each time
// copying what it has read: a long value full of references takes time in the square of its
// length. The values holding references are read here instead, after the reader was given the
// text with those values empty. Puts them into the elements that the reader made of the text, in
// the order of their start tags; false when the elements are not what the scan found.
bool applyValues (std::string_view text, const std::vector<ValueWithReferences>& values, bool repair, juce::XmlElement& root)
{
    const auto nextElement = [] (juce::XmlElement* element)
    {
        while (element != nullptr && element->isTextElement())
            element = element->getNextElement();

        return element;
    };

    auto next = values.begin();
    int tag = 0;
    std::string value;
    std::vector<juce::XmlElement*> parents;

    for (auto* element = &root; element != nullptr && next != values.end(); ++tag)
    {
        if (next->tag == tag)
        {
            const auto numAttributes = element->getNumAttributes();

            for (; next != values.end() && next->tag == tag; ++next)
            {
                if (next->attribute >= numAttributes || element->getAttributeValue (next->attribute).isNotEmpty())
                    return false;

                // The element gives its attributes by index only for reading; the value is the
                // element's own, which a lookup by name cannot reach when names repeat.
                ZarvoXmlText::decodeAttributeValue (text.substr (next->start, next->end - next->start), repair, value);
                const_cast<juce::String&> (element->getAttributeValue (next->attribute)) = juce::String::fromUTF8 (value.data(), (int) value.size());
            }
        }

        // The next element in the order of the start tags: the first child, else the next
        // element after this one or after the nearest parent that has one.
        if (auto* child = nextElement (element->getFirstChildElement()))
        {
            parents.push_back (element);
            element = child;
            continue;
        }

        for (element = nextElement (element->getNextElement()); element == nullptr && ! parents.empty();)
        {
            element = nextElement (parents.back()->getNextElement());
            parents.pop_back();
        }
    }

    return next == values.end();
}

// The UTF-8 bytes, each byte that starts no valid sequence replaced by U+FFFD.
std::string repairedUTF8 (std::string_view bytes)
{
    std::string valid;
    valid.reserve (bytes.size() + bytes.size() / 8);
    appendRepaired (valid, bytes);
    return valid;
}

juce::String toString (std::string_view bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

juce::String ZarvoXmlText::fromUTF8 (std::string_view bytes, bool& repaired)
{
    bytes = bytes.substr (0, bytes.find ('\0'));
    repaired = holdsInvalidUTF8 (bytes);
    return toString (repaired ? std::string_view (repairedUTF8 (bytes)) : bytes);
}

namespace
{
// The bytes the framework's reader reads (up to the first zero), or the problem that findProblem
// names for them.
juce::String findZeroProblem (std::string_view& bytes)
{
    // The framework's reader ends the text at its first zero byte. The program ends compressed
    // panel text and state chunks with zeros; text after a zero is not read, and is refused.
    if (const auto zero = bytes.find ('\0'); zero != std::string_view::npos)
    {
        if (bytes.find_first_not_of ('\0', zero) != std::string_view::npos)
            return "is not valid XML (" + describeMissingElement (bytes) + ")";

        bytes = bytes.substr (0, zero);
    }

    return {};
}

juce::String describeProblem (const juce::String& problem)
{
    return problem.isEmpty() ? problem : "is not valid XML (" + problem + ")";
}

std::string_view withoutByteOrderMark (std::string_view bytes)
{
    return bytes.compare (0, 3, "\xef\xbb\xbf") == 0 ? bytes.substr (3) : bytes;
}

// The bytes that the framework's reader reads, after both checks: without the byte order mark
// and the zero bytes at the end, scanned, and the problem found, if any.
struct CheckedText
{
    explicit CheckedText (std::string_view bytes)
        : original (withoutByteOrderMark (bytes)), text (original), problem (findZeroProblem (text)), scan (text)
    {
        if (problem.isEmpty())
            problem = describeProblem (scan.findProblem());
    }

    const std::string_view original;
    std::string_view text;
    juce::String problem;
    MarkupScan scan;
};

constexpr const char* repairedNote = "held bytes that are not UTF-8, read as U+FFFD";
} // namespace

bool ZarvoXmlText::isReadableReference (std::string_view textFromAmpersand)
{
    size_t length = 0;
    return findReferenceProblem (textFromAmpersand, length).isEmpty();
}

juce::String ZarvoXmlText::findProblem (std::string_view bytes)
{
    if (auto problem = findZeroProblem (bytes); problem.isNotEmpty())
        return problem;

    return describeProblem (MarkupScan (bytes).findProblem());
}

juce::Result ZarvoXmlText::parse (std::string_view bytes, std::unique_ptr<juce::XmlElement>& element, juce::String& repairNote)
{
    element.reset();
    repairNote.clear();

    CheckedText checked (bytes);

    if (checked.problem.isNotEmpty())
        return juce::Result::fail (checked.problem);

    const auto text = checked.text;
    const auto repaired = checked.scan.holdsInvalidUTF8();
    const auto& values = checked.scan.getValuesWithReferences();

    if (repaired)
        repairNote = repairedNote;

    // The reader's text: the bytes with the values that hold references empty, repaired.
    std::string edited;

    if (repaired || ! values.empty())
    {
        edited.reserve (text.size() + (repaired ? text.size() / 8 : 0));
        size_t copied = 0;

        const auto copyUpTo = [&] (size_t end)
        {
            if (repaired)
                appendRepaired (edited, text.substr (copied, end - copied));
            else
                edited.append (text.substr (copied, end - copied));
        };

        for (const auto& value : values)
        {
            copyUpTo (value.start);
            copied = value.end;
        }

        copyUpTo (text.size());
    }

    juce::XmlDocument document (toString (repaired || ! values.empty() ? std::string_view (edited) : text));
    element = document.getDocumentElement();

    // Where the elements are not what the scan found, the reader reads the values itself.
    if (element != nullptr && ! values.empty() && ! applyValues (text, values, repaired, *element))
        element = juce::XmlDocument (toString (repaired ? std::string_view (repairedUTF8 (text)) : text)).getDocumentElement();

    if (element == nullptr)
    {
        const auto error = document.getLastParseError();
        return juce::Result::fail ("is not valid XML (" + (error.isNotEmpty() ? error : describeMissingElement (checked.original)) + ")");
    }

    return juce::Result::ok();
}

namespace
{
// Reads the tree of the checked bytes as parseTree does.
juce::Result readCheckedTree (std::string_view bytes, const CheckedText& checked, juce::ValueTree& tree, juce::String& repairNote)
{
    if (checked.problem.isEmpty())
    {
        const auto repaired = checked.scan.holdsInvalidUTF8();
        tree = ZarvoXmlTreeReader::read (repaired ? std::string_view (repairedUTF8 (checked.text)) : checked.text);

        if (tree.isValid())
        {
            if (repaired)
                repairNote = repairedNote;

            return juce::Result::ok();
        }
    }

    // The checks fail again, or the text holds what only the framework's reader reads.
    std::unique_ptr<juce::XmlElement> element;
    const auto parsed = ZarvoXmlText::parse (bytes, element, repairNote);

    if (parsed.wasOk())
        tree = juce::ValueTree::fromXml (*element);

    return parsed;
}
} // namespace

juce::Result ZarvoXmlText::parseTree (std::string_view bytes, juce::ValueTree& tree, juce::String& repairNote)
{
    tree = {};
    repairNote.clear();
    return readCheckedTree (bytes, CheckedText (bytes), tree, repairNote);
}

juce::Result ZarvoXmlText::parseTree (std::string_view bytes, juce::ValueTree& tree, juce::String& repairNote,
                                      const ZarvoXmlTreeReader::Bounds& bounds,
                                      const std::function<juce::String (std::string_view)>& findStructureProblem,
                                      juce::String& structureProblem)
{
    tree = {};
    repairNote.clear();
    structureProblem.clear();
    // Mostly the reader reads the text in one pass, keeping the scan's bounds and the checks on
    // its way; it reads no text that needs a repair.
    if (auto text = withoutByteOrderMark (bytes); findZeroProblem (text).isEmpty())
    {
        auto withinBytes = bounds;
        withinBytes.leadingBytes = (size_t) (text.data() - bytes.data());
        withinBytes.trailingBytes = bytes.size() - withinBytes.leadingBytes - text.size();
        tree = ZarvoXmlTreeReader::read (text, withinBytes);

        if (tree.isValid())
            return juce::Result::ok();
    }

    if (structureProblem = findStructureProblem (bytes); structureProblem.isNotEmpty())
        return juce::Result::fail (structureProblem);

    return readCheckedTree (bytes, CheckedText (bytes), tree, repairNote);
}
