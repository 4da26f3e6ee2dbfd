#include "Foundation/ZarvoXmlText.h"

#include <gtest/gtest.h>

// Attribute values holding references are read by the guard itself (the framework's reader
// takes time in the square of their length); the elements must be those the framework makes.
TEST (ZarvoXmlText, AttributeValuesWithReferencesAreReadAsTheFrameworkReadsThem)
{
    const char* const texts[] = {
        "<a v=\"&amp;&lt;&gt;&quot;&apos;\" w=\"plain\" x=\"\" y=\"&AMP;&Lt;x&gT;\"/>",
        "<a v='say &quot;hi&quot; &apos;' w=\"it's\"/>",
        "<a v=\"&#65;&#x42;&#X63;&#0;&#x1F600;&#233;\xc3\xa9\"/>",
        "<a v=\"&unknown;&amp;&name.with-chars_1:x;\"/>",
        "<a v=\"one &amp; two\" v=\"again &lt;\" v=\"last\"/>",
        "<?xml version=\"1.0\"?><!-- &amp; --><root r=\"&amp;\">\n  text &amp; more<b  b = \"&lt;b&gt;\" c='1'>"
            "<![CDATA[&amp;]]></b><!-- <c v=\"&amp;\"/> --><c/>tail<d><e e=\"&#x26;&#38;\"/></d>"
            "<f f=\"x\" g=\"&#10;&#13;&#9;\"/></root>",
        "<p><q/><q q=\"&amp;1\"/><q/><q q=\"&amp;3\"><q q=\"&amp;4\"/></q></p>",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        std::unique_ptr<juce::XmlElement> element;
        juce::String note;
        ASSERT_TRUE (ZarvoXmlText::parse (text, element, note).wasOk());
        ASSERT_NE (nullptr, element);

        const auto framework = juce::XmlDocument (juce::String::fromUTF8 (text)).getDocumentElement();
        ASSERT_NE (nullptr, framework);
        EXPECT_TRUE (element->isEquivalentTo (framework.get(), false))
            << element->toString().toStdString() << "\nand the framework's\n" << framework->toString().toStdString();
    }

    // Repaired bytes stay repaired inside a value read here.
    std::unique_ptr<juce::XmlElement> element;
    juce::String note;
    ASSERT_TRUE (ZarvoXmlText::parse ("<a v=\"&amp;\xc0x\"/>", element, note).wasOk());
    EXPECT_EQ (juce::String::fromUTF8 ("&\xef\xbf\xbdx"), element->getStringAttribute ("v"));
    EXPECT_TRUE (note.isNotEmpty());
}

// The guard checks the UTF-8 of every byte as it reads, also where it steps over markup at once:
// a byte that is no UTF-8 anywhere is repaired and noted, and valid text of many bytes is kept.
TEST (ZarvoXmlText, BytesThatAreNotUTF8AreRepairedWhereverTheyStand)
{
    struct Case
    {
        const char* where;
        std::string text;
        bool repaired;
    };

    const Case cases[] {
        { "in a comment before the element", "<!-- \xff --><a/>", true },
        { "in a processing instruction", "<?x \xc0\xaf?><a/>", true },
        { "in a document type declaration", "<!DOCTYPE a \xfe><a/>", true },
        { "in a CDATA section", "<a><![CDATA[\xed\xa0\x80]]></a>", true },
        { "in a closing tag", "<a><b></b \xff></a>", true },
        { "in text", "<a>x\xe2\x82</a>", true },
        { "in a value", "<a v='\xf4\x90\x80\x80'/>", true },
        { "in a value after a reference", "<a v='&amp;\xff'/>", true },
        { "after the element", "<a/>\n\xff", true },
        { "valid text of many bytes", "<a v=\"\xe2\x82\xac\"><!-- \xf0\x9f\x98\x80 -->\xc2\xa0<![CDATA[\xed\x9f\xbf]]></a>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        std::unique_ptr<juce::XmlElement> element;
        juce::String note;
        ASSERT_TRUE (ZarvoXmlText::parse (c.text, element, note).wasOk());
        ASSERT_NE (nullptr, element);
        EXPECT_EQ (c.repaired, note.isNotEmpty());

        bool repaired = false;
        const auto framework = juce::XmlDocument (ZarvoXmlText::fromUTF8 (c.text, repaired)).getDocumentElement();
        EXPECT_EQ (c.repaired, repaired);
        ASSERT_NE (nullptr, framework);
        EXPECT_TRUE (element->isEquivalentTo (framework.get(), false));
    }
}
