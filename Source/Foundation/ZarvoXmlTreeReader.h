#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string_view>

/** Reads XML text straight into the value tree that the framework's reader and
    juce::ValueTree::fromXml make of it, without the element tree in between and with each name
    pooled once. It reads the forms that files of the program hold: elements, attributes, text,
    comments, CDATA sections and processing instructions before the element; on anything else
    (a document type declaration, whitespace beyond ASCII between markup, names beyond ASCII,
    comments inside tags, names that repeat in a tag, text the framework refuses) it gives up,
    and the caller reads the text through the framework.
*/
class ZarvoXmlTreeReader final
{
public:
    ZarvoXmlTreeReader() = delete;

    /** What a caller's scan of the whole data refuses, counted as that scan counts it: elements
        nested deeper than maxDepth, more than maxElements elements, more than maxAttributes
        attributes in all or maxAttributesPerElement in one element, more than maxNames different
        names of elements and attributes, and an attribute value, a CDATA section or the text
        between two pieces of markup longer than maxTextLength bytes. The text read is the data
        without its first leadingBytes and its last trailingBytes (a byte order mark, zeros at its
        end), which the scan counts as text. */
    struct Bounds
    {
        int maxDepth = 0, maxElements = 0, maxAttributes = 0, maxAttributesPerElement = 0, maxNames = 0;
        size_t maxTextLength = 0;
        size_t leadingBytes = 0, trailingBytes = 0;
    };

    /** The tree of text that ZarvoXmlText::findProblem let through, valid UTF-8 without a byte
        order mark or zero bytes; an invalid tree when the reader leaves the text to the framework. */
    static juce::ValueTree read (std::string_view checkedText);

    /** As read, of text that ZarvoXmlText::findProblem did not check, without a byte order mark
        or zero bytes: an invalid tree also wherever findProblem might find a problem in it, it
        might hold bytes that are no UTF-8, the data might pass one of the bounds, or the scan of
        the bounds might read it otherwise than the reader does (markup after the element, a
        comment that the scan ends sooner). A tree read shows that neither finds anything to refuse. */
    static juce::ValueTree read (std::string_view uncheckedText, const Bounds& bounds);
};
