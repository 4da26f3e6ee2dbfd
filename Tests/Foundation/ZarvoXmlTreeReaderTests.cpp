#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoXmlTreeReader.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/PanelTrees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The value tree read straight from checked text must be the one the framework's reader and
// ValueTree::fromXml make of it: the same types, property names in the same order, values of the
// same var types, the same children; and the texts refused must be refused with the same messages.
namespace
{
// The tree as the framework writes it to a stream: type, property names in order, each value with
// its var type, the children; two trees are the same where these bytes are.
juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

std::string describe (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return "(no tree)";

    juce::String text;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree[name];
        text << " " << name.toString() << (value.isBinaryData() ? ":binary=" : value.isString() ? ":string=" : ":other=") << value.toString();
    }

    return tree.toXmlString().toStdString() + "\nproperties of the root:" + text.toStdString();
}

// The framework's own reading of bytes the guard lets through: its file reader's text (without a
// byte order mark, up to the first zero byte), repaired as the guard repairs it.
juce::ValueTree readWithFramework (std::string_view bytes)
{
    if (bytes.compare (0, 3, "\xef\xbb\xbf") == 0)
        bytes.remove_prefix (3);

    bool repaired = false;

    if (const auto element = juce::parseXML (ZarvoXmlText::fromUTF8 (bytes, repaired)))
        return juce::ValueTree::fromXml (*element);

    return {};
}

// The panel file reads XML in one pass where it can, keeping the structure scan's bounds and the
// guard's checks on its way: its outcome must be the scan's problem where the scan finds one, else
// that of the guard and the reader one after the other.
void expectReadAsThePanelFileReads (std::string_view bytes, const juce::Result& read, const juce::ValueTree& tree, const juce::String& note)
{
    juce::ValueTree panelTree;
    juce::String panelNote;
    bool structureFailed = false;
    const auto panelRead = ZarvoPanelFile::readXmlTree (bytes.data(), bytes.size(), panelTree, panelNote, structureFailed);
    const auto structureProblem = ZarvoPanelFile::findXmlStructureProblem (bytes.data(), bytes.size());

    EXPECT_EQ (structureProblem.isNotEmpty(), structureFailed);

    if (structureFailed)
    {
        EXPECT_EQ (structureProblem, panelRead.getErrorMessage());
        EXPECT_FALSE (panelTree.isValid());
        return;
    }

    EXPECT_EQ (read.getErrorMessage(), panelRead.getErrorMessage());
    EXPECT_EQ (note, panelNote);
    EXPECT_TRUE (streamOf (tree) == streamOf (panelTree)) << describe (panelTree) << "\nand read one after the other\n" << describe (tree);
}

// Reads the bytes into a tree and through the guard's elements and the framework; expects the
// same outcome of both, and the framework's tree where they are read, and the same outcome of the
// panel file's read. True when they are read.
bool expectReadAsTheFrameworkReads (std::string_view bytes)
{
    juce::ValueTree tree;
    juce::String note;
    const auto read = ZarvoXmlText::parseTree (bytes, tree, note);
    expectReadAsThePanelFileReads (bytes, read, tree, note);

    std::unique_ptr<juce::XmlElement> element;
    juce::String elementNote;
    const auto parsed = ZarvoXmlText::parse (bytes, element, elementNote);

    EXPECT_EQ (parsed.wasOk(), read.wasOk());
    EXPECT_EQ (parsed.getErrorMessage(), read.getErrorMessage());
    EXPECT_EQ (elementNote, note);

    if (parsed.failed())
    {
        EXPECT_FALSE (tree.isValid());
        return false;
    }

    const auto framework = readWithFramework (bytes);
    EXPECT_TRUE (framework.isValid());
    EXPECT_TRUE (streamOf (framework) == streamOf (tree)) << describe (tree) << "\nand the framework's\n" << describe (framework);
    EXPECT_TRUE (streamOf (juce::ValueTree::fromXml (*element)) == streamOf (tree));
    return true;
}

// Whether the reader reads the text itself rather than leaving it to the framework.
bool isReadDirectly (std::string_view text)
{
    return ZarvoXmlTreeReader::read (text).isValid();
}

