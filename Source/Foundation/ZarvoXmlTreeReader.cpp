#include "Foundation/ZarvoXmlTreeReader.h"
#include "Foundation/ZarvoNameCache.h"
#include "Foundation/ZarvoUTF8.h"
#include "Foundation/ZarvoXmlText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reads the text as the framework's reader reads it, for the forms it knows; false (and an invalid
// tree) wherever the text leaves them.
class TreeReader final
{
public:
    TreeReader (std::string_view textToRead, const ZarvoXmlTreeReader::Bounds* boundsToKeep)
        : text (textToRead), bounds (boundsToKeep)
    {
    }

    juce::ValueTree read()
    {
        if (bounds != nullptr)
        {
            if (! ZarvoUTF8::isValid (text))
                return {};

            nextAmpersand = findAmpersand (0);
        }

        if (! skipToElement())
            return {};

        // The elements whose start tags were read and whose closing tags were not; each joins its
        // parent once it is complete, as the framework's elements join theirs.
        std::vector<juce::ValueTree> open;

        for (;;)
        {
            juce::ValueTree element;
            bool hasContent = false;

            if (! readStartTag (element, hasContent))
                return {};

            if (hasContent)
            {
                open.push_back (element);

                if (bounds != nullptr && open.size() > (size_t) bounds->maxDepth)
                    return {};
            }
            else if (open.empty())
            {
                return finish (element);
            }
            else
                open.back().appendChild (element, nullptr);

            for (;;)
            {
                if (! skipContent())
                    return {};

                if (at (1) != '/')
                    break;

                // The framework takes anything up to the next ">" as the closing tag.
                const auto* close = find (">", position + 2);

                if (close == nullptr)
                    return {};

                position = (size_t) (close - text.data()) + 1;
                markupEnds();
                auto closed = std::move (open.back());
                open.pop_back();

                if (open.empty())
                    return finish (closed);

                open.back().appendChild (closed, nullptr);
            }
        }
    }

private:
    // Where the bounds are kept, the text after the element holds no markup and the data ends
    // within the length of a text.
    juce::ValueTree finish (const juce::ValueTree& root) const
    {
        if (bounds == nullptr)
            return root;

        if (std::memchr (text.data() + position, '<', text.size() - position) != nullptr
            || ! fitsText (bounds->leadingBytes + text.size() + bounds->trailingBytes))
            return {};

        return root;
    }

    // Whether the text from the end of the last markup up to the offset in the data is within
    // the bounds.
    bool fitsText (size_t dataOffset) const noexcept
    {
        return bounds == nullptr || dataOffset - textStart <= bounds->maxTextLength;
    }

    // Whether the text up to the position, where markup starts, is within the bounds.
    bool textFitsUpToHere() const noexcept
    {
        return bounds == nullptr || fitsText (bounds->leadingBytes + position);
    }

    void markupEnds() noexcept
    {
        if (bounds != nullptr)
            textStart = bounds->leadingBytes + position;
    }

    // Whether the scan of the bounds takes the comment at the position to end sooner than the
    // reader does: it looks for "-->" from the "!" on, so that "<!-->" and "<!--->" close.
    bool scanEndsCommentSooner() const noexcept
    {
        return bounds != nullptr && (at (4) == '>' || (at (4) == '-' && at (5) == '>'));
    }

    size_t findAmpersand (size_t from) const noexcept
    {
        const auto* found = static_cast<const char*> (std::memchr (text.data() + from, '&', text.size() - from));
        return found == nullptr ? text.size() : (size_t) (found - text.data());
    }

    // Where the bounds are kept, the text is not checked: whether the references from the offset
    // up to the end, in text or a value where the framework's reader reads them, are ones it reads.
    bool referencesReadable (size_t from, size_t to)
    {
        if (bounds == nullptr)
            return true;

        if (nextAmpersand < from)
            nextAmpersand = findAmpersand (from);

        for (; nextAmpersand < to; nextAmpersand = findAmpersand (nextAmpersand + 1))
            if (! ZarvoXmlText::isReadableReference (text.substr (nextAmpersand)))
                return false;

        return true;
    }

