#pragma once

#include "Foundation/ZarvoXmlTreeReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

/** XML text from files and data, checked before the framework reads it: its readers trust their
    input to be valid UTF-8 and every character reference to be complete, and read past the end
    of the text when it is not; the reader never ends on a processing instruction that text
    follows inside an element, nor on entities that refer to each other; and it reads on after
    some of its errors.
*/
class ZarvoXmlText final
{
public:
    ZarvoXmlText() = delete;

    /** Makes text of UTF-8 bytes (up to the first zero byte), each byte that starts no valid
        sequence replaced by U+FFFD; `repaired` tells whether any was. */
    static juce::String fromUTF8 (std::string_view bytes, bool& repaired);

    /** The problem of XML bytes that the framework's reader cannot take, read where and as it
        reads them (not inside comments, CDATA sections or closing tags): an entity or character
        reference that is cut off or not closed by ";", a character reference to no character,
        a processing instruction inside an element, a start tag it cannot read (after which it
        reads the rest of the tag as content), other markup it cannot read, a comment, CDATA
        section or processing instruction that is never closed, a document type declaration
        with declarations of its own (entities), or a zero byte that more bytes follow (zero
        bytes at the end are not read); as a text that begins "is not valid XML". Empty when
        there is none. */
    static juce::String findProblem (std::string_view bytes);

    /** True when the text starts with an entity or character reference in which findProblem
        finds no problem. */
    static bool isReadableReference (std::string_view textFromAmpersand);

    /** Reads an XML element from UTF-8 bytes after both checks: fails on what findProblem finds
        or text that is not XML; repairs invalid UTF-8 and says so in `repairNote`. */
    static juce::Result parse (std::string_view bytes, std::unique_ptr<juce::XmlElement>& element, juce::String& repairNote);

    /** Reads the value tree that juce::ValueTree::fromXml makes of the element that parse reads,
        with the same checks, failures and repair; straight from the text where
        ZarvoXmlTreeReader can, else through the framework's elements. */
    static juce::Result parseTree (std::string_view bytes, juce::ValueTree& tree, juce::String& repairNote);

    /** As parseTree, for bytes that must also pass a caller's scan of their structure, whose
        problem comes before any other: the scan and findProblem run only where the reader cannot
        show on its way that they would find nothing (ZarvoXmlTreeReader::Bounds tells what the
        scan refuses). A problem of the scan fails the read with its text and is also set in
        `structureProblem`. */
    static juce::Result parseTree (std::string_view bytes, juce::ValueTree& tree, juce::String& repairNote,
                                   const ZarvoXmlTreeReader::Bounds& bounds,
                                   const std::function<juce::String (std::string_view)>& findStructureProblem,
                                   juce::String& structureProblem);

    /** An attribute's value as the framework's reader makes it, from its text between the quotes
        in which findProblem found no problem: the five predefined entities in any case, character
        references (a reference to 0 adds nothing) and, for any other entity, its name. Bytes that
        are no UTF-8 are repaired when `repair` is set. */
    static void decodeAttributeValue (std::string_view raw, bool repair, std::string& value);

    /** True for the ASCII whitespace the framework's reader skips: the space and the controls 9 to 13. */
    static bool isAsciiWhitespace (char c) noexcept                 { return c == ' ' || (c <= 13 && c >= 9); }

    /** True for the ASCII characters the framework's reader takes into tag and attribute names. */
    static bool isAsciiNameCharacter (char c) noexcept      { return asciiNameCharacters[(juce::uint8) c]; }

private:
    static constexpr std::array<bool, 256> asciiNameCharacters = []
    {
        std::array<bool, 256> table {};

        for (int c = 0; c < 128; ++c)
            table[(size_t) c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';

        return table;
    }();
};