std::string binaryOf (const char* bytes)
{
    return juce::MemoryBlock (bytes, std::strlen (bytes)).toBase64Encoding().toStdString();
}
} // namespace

TEST (ZarvoXmlTreeReader, ReadsTheTreeTheFrameworkReads)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool direct;
    };

    const Case cases[] {
        { "a saved panel's start", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<panel a=\"1\" b='2'  c = \"3\"\r\n  d=\"\"/>", true },
        { "comments and instructions before the element", "\n<!-- c -- d --><?pi x?>\t<!--> --><a/>", true },
        { "attributes without space between them", "<a x=\"1\"y='2'/>", true },
        { "names the framework takes", "<_a.b-c:d 1x=\"1\" -y=\"2\" .z=\"3\" _:w=\"4\"/>", true },
        { "predefined entities in any case", "<a v=\"&amp;&lt;&gt;&quot;&apos;\" w=\"&AMP;&Lt;x&gT;\" x=\"&ampx;&amp;amp;\"/>", true },
        { "character references", "<a v=\"&#65;&#x42;&#X63;&#0;&#x1F600;&#233;&#00010;\" w=\"&#13;&#10;&#9;\"/>", true },
        { "entities the framework does not know", "<a v=\"&unknown;&name.with-chars_1:x;\">&what;<b/></a>", true },
        { "quotes and markup inside values", "<a v='say \"hi\" &apos;' w=\"it's\" x=\"<b c='1'/>\" y='>'/>", true },
        { "whitespace inside values", "<a v=\"  x\r\n\ty  \" w=\" \"/>", true },
        { "text beyond ASCII", "<a v=\"\xe2\x82\xac\xf0\x9f\x98\x80\">\xc2\xa0\xe3\x80\x80<b/>\xef\xbb\xbf</a>", true },
        { "text, CDATA and comments between children",
          "<r>\n  text &amp; more<b b=\"1\"><![CDATA[<c/> ]] ]]></b><!-- <c v=\"x\"/> --><c/>tail &lt;d/&gt;<d><e/></d>\n</r>", true },
        { "closing tags the framework takes whole", "<a><b></c><d></d junk >\n</>", true },
        { "the element only, not what follows it", "<a/>junk<b/>&amp", true },
        { "binary data, and names that only look like it",
          "<a base64:data=\"" + binaryOf ("abc") + "\" base64:plain=\"no dot\" base64:=\"" + binaryOf ("x") + "\" b=\"" + binaryOf ("y") + "\"/>", true },
        { "empty binary data", "<a base64:none=\"0.\"/>", true },
        { "deep nesting", "<a><b><c><d><e x=\"1\"/><e y=\"2\"></e></d></c></b><f/></a>", true },
        { "bytes that are not UTF-8", "<a v=\"x\xc0y\" w=\"&amp;\xff\">\xe2\x82</a>", true },
        { "a byte order mark", "\xef\xbb\xbf<a v=\"1\"/>", true },
        { "zero bytes at the end", std::string ("<a v=\"1\"/>\0\0", 12), true },

        // Left to the framework.
        { "a document type declaration", "<!DOCTYPE a><a x=\"&foo;\"/>", false },
        { "an external document type", "<!DOCTYPE a SYSTEM \"x.dtd\"><a v=\"&e;\"/>", false },
        { "a name repeated", "<a v=\"1\" w=\"2\" v=\"3\"/>", false },
        { "a name repeated with its value", "<a v=\"1\" v=\"1\"/>", false },
        { "binary data under a name that is there", "<a x=\"1\" base64:x=\"" + binaryOf ("x") + "\"/>", false },
        { "a comment inside a tag", "<a b=\"1\" <!-- c --> c=\"2\"/>", false },
        { "whitespace before a tag's name", "< a b=\"1\"/>", false },
        { "an element cut inside its start tag", "<a x=\"1\"", false },
        { "an element cut inside a closing tag", "<a><b x=\"1\"></b", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (expectReadAsTheFrameworkReads (c.text));

        bool repaired = false;
        auto text = ZarvoXmlText::fromUTF8 (c.text, repaired).toStdString();
        if (juce::String (text).startsWithChar (0xfeff))
            text.erase (0, 3);

        EXPECT_EQ (c.direct, isReadDirectly (text));
    }

    // Names beyond ASCII are names or not as the C library's letters of the locale say.
    for (const auto* text : { "<\xc3\xa9l\xc3\xa9ment a=\"1\"/>", "<a n\xc3\xa9=\"1\"/>" })
    {
        SCOPED_TRACE (text);
        expectReadAsTheFrameworkReads (text);
        EXPECT_FALSE (isReadDirectly (text));
    }
}