    bool withinNames() const noexcept
    {
        return bounds == nullptr || names.size() <= (size_t) bounds->maxNames;
    }

    bool atEnd() const noexcept                             { return position >= text.size(); }
    bool startsWith (std::string_view start) const noexcept { return text.compare (position, start.size(), start) == 0; }

    // The byte at the offset from the position, or 0 past the end (the text holds no zero bytes).
    char at (size_t offset) const noexcept                  { return position + offset < text.size() ? text[position + offset] : 0; }

    // Where the terminator next stands from the given position on, or null.
    const char* find (std::string_view terminator, size_t from) const noexcept
    {
        const auto found = text.find (terminator, from);
        return found == std::string_view::npos ? nullptr : text.data() + found;
    }

    bool skipPast (std::string_view terminator, size_t from)
    {
        const auto* end = find (terminator, from);

        if (end == nullptr)
            return false;

        position = (size_t) (end - text.data()) + terminator.size();
        return true;
    }

    // Where the run of bytes from the position on that the predicate takes ends; read through
    // locals, since the text might be the members for all the compiler knows.
    template <typename Takes>
    size_t skipRun (Takes takes) const noexcept
    {
        const auto* data = text.data();
        const auto size = text.size();
        auto end = position;

        while (end < size && takes (data[end]))
            ++end;

        return end;
    }

    void skipWhitespace() noexcept
    {
        position = skipRun ([] (char c) { return ZarvoXmlText::isAsciiWhitespace (c); });
    }

    // Whitespace, comments and processing instructions up to the start tag of the element.
    bool skipToElement()
    {
        for (;;)
        {
            skipWhitespace();

            if (atEnd() || text[position] != '<' || ! textFitsUpToHere())
                return false;

            if (startsWith ("<!--"))
            {
                if (scanEndsCommentSooner() || ! skipPast ("-->", position + 4))
                    return false;

                markupEnds();
            }
            else if (startsWith ("<?"))
            {
                // The scan of the bounds takes "<?>" as a whole instruction.
                if ((bounds != nullptr && at (2) == '>') || ! skipPast ("?>", position + 2))
                    return false;

                markupEnds();
            }
            else
            {
                return ! startsWith ("<!");
            }
        }
    }

    // Text, comments and CDATA sections of an element (the framework's text elements, which no
    // value tree holds) up to the next start or closing tag.
    bool skipContent()
    {
        for (;;)
        {
            const auto* next = static_cast<const char*> (std::memchr (text.data() + position, '<', text.size() - position));

            if (next == nullptr || ! referencesReadable (position, (size_t) (next - text.data())))
                return false;

            position = (size_t) (next - text.data());

            if (! textFitsUpToHere())
                return false;

            if (at (1) != '!')
                return at (1) != '?' && at (1) != 0;

            if (startsWith ("<!--"))
            {
                if (scanEndsCommentSooner() || ! skipPast ("-->", position + 4))
                    return false;

                markupEnds();
            }
            else if (startsWith ("<![CDATA["))
            {
                // The scan measures a section from its "!" to its end.
                const auto start = position + 1;

                if (! skipPast ("]]>", position + 9) || (bounds != nullptr && position - start > bounds->maxTextLength))
                    return false;

                markupEnds();
            }
            else
            {
                return false;
            }
        }
    }

    // A name of ASCII name characters, as the index of its slot; false for none, or one that goes
    // on beyond ASCII. Most names are the one that followed the last name read the last time.
    bool readName (size_t& index)
    {
        const auto continuesName = [this] (size_t at)
        {
            return at < text.size() && (ZarvoXmlText::isAsciiNameCharacter (text[at]) || (juce::uint8) text[at] >= 0x80);
        };

        if (const auto expected = names.expectedNext(); expected != ZarvoNameCache::none)
        {
            const auto& name = names[expected].name;

            if (text.compare (position, name.size(), name) == 0 && ! continuesName (position + name.size()))
            {
                position += name.size();
                index = names.acceptExpected();
                return true;
            }
        }

        const auto start = position;
        position = skipRun ([] (char c) { return ZarvoXmlText::isAsciiNameCharacter (c); });

        if (position == start || continuesName (position))
            return false;

        index = names.indexOfNext (text.substr (start, position - start));
        return withinNames();
    }

