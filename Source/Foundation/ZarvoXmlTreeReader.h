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

    /** The tree of text that ZarvoXmlText::findProblem let through, valid UTF-8 without a byte
        order mark or zero bytes; an invalid tree when the reader leaves the text to the framework. */
    static juce::ValueTree read (std::string_view checkedText);
};