TEST (ZarvoXmlTreeReader, RefusesTheTextsTheGuardAndTheFrameworkRefuseWithTheirMessages)
{
    const std::string texts[] {
        "", "   ", "x<a/>", "<a><b/>", "<a b=1/>", "<a b/>", "<a>x<?pi?>y</a>", "<a v=\"&amp b\"/>", "<a v=\"&#1114112;\"/>",
        std::string ("<a/>\0<b/>", 9), "<a><!DOCTYPE x></a>", "<!DOCTYPE a><!DOCTYPE b><a/>", "<a><![CDATA[ x", "<a><!-- x",
        "<a x=\"1>", "<a>&#x", "<!-- x", "<?x",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (expectReadAsTheFrameworkReads (text));

        if (ZarvoXmlText::findProblem (text).isEmpty())
            EXPECT_FALSE (isReadDirectly (text));
    }
}

// Every input the fuzz targets keep, and the rest of it from each "<" on (the state chunk's and
// the panel file fuzzer's inputs start with bytes of their own).
TEST (ZarvoXmlTreeReader, ReadsTheFuzzCorpusInputsAsTheFrameworkDoes)
{
    const juce::File corpus (ZARVO_FUZZ_CORPUS_PATH);
    const auto files = corpus.findChildFiles (juce::File::findFiles, true);
    ASSERT_GT (files.size(), 10);
    int numRead = 0;

    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        const std::string bytes (static_cast<const char*> (data.getData()), data.getSize());

        for (size_t start = 0; start < bytes.size(); start = bytes.find ('<', start + 1))
        {
            SCOPED_TRACE (file.getFileName().toStdString() + " from byte " + std::to_string (start));
            numRead += expectReadAsTheFrameworkReads (std::string_view (bytes).substr (start)) ? 1 : 0;
        }
    }

    EXPECT_GT (numRead, 0);
}

// A panel as the program saves it, with a resource and a binary value (which the framework writes
// under a "base64:" name), read by the reader itself.
TEST (ZarvoXmlTreeReader, ReadsASavedPanelItself)
{
    const juce::MemoryBlock picture ("\x89PNG\r\n\0\x1a", 8);
    ZarvoTest::PanelTreeBuilder builder ("Saved \"panel\" <&>");
    builder.method ("onStart", "if a < b and c > d then\n\treturn \"&\"\nend").property ("binary", picture);

    for (int i = 0; i < 20; ++i)
        builder.ccModulator ("cc-" + juce::String (i), i, i * 3);

    juce::ValueTree resource (Ids::resource);
    resource.setProperty (Ids::name, "image", nullptr);
    resource.setProperty (Ids::resourceData, picture.toBase64Encoding(), nullptr);
    builder.tree.appendChild (resource, nullptr);

    for (const auto compressed : { false, true })
    {
        const auto bytes = ZarvoPanelFile::toBytes (builder.tree, compressed ? PanelFileXMLCompressed : PanelFileXML);
        juce::MemoryBlock text;

        if (compressed)
            juce::GZIPDecompressorInputStream (new juce::MemoryInputStream (bytes, false), true).readIntoMemoryBlock (text);
        else
            text = bytes;

        const std::string_view view (static_cast<const char*> (text.getData()), text.getSize());
        EXPECT_TRUE (expectReadAsTheFrameworkReads (view));
        EXPECT_TRUE (isReadDirectly (view.substr (0, view.find ('\0'))));

        juce::ValueTree tree;
        juce::String note;
        ASSERT_TRUE (ZarvoXmlText::parseTree (view, tree, note).wasOk());
        EXPECT_EQ (picture, *tree["binary"].getBinaryData());
        EXPECT_EQ (picture.toBase64Encoding(), tree.getChildWithName (Ids::resource)[Ids::resourceData].toString());
    }
}