    bool readStartTag (juce::ValueTree& element, bool& hasContent)
    {
        if (bounds != nullptr && ++numElements > bounds->maxElements)
            return false;

        ++position;
        size_t name = 0;
        int numElementAttributes = 0;

        if (! readName (name))
            return false;

        element = juce::ValueTree (names[name].identifier);

        for (;;)
        {
            skipWhitespace();

            if (at (0) == '/' && at (1) == '>')
            {
                position += 2;
                markupEnds();
                hasContent = false;
                return true;
            }

            if (at (0) == '>')
            {
                ++position;
                markupEnds();
                hasContent = true;
                return true;
            }

            if (! readName (name))
                return false;

            skipWhitespace();

            if (at (0) != '=')
                return false;

            if (bounds != nullptr && (++numAttributes > bounds->maxAttributes || ++numElementAttributes > bounds->maxAttributesPerElement))
                return false;

            ++position;
            skipWhitespace();
            const auto quote = at (0);

            if (quote != '"' && quote != '\'')
                return false;

            const auto valueStart = position + 1;
            const auto* end = static_cast<const char*> (std::memchr (text.data() + valueStart, quote, text.size() - valueStart));

            if (end == nullptr || (bounds != nullptr && (size_t) (end - text.data()) - valueStart > bounds->maxTextLength)
                || ! referencesReadable (valueStart, (size_t) (end - text.data())))
                return false;

            position = (size_t) (end - text.data()) + 1;

            if (! addAttribute (element, name, text.substr (valueStart, position - 1 - valueStart)))
                return false;
        }
    }

    // Adds the attribute as ValueTree::fromXml adds it: a "base64:" name whose value decodes
    // names binary data. False for a name the element already holds, where the framework holds
    // both and a value tree cannot.
    bool addAttribute (juce::ValueTree& element, size_t nameIndex, std::string_view raw)
    {
        auto& slot = names[nameIndex];

        if (slot.lastRawValue != raw)
        {
            if (raw.find ('&') == std::string_view::npos)
            {
                slot.lastValue = juce::String::fromUTF8 (raw.data(), (int) raw.size());
            }
            else
            {
                ZarvoXmlText::decodeAttributeValue (raw, false, decoded);
                slot.lastValue = juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
            }

            slot.lastRawValue = raw;
        }

        const auto numProperties = element.getNumProperties();
        static constexpr std::string_view binaryPrefix ("base64:");

        if (slot.name.compare (0, binaryPrefix.size(), binaryPrefix) == 0)
        {
            juce::MemoryBlock data;

            if (data.fromBase64Encoding (slot.lastValue))
            {
                const auto name = slot.name.substr (binaryPrefix.size());
                const auto index = names.indexOfNext (name);

                if (! withinNames())
                    return false;

                element.setProperty (names[index].identifier, juce::var (data), nullptr);
                return element.getNumProperties() > numProperties;
            }
        }

        element.setProperty (slot.identifier, slot.lastValue, nullptr);
        return element.getNumProperties() > numProperties;
    }

    const std::string_view text;
    const ZarvoXmlTreeReader::Bounds* const bounds;
    size_t position = 0;
    ZarvoNameCache names;
    std::string decoded;

    // For the bounds: the offset in the data where the last markup ended, the counts so far, and
    // where the next "&" stands that is not known to start a reference the reader reads.
    size_t textStart = 0;
    int numElements = 0, numAttributes = 0;
    size_t nextAmpersand = 0;
};
} // namespace

juce::ValueTree ZarvoXmlTreeReader::read (std::string_view checkedText)
{
    return TreeReader (checkedText, nullptr).read();
}

juce::ValueTree ZarvoXmlTreeReader::read (std::string_view uncheckedText, const Bounds& bounds)
{
    return TreeReader (uncheckedText, &bounds).read();
}
