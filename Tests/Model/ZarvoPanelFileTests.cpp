/*
 * Checks that ZarvoPanelFile writes a juce::ValueTree in four forms, plain or zlib-compressed XML
 * and plain or zlib-compressed binary, and reads it back, or refuses bad input with a message. The
 * helpers build trees or raw bytes, a test passes them through toBytes, save or a file written by
 * hand, and then compares what readTree or open gives with the source tree or with JUCE's own
 * reader. open is given no form and takes it from the file's extension, so the helper fileFor
 * pairs each form with its extension. Trees are compared in two ways: isEquivalentTo accepts
 * values that convert to each other, while frameworkBinary compares types and property order too.
 * Each fixture test gets its own log capture and folder.
 */
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoXmlText.h"
#include "Foundation/ZarvoXmlTreeReader.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/LogCapture.h"
#include "Support/RunWithinBound.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <functional>
#include <string_view>

namespace
{
using ZarvoTest::ScopedTemporaryFolder;

// Several tests choose between saveXml and saveBinary with form <= PanelFileXMLCompressed or form
// >= PanelFileBinary, so both XML constants must stay below both binary ones. A new form added
// here is picked up by the loops but also needs a place in those comparisons.
const int allForms[] = { PanelFileXML, PanelFileXMLCompressed, PanelFileBinary, PanelFileBinaryCompressed };

// Builds the ordinary panel of most tests. Its values can be turned into text and back without
// loss under isEquivalentTo, which is what lets one tree serve for the XML and the binary forms
// alike.
juce::ValueTree makePanelTree()
{
    juce::ValueTree panel (Ids::panel);
    // The name mixes a two-byte UTF-8 letter, the characters that XML must escape and a line
    // break, so a missing escape or a wrong decoding shows up as a changed name after the round
    // trip.
    panel.setProperty (Ids::name, juce::String::fromUTF8 ("Synth \xc3\xa9 <\"&'>\r\nline two"), nullptr);
    panel.setProperty (Ids::panelScheme, 4, nullptr);
    // An XML form brings this back as text, not as a bool. isEquivalentTo still matches the two,
    // because juce::var converts one side before it compares; a comparison of the binary streams
    // would not.
    panel.setProperty (Ids::panelIsDirty, false, nullptr);

    for (int i = 0; i < 5; ++i)
    {
        juce::ValueTree modulator (Ids::modulator);
        modulator.setProperty (Ids::name, "mod-" + juce::String (i), nullptr);
        modulator.setProperty (Ids::modulatorValue, i * 3, nullptr);
        modulator.setProperty (Ids::modulatorMax, 127.5, nullptr);
        juce::ValueTree component (Ids::component);
        component.setProperty (Ids::uiType, "uiSlider", nullptr);
        // Ten characters repeated twenty times give a text of 200, the same in all five
        // modulators, so there is something for the compressed forms to shorten.
        component.setProperty (Ids::componentVisibleName, juce::String::repeatedString ("long text ", 20), nullptr);
        modulator.appendChild (component, nullptr);
        panel.appendChild (modulator, nullptr);
    }

    return panel;
}

// Typed values the binary forms keep exactly and the XML forms keep as text.
juce::ValueTree makeTypedTree()
{
    auto panel = makePanelTree();
    // The number needs more than 32 bits, so a reader that kept it as a plain int would lose its
    // upper part.
    panel.setProperty (Ids::resourceHash, (juce::int64) 0x123456789abcLL, nullptr);
    // The length is passed because the data starts with a zero byte, at which anything that
    // treated it as a C string would stop.
    panel.setProperty (Ids::resourceData, juce::MemoryBlock ("\0\1\2\3", 4), nullptr);
    // An array inside an array makes the reader of values call itself, with an int, a text and a
    // double as the items on the way.
    panel.setProperty (Ids::resources, juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5 } }, nullptr);
    return panel;
}

// A juce::ValueTree is a handle to shared data, so although the parameter is passed by value, the
// property also disappears from the caller's tree. Pass a createCopy() if the path is still needed
// afterwards.
juce::ValueTree withoutFilePath (juce::ValueTree tree)
{
    tree.removeProperty (Ids::panelFilePath, nullptr);
    return tree;
}

// Relies on the decompress under test. A failure is recorded by EXPECT and the block is still
// returned, so a caller's comparison may then report a second failure that has the same cause.
juce::MemoryBlock inflate (const juce::MemoryBlock& data)
{
    juce::MemoryBlock result;
    EXPECT_TRUE (ZarvoPanelFile::decompress (data.getData(), data.getSize(), result).wasOk());
    return result;
}

// Gives JUCE's own stream of the tree, the reference for exact comparisons: the int 12 and the
// text "12" give different bytes here, as do the same properties in another order, although
// isEquivalentTo would accept both.
juce::MemoryBlock frameworkBinary (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

// Names that differ only in their form give different files, because the extension is added here.
// open depends on that extension, so a file written under the wrong form would be read as the
// wrong kind of data.
juce::File fileFor (const ScopedTemporaryFolder& folder, const juce::String& name, int form)
{
    return folder.getFolder().getChildFile (name + getPanelFileExtension (form));
}

/** Writes the text as a panel file of an XML form, compressed for that form, and returns the file. */
juce::File writeTextInForm (const ScopedTemporaryFolder& folder, const juce::String& name, const std::string& text, int form)
{
    juce::MemoryOutputStream bytes;

    if (form == PanelFileXMLCompressed)
    {
        // The compressor writes the end of the zlib stream when it is destroyed. The closing brace
        // must therefore come before the bytes are used below, or the file would hold a stream
        // that is cut short.
        juce::GZIPCompressorOutputStream compressor (bytes, 9);
        compressor.write (text.data(), text.size());
    }
    else
    {
        // The text goes in as it is, with its size taken from the string, so zero bytes inside it
        // reach the file and none is added at the end.
        bytes.write (text.data(), text.size());
    }

    const auto file = fileFor (folder, name, form);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));
    return file;
}

// GoogleTest makes a new fixture object for each test, so log counts and files do not carry over
// from one test to the next. Inside one test both do accumulate, which is why some loops below
// note a count first or delete a file before they reuse its name.
class ZarvoPanelFileTest : public ::testing::Test
{
protected:
    ZarvoTest::LogCapture capture;
    ScopedTemporaryFolder folder;
};
} // namespace

TEST_F (ZarvoPanelFileTest, EveryFormSavesAndReopensToTheSameTreeWithItsPath)
{
    const auto tree = makePanelTree();

    for (const auto form : allForms)
    {
        SCOPED_TRACE (form);
        const auto file = fileFor (folder, "Round", form);
        // Calls saveXml and saveBinary directly, where other tests go through save with a form, so
        // both ways into the saving code are covered.
        const auto saved = form <= PanelFileXMLCompressed ? ZarvoPanelFile::saveXml (file, tree, form == PanelFileXMLCompressed)
                                                          : ZarvoPanelFile::saveBinary (file, tree, form == PanelFileBinaryCompressed);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();

        juce::ValueTree opened;
        const auto result = ZarvoPanelFile::open (file, opened);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // open adds the file's path as a property that the saved tree did not have. It is checked
        // here and then has to be removed, or the comparison on the next line would fail.
        EXPECT_EQ (opened[Ids::panelFilePath].toString(), file.getFullPathName());
        EXPECT_TRUE (withoutFilePath (opened).isEquivalentTo (tree));
    }

    EXPECT_EQ (capture.getNumAlerts(), 0);
}

TEST_F (ZarvoPanelFileTest, BinaryFormsKeepEveryValueTypeAndMatchTheFrameworkReader)
{
    // The fixed seed gives the same trees on each run, so a failure can be repeated. Adding or
    // removing a call on this generator changes the trees that come after it.
    juce::Random random (7);
    auto trees = juce::Array<juce::ValueTree> { makeTypedTree() };

    // Random trees as the framework's own stream tests make them.
    for (int n = 0; n < 20; ++n)
    {
        juce::ValueTree tree (Ids::panel);
        // The limit is drawn again at each check, so a tree gets from zero to five children, with
        // small numbers more likely: the loop stops as soon as a draw is not above child. A first
        // draw of 0 leaves a panel without children, which must be read back as well.
        for (int child = 0; child < random.nextInt (6); ++child)
        {
            // Three type names shared by the children make types repeat inside a tree, sometimes
            // next to each other and sometimes not.
            juce::ValueTree node ("node" + juce::String (random.nextInt (3)));
            node.setProperty ("int", random.nextInt(), nullptr);
            node.setProperty ("double", random.nextDouble(), nullptr);
            node.setProperty ("text", juce::String::toHexString (random.nextInt64()), nullptr);
            node.setProperty ("flag", random.nextBool(), nullptr);
            tree.appendChild (node, nullptr);
        }

        trees.add (tree);
    }

    for (const auto& tree : trees)
    {
        for (const auto compressed : { false, true })
        {
            // toBytes and readTree work in memory, so this test involves no file, no extension and
            // no added path property, and the trees can be compared as they are.
            const auto bytes = ZarvoPanelFile::toBytes (tree, compressed ? PanelFileBinaryCompressed : PanelFileBinary);
            juce::ValueTree read;
            ASSERT_TRUE (ZarvoPanelFile::readTree (bytes.getData(), bytes.getSize(), compressed, read).wasOk());
            EXPECT_TRUE (read.isEquivalentTo (tree));

            // readFromData takes the plain stream, so compressed bytes are inflated before JUCE
            // reads them. The comparison then has two independent readers working on the same
            // data.
            const auto plain = compressed ? inflate (bytes) : bytes;
            EXPECT_TRUE (read.isEquivalentTo (juce::ValueTree::readFromData (plain.getData(), plain.getSize())));
        }
    }
}

namespace
{
// The tree as the framework writes it to a stream: type, property names in order, each value with
// its var type, the children; two trees are the same where these bytes are.
juce::String describeStream (const juce::ValueTree& tree)
{
    // Used in failure messages. The base64 line shows differences in type or order that the XML
    // after it may hide, while the XML is the part a person can read.
    return frameworkBinary (tree).toBase64Encoding() + "\n" + tree.toXmlString();
}

// The framework's own reading of a file's bytes in one of the four forms.
juce::ValueTree readWithFramework (const juce::MemoryBlock& bytes, int form)
{
    // Both compressed forms are unpacked first, so from here on the choice is just between XML
    // text and a binary stream.
    const auto plain = form == PanelFileXMLCompressed || form == PanelFileBinaryCompressed ? inflate (bytes) : bytes;

    if (form >= PanelFileBinary)
        return juce::ValueTree::readFromData (plain.getData(), plain.getSize());

    // The compressed text ends in a zero byte, which ends the framework's text.
    std::string_view text (static_cast<const char*> (plain.getData()), plain.getSize());
    // Without a zero byte find gives npos, and substr then keeps the whole text, so the same line
    // serves the plain form.
    text = text.substr (0, text.find ('\0'));
    const auto element = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    // An invalid tree stands for XML that JUCE could not parse. The caller tests isValid() and
    // expects open to fail on the same file.
    return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree();
}

// Trees whose names and values go where the readers take their short cuts: names that follow each
// other in one order and then in another, names that begin other names, a name that is also a
// type, values that repeat under their name, come back after another, or change type under it,
// texts just shorter and longer than eight bytes, beyond ASCII, with markup and references.
juce::Array<std::pair<juce::String, juce::ValueTree>> makeOddTrees()
{
    // Other code depends on the order and the labels: the test of shortened binaries takes the
    // tree at index 1, and the test against the framework looks for "beyond ASCII" in the label.
    // Add new trees at the end and keep that label in step.
    juce::Array<std::pair<juce::String, juce::ValueTree>> trees;

    trees.add ({ "an empty panel", juce::ValueTree (Ids::panel) });

    {
        juce::ValueTree panel (Ids::panel);
        // The third row has two names and is filled up with null pointers, which the inner loop
        // skips. The fourth repeats the first after other orders came between, and the last uses
        // "panel", the type of the root, as a property name.
        const char* orders[][4] = { { "a", "ab", "abc", "b" }, { "abc", "ab", "a", "b" }, { "b", "a", nullptr, nullptr },
                                    { "a", "ab", "abc", "b" }, { "ab", "abcd", "a", "panel" } };
        // The counter runs on across the rows, so a name meets old and new values. "ab" is given
        // ab1 in the first row (n is 1) and ab2 in the second (n is 5), and then ab2 again in the
        // fourth (n is 11) and the fifth (n is 14).
        int n = 0;

        for (const auto& order : orders)
        {
            juce::ValueTree node ("node");

            for (const auto* name : order)
                if (name != nullptr)
                    node.setProperty (name, juce::String (name) + juce::String (n++ % 3), nullptr);

            // The child's type "a" is also a property name in each of these nodes, so a name that
            // was first met in one role has to work in the other.
            node.appendChild (juce::ValueTree ("a"), nullptr);
            panel.appendChild (node, nullptr);
        }

        trees.add ({ "names in changing orders", panel });
    }

    {
        juce::ValueTree panel (Ids::panel);
        // 12 next to "12" has the same text but another type, so a repeat may not be recognised by
        // its text alone. The digits make texts of 7, 8 and 9 bytes, and in "1234567" followed by
        // an accented letter the two bytes of that letter are the eighth and the ninth, on either
        // side of the eight-byte boundary.
        const juce::var values[] = { "same", "same", "", "same", 12, "12", 12.5, true, juce::var(), "same",
                                     juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9"), "1234567", "12345678", "123456789",
                                     juce::String::fromUTF8 ("1234567\xc3\xa9"), "<a b=\"&amp;\">&#x41;</a>\r\n\t'", (juce::int64) 1 << 40,
                                     juce::MemoryBlock ("\0same\xff", 6), juce::Array<juce::var> { "same", 1, juce::Array<juce::var> { "same" } },
                                     "same", juce::String::repeatedString ("x", 1000), "same" };

        for (const auto& value : values)
        {
            // The same value goes under two names in a row, so what is remembered for "value" must
            // not be mixed up with what is remembered for "other".
            juce::ValueTree node ("node");
            node.setProperty ("value", value, nullptr);
            node.setProperty ("other", value, nullptr);
            panel.appendChild (node, nullptr);
        }

        trees.add ({ "values that repeat and change type", panel });
    }

    {
        juce::ValueTree panel (Ids::panel);

        // Makes 50 types, 700 different "p" names and 7 "q" names, 757 names besides the panel's
        // own. The "q" names and their three values keep coming back between names that are met
        // once.
        for (int i = 0; i < 700; ++i)
        {
            juce::ValueTree node ("t" + juce::String (i % 50));
            node.setProperty ("p" + juce::String (i), i, nullptr);
            node.setProperty ("q" + juce::String (i % 7), "v" + juce::String (i % 3), nullptr);
            panel.appendChild (node, nullptr);
        }

        trees.add ({ "hundreds of names", panel });
    }

    {
        juce::ValueTree panel (Ids::panel), parent = panel;

        for (int depth = 0; depth < 100; ++depth)
        {
            juce::ValueTree child (depth % 2 == 0 ? "even" : "odd");
            child.setProperty ("depth", depth, nullptr);
            parent.appendChild (child, nullptr);
            // Assigning the handle moves parent one level down without copying the tree, so each
            // new child goes inside the one before it. The depth of 100 has to stay within what
            // open accepts, since this tree must load.
            parent = child;
        }

        trees.add ({ "a deep tree", panel });
    }

    {
        juce::ValueTree panel (Ids::panel);

        // Type and property name both hold letters of two UTF-8 bytes, and three equal nodes make
        // both names repeat.
        for (int i = 0; i < 3; ++i)
            panel.appendChild (juce::ValueTree (juce::String::fromUTF8 ("n\xc3\xa6")).setProperty (juce::String::fromUTF8 ("na\xc3\xafve"), i, nullptr), nullptr);

        trees.add ({ "names beyond ASCII", panel });
    }

    trees.add ({ "a panel", makeTypedTree() });
    return trees;
}
} // namespace

TEST_F (ZarvoPanelFileTest, EveryFormReadsTheTreeTheFrameworkReadsOfTheSameBytes)
{
    for (const auto& [what, tree] : makeOddTrees())
    {
        for (const auto form : allForms)
        {
            SCOPED_TRACE (what + " " + getPanelFileExtension (form));
            const auto file = fileFor (folder, "odd", form);
            ASSERT_TRUE (ZarvoPanelFile::save (file, tree, form).wasOk());

            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            // Reads the bytes loaded from the disk, not those of a second toBytes call, so both
            // readers see exactly the same input.
            const auto framework = readWithFramework (bytes, form);
            juce::ValueTree opened;
            const auto result = ZarvoPanelFile::open (file, opened);

            // Where the C library takes no letters beyond ASCII, the framework cannot read the
            // names of its own XML.
            if (! framework.isValid())
            {
                // An unreadable result is accepted for the XML forms alone, and open has to refuse
                // the file as well. A binary file that JUCE cannot read fails the test here.
                EXPECT_TRUE (form <= PanelFileXMLCompressed && result.failed());
                continue;
            }

            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            // Has to come before the comparison of streams, because the added path would appear in
            // the bytes as one more property.
            opened.removeProperty (Ids::panelFilePath, nullptr);
            // The comparison is with the framework's reading and not with the source tree, because
            // in the XML forms an int or an array comes back as text. The two readers must agree
            // on that text, on the types and on the order of the properties.
            EXPECT_EQ (frameworkBinary (opened), frameworkBinary (framework)) << describeStream (opened) << "\nand the framework's\n" << describeStream (framework);

            if (form >= PanelFileBinary)
            {
                EXPECT_EQ (frameworkBinary (opened), frameworkBinary (tree)) << "the binary forms keep every value as it was";
            }
            else if (form == PanelFileXML && ! what.contains ("beyond ASCII"))
            {
                // Calls the direct reader by itself. The comparison above could not show which way
                // of reading produced the tree, since both ways should give the same one.
                EXPECT_TRUE (ZarvoXmlTreeReader::read ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }).isValid())
                    << "names of ASCII are read without the framework's elements";
            }
        }
    }
}

TEST_F (ZarvoPanelFileTest, EveryShorterPartOfABinaryPanelFailsWithAMessage)
{
    // Names that begin the names read before them, and a text that repeats the last one of its
    // property, cut at every byte.
    const auto tree = makeOddTrees()[1].second;
    const auto bytes = ZarvoPanelFile::toBytes (tree, PanelFileBinary);

    // Runs from one byte up to all but the last. The whole stream is left out because it is valid,
    // and data of no bytes at all is not part of this test.
    for (size_t size = 1; size < bytes.getSize(); ++size)
    {
        SCOPED_TRACE ((int) size);
        // Copies the part into a block of its own size, so that a read past the cut leaves the
        // allocation and does not quietly find the rest of the stream.
        const juce::MemoryBlock part (bytes.getData(), size);
        juce::ValueTree read;
        const auto result = ZarvoPanelFile::readTree (part.getData(), part.getSize(), false, read);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("The data is not a binary value tree: ")) << result.getErrorMessage();
        // The tree must stay invalid even when the cut comes late, after nearly all nodes could
        // have been read: there is no partial result.
        EXPECT_FALSE (read.isValid());
    }
}

TEST_F (ZarvoPanelFileTest, ADamagedBinaryPanelIsRefusedOrReadAsTheFrameworkReadsIt)
{
    // Bytes changed at random in streams whose names and values repeat: where the checked reader
    // takes a stream, the framework's reader (safe on what the checked one takes) reads the same tree.
    juce::Random random (35);
    // Both outcomes are counted, because the loop alone would also pass if the reader refused
    // everything.
    int numRead = 0, numRefused = 0;

    for (const auto& [what, tree] : makeOddTrees())
    {
        const auto bytes = ZarvoPanelFile::toBytes (tree, PanelFileBinary);

        for (int n = 0; n < 300; ++n)
        {
            // Each round starts from a fresh copy of the intact stream, so damage does not pile up
            // from one round to the next.
            auto damaged = bytes;

            // The limit is drawn again at each check, which gives one to three writes. A write may
            // hit the same place twice or put back the byte that was there, so some streams stay
            // intact and must then be read.
            for (int i = 0; i < 1 + random.nextInt (3); ++i)
                damaged[random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);

            juce::ValueTree read;
            const auto result = ZarvoPanelFile::readTree (damaged.getData(), damaged.getSize(), false, read);

            if (result.failed())
            {
                EXPECT_FALSE (read.isValid());
                ++numRefused;
                continue;
            }

            ++numRead;
            // JUCE's reader runs just on streams that the checked reader has accepted, as the
            // branch above leaves the loop early. Keep that order, since the damaged lengths and
            // counts in a refused stream may be anything.
            EXPECT_EQ (frameworkBinary (read), frameworkBinary (juce::ValueTree::readFromData (damaged.getData(), damaged.getSize())))
                << what << ": " << describeStream (read);
        }
    }

    // The seven trees with 300 rounds each make 2100 streams. More than 100 of each outcome are
    // required, so neither branch of the loop can go untested unnoticed.
    EXPECT_GT (numRead, 100);
    EXPECT_GT (numRefused, 100);
}

TEST_F (ZarvoPanelFileTest, FilesHaveTheExactBytesOfTheirForm)
{
    const auto tree = makePanelTree();
    const auto xml = ZarvoPanelFile::toBytes (tree, PanelFileXML);
    const auto text = xml.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<panel "));
    EXPECT_TRUE (text.endsWith (">\r\n"));
    // With the CR LF pairs taken out, a CR or LF that is still found must have stood alone.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";
    // The plain form ends with its text, while the compressed one carries a zero byte after it, as
    // checked below. readWithFramework cuts the text at that byte.
    EXPECT_NE (static_cast<const char*> (xml.getData())[xml.getSize() - 1], 0);
    EXPECT_TRUE (text.contains ("\r\n  <modulator")) << "nested elements are indented";

    const auto xmlz = ZarvoPanelFile::toBytes (tree, PanelFileXMLCompressed);
    // The first two bytes of a zlib stream name the method, the window and the level class. They
    // pin down which compression settings are used, which a round trip could not tell.
    EXPECT_EQ ((juce::uint8) xmlz[0], 0x78);
    EXPECT_EQ ((juce::uint8) xmlz[1], 0xda) << "zlib header of level 9";
    // The compressed form is expected to hold the plain form's bytes and one zero byte more, so a
    // change to the XML text needs no second expected value here.
    auto xmlWithZero = xml;
    xmlWithZero.append ("", 1);
    EXPECT_EQ (inflate (xmlz), xmlWithZero);

    const auto binary = ZarvoPanelFile::toBytes (tree, PanelFileBinary);
    // Ties the binary form to JUCE's stream format byte for byte, so a writer that is changed to
    // be faster may not change its output, not even in the order of the properties.
    EXPECT_EQ (binary, frameworkBinary (tree));

    const auto binaryz = ZarvoPanelFile::toBytes (tree, PanelFileBinaryCompressed);
    EXPECT_EQ ((juce::uint8) binaryz[0], 0x78);
    EXPECT_EQ ((juce::uint8) binaryz[1], 0x9c) << "zlib header of the default level";
    EXPECT_EQ (inflate (binaryz), binary);

    const auto file = fileFor (folder, "Exact", PanelFileXML);
    ASSERT_TRUE (ZarvoPanelFile::saveXml (file, tree, false).wasOk());
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    // Ties saving to toBytes: the checks above are made on blocks in memory, and this one carries
    // them over to the file on the disk.
    EXPECT_EQ (written, xml);
}

TEST_F (ZarvoPanelFileTest, AFailedWriteLeavesTheOldFileIntact)
{
    const auto oldTree = makePanelTree();
    // createCopy makes a separate tree. A plain assignment would share the data, and the new name
    // would then appear in oldTree as well.
    auto newTree = oldTree.createCopy();
    newTree.setProperty (Ids::name, "changed", nullptr);

    for (const auto form : allForms)
    {
        SCOPED_TRACE (form);
        const auto file = fileFor (folder, "Kept", form);
        // Saves a given tree to the current form's file, so the first save and both failing ones
        // take the same path and differ just in the tree and in the state of the disk.
        const auto save = [&] (const juce::ValueTree& tree)
        {
            return form <= PanelFileXMLCompressed ? ZarvoPanelFile::saveXml (file, tree, form == PanelFileXMLCompressed)
                                                  : ZarvoPanelFile::saveBinary (file, tree, form == PanelFileBinaryCompressed);
        };

        ASSERT_TRUE (save (oldTree).wasOk());
        // The bytes are kept after the one save that succeeds, and both failures that follow are
        // measured against them at the end.
        juce::MemoryBlock before;
        file.loadFileAsData (before);

        const auto prefix = form <= PanelFileXMLCompressed ? juce::String ("savePanelXml ") : juce::String ("savePanelBin ");
        {
            // The file stays writable, but no temporary file can be made beside it.
            ZarvoTest::ScopedReadOnlyFolder readOnly (folder.getFolder());
            // Skipping returns from the whole test, so the remaining forms are not tried either.
            // Without a folder that refuses new files the expected failure could not be brought
            // about.
            if (! readOnly.isReadOnly())
                GTEST_SKIP() << "this file system ignores read-only folders";

            const auto result = save (newTree);
            // The message is compared whole, prefix and path included, so a change of its wording
            // in the saving code has to be made here as well.
            EXPECT_EQ (result.getErrorMessage(), prefix + "replaceWithData() failed on destination file " + file.getFullPathName());
        }

        // The folder can be written to again at this point and the file itself is now the
        // obstacle, which is a second cause of failure with a message of its own.
        file.setReadOnly (true);
        if (! file.hasWriteAccess()) // root may write read-only files
        {
            EXPECT_EQ (save (newTree).getErrorMessage(), prefix + "now write access to file: " + file.getFullPathName());
        }
        // Undone before the loop goes on, so the file does not stay protected when the folder is
        // cleared away.
        file.setReadOnly (false);

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (after, before);
        // Both failures must also tidy up after themselves. getTemporaryFileFor gives the same
        // name for the same target, so the test can look for the file directly.
        EXPECT_FALSE (getTemporaryFileFor (file).exists()) << "no temporary file is left behind";
    }
}

TEST_F (ZarvoPanelFileTest, TheNextSaveRemovesTheTemporaryFileOfAnInterruptedOne)
{
    const auto tree = makePanelTree();

    for (const auto form : allForms)
    {
        SCOPED_TRACE (form);
        // The form's number goes into the name because ".panel" is the beginning of ".panelz", and
        // ".bpanel" of ".bpanelz". With a shared name the search pattern below could match another
        // form's file as well.
        const auto file = fileFor (folder, "Interrupted" + juce::String (form), form);
        ASSERT_TRUE (ZarvoPanelFile::save (file, tree, form).wasOk());

        // What a save that was cut short leaves beside its target.
        ASSERT_TRUE (getTemporaryFileFor (file).replaceWithText ("half a pan"));
        ASSERT_TRUE (ZarvoPanelFile::save (file, tree, form).wasOk());

        // The one match is the panel itself. A left-over file whose name begins with the panel's
        // would make it two.
        EXPECT_EQ (folder.getFolder().findChildFiles (juce::File::findFiles, false, file.getFileName() + "*").size(), 1);
        juce::ValueTree opened;
        EXPECT_TRUE (ZarvoPanelFile::open (file, opened).wasOk());
    }
}

TEST_F (ZarvoPanelFileTest, BadFilesFailWithAClearMessageAndAnInvalidTree)
{
    const auto tree = makePanelTree();
    const auto xml = ZarvoPanelFile::toBytes (tree, PanelFileXML);
    const auto xmlz = ZarvoPanelFile::toBytes (tree, PanelFileXMLCompressed);
    const auto binary = ZarvoPanelFile::toBytes (tree, PanelFileBinary);
    const auto binaryz = ZarvoPanelFile::toBytes (tree, PanelFileBinaryCompressed);

    // Keeps the first half of the bytes, so each form is cut in the middle of its content and not
    // just at its end.
    const auto half = [] (const juce::MemoryBlock& block) { return juce::MemoryBlock (block.getData(), block.getSize() / 2); };
    // Starts at index 2 to leave the two bytes of the zlib header alone, so the error has to be
    // found in the data after it. An XOR with a value that is not zero changes each byte it
    // touches, and the block is passed by value, so the original stays whole.
    const auto flipped = [] (juce::MemoryBlock block)
    {
        for (size_t i = 2; i < block.getSize(); i += 7)
            block[i] = (char) (block[i] ^ 0x5a);
        return block;
    };

    juce::MemoryOutputStream deepXml, deepBinary;
    deepXml << "<panel>";
    // None of these elements is closed, yet the expected problem is the depth, so the depth has to
    // be noticed before the missing end tags are.
    for (int i = 0; i < 5000; ++i)
        deepXml << "<a>";

    // Five bytes make one level: the name "a" with its ending zero, a zero for no properties, and
    // the compressed int 1, which is a length byte followed by the value, for one child. The next
    // round of the loop then is that child.
    for (int i = 0; i < 5000; ++i)
        for (const auto byte : { 'a', '\0', '\0', '\1', '\1' })
            deepBinary.writeByte (byte);

    // Written by hand, because setProperty on a juce::ValueTree replaces a value of the same name
    // and could not make this stream. It declares two properties, both called "name", and then no
    // children.
    juce::MemoryOutputStream twice;
    twice.writeString ("panel");
    twice.writeCompressedInt (2);
    for (const auto value : { 1, 2 })
    {
        twice.writeString ("name");
        juce::var (value).writeToStream (twice);
    }
    twice.writeCompressedInt (0);

    // A name whose "~" becomes a byte that starts no UTF-8 sequence.
    auto notUtf8 = ZarvoPanelFile::toBytes (juce::ValueTree (Ids::panel).setProperty (Ids::name, "a~b", nullptr), PanelFileBinary);
    // One byte is replaced by one byte, so the lengths stored in the stream stay right and the
    // text itself is the one thing wrong with it.
    for (size_t i = 0; i < notUtf8.getSize(); ++i)
        if (notUtf8[i] == '~')
            notUtf8[i] = (char) 0xff;

    // A name holding an overlong zero, which the framework's own UTF-8 check lets through.
    auto overlong = ZarvoPanelFile::toBytes (juce::ValueTree (Ids::panel).setProperty (Ids::name, "a~~b", nullptr), PanelFileBinary);
    // The two marks become the bytes c0 80, an encoding of zero in two bytes that UTF-8 forbids.
    // Two marks are used so that the length stays the same, and i + 1 keeps the look ahead inside
    // the block.
    for (size_t i = 0; i + 1 < overlong.getSize(); ++i)
        if (overlong[i] == '~' && overlong[i + 1] == '~')
            overlong[i] = (char) 0xc0, overlong[i + 1] = (char) 0x80;

    juce::ValueTree other ("notAPanel");
    struct Case
    {
        const char* name;
        int form;
        juce::MemoryBlock content;
        // A part of the message, not the whole of it; the path at the end of the message is
        // checked separately in the loop.
        const char* expected;
    };

    // Positions in the messages count from zero. A binary panel starts with the five letters of
    // "panel" and their ending zero, so its first zero is byte 5; in the case with "ab" before the
    // zero it is byte 2. A file with the wrong extension is read as what the extension says, and
    // for a binary panel under an XML name the message also has to say what was found.
    const Case cases[] = {
        { "empty xml", PanelFileXML, {}, "The panel file is empty" },
        { "empty binary", PanelFileBinaryCompressed, {}, "The panel file is empty" },
        { "truncated xml", PanelFileXML, half (xml), "not valid XML" },
        { "truncated xmlz", PanelFileXMLCompressed, half (xmlz), "truncated" },
        { "truncated binary", PanelFileBinary, half (binary), "ends too early" },
        { "truncated binaryz", PanelFileBinaryCompressed, half (binaryz), "truncated" },
        { "corrupted xmlz", PanelFileXMLCompressed, flipped (xmlz), "zlib" },
        { "corrupted binaryz", PanelFileBinaryCompressed, flipped (binaryz), "zlib" },
        { "binary in a .panel", PanelFileXML, binary, "not valid XML (it is binary data, not text: byte 5 is zero); "
                                                      "it holds a binary panel, as a file ending in .bpanel does" },
        { "text without an element", PanelFileXML, juce::MemoryBlock ("just words", 10), "not valid XML (it holds no element)" },
        { "a zero byte before the element", PanelFileXML, juce::MemoryBlock ("ab\0<panel/>", 11),
          "not valid XML (it is binary data, not text: byte 2 is zero)" },
        { "xml in a .bpanel", PanelFileBinary, xml, "Can't read the binary panel file" },
        { "xml in a .bpanelz", PanelFileBinaryCompressed, xml, "zlib" },
        { "not a panel", PanelFileBinary, ZarvoPanelFile::toBytes (other, PanelFileBinary), "does not hold a panel" },
        { "deep xml", PanelFileXML, deepXml.getMemoryBlock(), "nested too deeply" },
        { "deep binary", PanelFileBinary, deepBinary.getMemoryBlock(), "nested too deeply" },
        { "property named twice", PanelFileBinary, twice.getMemoryBlock(), "named twice" },
        { "text that is not UTF-8", PanelFileBinary, notUtf8, "not UTF-8" },
        { "text with an overlong zero", PanelFileBinary, overlong, "not UTF-8" },
        { "instruction inside an element", PanelFileXML, juce::MemoryBlock ("<panel>x<?pi ?>[</panel>", 24), "processing instruction" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = fileFor (folder, "bad", c.form);
        // Cases of the same form share a file name, so the old file goes first. create and
        // appendData are used because File::replaceWithData with no bytes deletes the file, and
        // the empty cases need a file that exists.
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk() && file.appendData (c.content.getData(), c.content.getSize()));

        // Starts from a valid tree, so that a failed open which cleared or partly filled its
        // output would be caught by the last check of the loop.
        auto opened = tree.createCopy();
        const auto result = ZarvoPanelFile::open (file, opened);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.expected)) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().endsWith (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_TRUE (opened.isEquivalentTo (tree)) << "a failed open hands back nothing";
    }

    const auto missing = fileFor (folder, "missing", PanelFileXML);
    juce::ValueTree opened;
    EXPECT_EQ (ZarvoPanelFile::open (missing, opened).getErrorMessage(), "The panel file does not exist: " + missing.getFullPathName());
    // This file is not created either, yet the message is about its type, so the extension has to
    // be looked at before the file's existence.
    EXPECT_TRUE (ZarvoPanelFile::open (folder.getFolder().getChildFile ("panel.txt"), opened).getErrorMessage().startsWith ("Not a panel file"));

    // Failures are written to the error log in addition to the returned result. The capture holds
    // the texts of all cases above, so this shows that each of the two messages came up at least
    // once.
    EXPECT_TRUE (capture.getTexts (LogError).contains ("ZarvoPanel::openXmlPanel can't parse file contents as XML"));
    EXPECT_TRUE (capture.getTexts (LogError).contains ("ZarvoPanel::openXmlPanel can't open panel"));
}

TEST_F (ZarvoPanelFileTest, ZlibStreamsOfEveryLengthAroundTheBlockSizesInflateWhole)
{
    // The inflated block starts at a few times the stream's size and doubles as it fills: a
    // stream that fills it exactly, or by a byte more or less, comes out whole, and cut short or
    // with a damaged checksum it fails.
    juce::Random random (9);

    for (const size_t blocks : { 0, 1, 2, 5, 16 })
    {
        for (const int offset : { -1, 0, 1 })
        {
            for (const auto compressible : { false, true })
            {
                // For 0 blocks the offset of -1 would give a negative size, so jmax turns it into
                // 0 and the empty stream is tested twice. For 1 block the sizes are 65535, 65536
                // and 65537.
                const auto size = (size_t) juce::jmax (0, (int) blocks * 65536 + offset);
                SCOPED_TRACE (juce::String ((int) size) + (compressible ? " compressible" : " random"));
                juce::MemoryBlock plain (size);

                // The compressible data are runs of 1000 equal bytes that take seven values in
                // turn: byte 8500 is in run 8 and gets the value 1. They inflate to many times the
                // stream's size, while random bytes stay close to it, so the output block has to
                // grow very differently in the two cases.
                for (size_t i = 0; i < size; ++i)
                    plain[i] = (char) (compressible ? (i / 1000) % 7 : random.nextInt (256));

                juce::MemoryOutputStream stream;
                {
                    // The inner block destroys the compressor, which writes the end of the stream,
                    // before getMemoryBlock copies the bytes.
                    juce::GZIPCompressorOutputStream compressor (stream, 9);
                    compressor.write (plain.getData(), plain.getSize());
                }

                const auto compressed = stream.getMemoryBlock();
                juce::MemoryBlock inflated;
                ASSERT_TRUE (ZarvoPanelFile::decompress (compressed.getData(), compressed.getSize(), inflated).wasOk());
                EXPECT_TRUE (inflated == plain);

                // The missing byte belongs to the checksum that ends a zlib stream. All of the
                // data can still be inflated, so success must depend on having reached the end of
                // the stream and not on having enough output.
                const auto cut = ZarvoPanelFile::decompress (compressed.getData(), compressed.getSize() - 1, inflated);
                EXPECT_TRUE (cut.getErrorMessage().contains ("truncated")) << cut.getErrorMessage();
                // The block still held the result of the successful call above, so a failure has
                // to empty it and not merely leave it as it was.
                EXPECT_EQ (inflated.getSize(), 0u);

                auto damaged = compressed;
                // Flips one bit in the last byte of the checksum. The data before it are intact,
                // so the error can come from the comparison of checksums alone.
                damaged[damaged.getSize() - 1] = (char) (damaged[damaged.getSize() - 1] ^ 1);
                EXPECT_TRUE (ZarvoPanelFile::decompress (damaged.getData(), damaged.getSize(), inflated).getErrorMessage().contains ("zlib"));
            }
        }
    }
}

TEST_F (ZarvoPanelFileTest, HugeFilesAndZlibBombsAreRefused)
{
    const auto huge = fileFor (folder, "huge", PanelFileBinary);
    {
        juce::FileOutputStream out (huge);
        // Moving to the limit and writing one byte gives a file just one byte too large without
        // writing all the bytes before it.
        ASSERT_TRUE (out.setPosition (ZarvoPanelFile::maxDataSize));
        out.writeByte (1);
    }

    juce::ValueTree opened;
    EXPECT_TRUE (ZarvoPanelFile::open (huge, opened).getErrorMessage().startsWith ("The panel file is too large"));
    // Deleted at once, because on a file system without sparse files it takes up its full size on
    // the disk.
    huge.deleteFile();

    // Zeros compress about a thousand to one, so the bomb itself stays small.
    juce::MemoryBlock bomb (1 << 20);
    {
        // On destruction the output stream trims bomb to what was written, and the compressor must
        // have finished before that. The order of the declarations takes care of it, as C++
        // destroys them in reverse.
        juce::MemoryOutputStream out (bomb, false);
        juce::GZIPCompressorOutputStream compressor (out, 1);
        juce::HeapBlock<char> zeros (1 << 20, true);
        // The condition is <=, so the last megabyte starts at or below the limit and ends above
        // it: the total is larger than maxDataSize whatever its value.
        for (juce::int64 written = 0; written <= ZarvoPanelFile::maxDataSize; written += 1 << 20)
            compressor.write (zeros, 1 << 20);
    }

    const auto bombFile = fileFor (folder, "bomb", PanelFileXMLCompressed);
    ASSERT_TRUE (bombFile.replaceWithData (bomb.getData(), bomb.getSize()));
    EXPECT_TRUE (ZarvoPanelFile::open (bombFile, opened).getErrorMessage().contains ("decompresses to more than"));
}

TEST_F (ZarvoPanelFileTest, FilesThatWouldMakeMoreThanAPanelNeedsAreRefusedInEveryForm)
{
    // The bytes of each form written directly: a panel whose trees, array items or one value go
    // just past the bounds, each item as small as the form allows.
    const auto binaryTree = [] (const std::function<void (juce::MemoryOutputStream&)>& writeBody)
    {
        juce::MemoryOutputStream out;
        // The sixth byte is the zero that ends the name, as in JUCE's stream format. Each
        // writeBody goes on from there with the number of properties, the properties, the number
        // of children and the children.
        out.write ("panel", 6);
        writeBody (out);
        return out.getMemoryBlock();
    };

    const auto manyTrees = binaryTree ([] (juce::MemoryOutputStream& out)
    {
        out.writeCompressedInt (0);
        // These children and the panel around them make maxTreeNodes + 1 trees, one more than the
        // bound.
        out.writeCompressedInt (ZarvoPanelFile::maxTreeNodes);

        // Four bytes are a whole tree: the name "a", its ending zero, no properties and no
        // children.
        for (int i = 0; i < ZarvoPanelFile::maxTreeNodes; ++i)
            out.write ("a\0\0\0", 4);
    });

    const auto manyItems = binaryTree ([] (juce::MemoryOutputStream& out)
    {
        out.writeCompressedInt (1);
        out.write ("a", 2);
        // The length covers what follows: one marker byte, the item count as a compressed int, and
        // maxArrayItems + 1 items of one byte each. For a sum of maxArrayItems + 6 the count must
        // take four bytes, one for its length and three for its value. If the bound changes so far
        // that the count needs fewer or more bytes, this number has to change too.
        out.writeCompressedInt (ZarvoPanelFile::maxArrayItems + 6);
        out.writeByte (7);
        out.writeCompressedInt (ZarvoPanelFile::maxArrayItems + 1);
        // A zero byte is a complete item, an empty value whose length is 0, so the array reaches
        // the bound with as little data as possible.
        out.writeRepeatedByte (0, (size_t) ZarvoPanelFile::maxArrayItems + 1);
        out.writeCompressedInt (0);
    });

    const auto longValue = binaryTree ([] (juce::MemoryOutputStream& out)
    {
        out.writeCompressedInt (1);
        out.write ("a", 2);
        // One marker byte and maxPropertyLength + 1 letters, which is the length declared here.
        // The value is present in full, so the refusal is due to its size and not to missing data.
        out.writeCompressedInt (ZarvoPanelFile::maxPropertyLength + 2);
        out.writeByte (5);
        out.writeRepeatedByte ('x', (size_t) ZarvoPanelFile::maxPropertyLength + 1);
        out.writeCompressedInt (0);
    });

    const auto manyPropertiesInOneTree = [&binaryTree] (int numProperties)
    {
        return binaryTree ([numProperties] (juce::MemoryOutputStream& out)
        {
            // The count is written ahead of the properties, and as many follow, each with a
            // different name and an empty value. The stream is complete, so it breaks no rule
            // other than the bound.
            out.writeCompressedInt (numProperties);

            for (int i = 0; i < numProperties; ++i)
            {
                out.writeString ("p" + juce::String (i));
                out.writeCompressedInt (0);
            }

            out.writeCompressedInt (0);
        });
    };

    const auto manyNames = binaryTree ([] (juce::MemoryOutputStream& out)
    {
        out.writeCompressedInt (0);
        // The children's types t0, t1 and so on number maxNames, and "panel" is one name more,
        // which puts the tree just past the bound.
        out.writeCompressedInt (ZarvoPanelFile::maxNames);

        for (int i = 0; i < ZarvoPanelFile::maxNames; ++i)
        {
            out.writeString ("t" + juce::String (i));
            out.writeCompressedInt (0);
            out.writeCompressedInt (0);
        }
    });

    const auto xmlText = [] (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    };

    juce::String manyElementNames ("<panel>");

    // The same count as in the binary case: maxNames element names and the panel's own.
    for (int i = 0; i < ZarvoPanelFile::maxNames; ++i)
        manyElementNames << "<t" << i << "/>";

    juce::String manyAttributes ("<panel");

    // Uses <= and so writes maxPropertiesPerTree + 1 attributes. The tag is left open here and
    // closed in the table of cases.
    for (int i = 0; i <= ZarvoPanelFile::maxPropertiesPerTree; ++i)
        manyAttributes << " a" << i << "=\"\"";

    // The XML forms have a bound of their own for a single value. The same text is used as an
    // attribute, as text inside the element and as text after it, as all three must be refused.
    const auto longText = juce::String::repeatedString ("x", ZarvoPanelFile::maxXmlValueLength + 1);

    struct Case { const char* what; juce::MemoryBlock bytes; bool binary; const char* problem; };
    // Each problem is a part of the expected message. The compressed variant of a case must fail
    // with the same words, so the bounds are applied to the inflated data as well.
    const Case cases[] = {
        { "trees", manyTrees, true, "trees" },
        { "array items", manyItems, true, "array items" },
        { "one long value", longValue, true, "a value longer than" },
        { "properties of one tree", manyPropertiesInOneTree (ZarvoPanelFile::maxPropertiesPerTree + 1), true, "a tree holds more than" },
        { "names", manyNames, true, "different names" },
        { "attributes of one element", xmlText (manyAttributes + "/>"), false, "an element of more than" },
        { "names of elements", xmlText (manyElementNames + "</panel>"), false, "different names" },
        { "elements", xmlText ("<panel>" + juce::String::repeatedString ("<a/>", ZarvoPanelFile::maxTreeNodes) + "</panel>"),
          false, "elements" },
        { "one long attribute", xmlText ("<panel a=\"" + longText + "\"/>"), false, "longer than" },
        { "one long text", xmlText ("<panel>" + longText + "</panel>"), false, "longer than" },
        { "one long text after the element", xmlText ("<panel/>" + longText), false, "longer than" },
    };

    for (const auto& c : cases)
    {
        for (const auto compressed : { false, true })
        {
            const auto form = c.binary ? (compressed ? PanelFileBinaryCompressed : PanelFileBinary)
                                       : (compressed ? PanelFileXMLCompressed : PanelFileXML);
            SCOPED_TRACE (juce::String (c.what) + " " + getPanelFileExtension (form));

            juce::MemoryOutputStream bytes;
            if (compressed)
            {
                juce::GZIPCompressorOutputStream compressor (bytes, 9);
                compressor.write (c.bytes.getData(), c.bytes.getSize());
            }
            else
            {
                bytes.write (c.bytes.getData(), c.bytes.getSize());
            }

            const auto file = fileFor (folder, "big", form);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));

            juce::ValueTree opened;
            const auto result = ZarvoPanelFile::open (file, opened);
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.problem)) << result.getErrorMessage();
            // opened starts out invalid and has to stay so: none of the many items that were read
            // before the bound was reached may be handed out.
            EXPECT_FALSE (opened.isValid());
        }
    }

    // At the bounds a file still opens.
    juce::ValueTree panel (Ids::panel);
    // In the binary forms the value's marker byte comes on top of the data, so these bytes and the
    // marker make exactly maxPropertyLength.
    panel.setProperty (Ids::resourceData, juce::MemoryBlock ((size_t) ZarvoPanelFile::maxPropertyLength - 1, true), nullptr);
    juce::Array<juce::var> items;
    items.insertMultiple (0, 1, 1000);
    panel.setProperty (Ids::resources, items, nullptr);

    juce::ValueTree fullTree (Ids::panel);

    // Uses < where the refused attributes above use <=, and so gives exactly the largest number of
    // properties that a tree may have.
    for (int i = 0; i < ZarvoPanelFile::maxPropertiesPerTree; ++i)
        fullTree.setProperty ("p" + juce::String (i), i, nullptr);

    for (const auto form : allForms)
    {
        for (const auto& tree : { panel, fullTree })
        {
            const auto file = fileFor (folder, "bounds", form);
            ASSERT_TRUE (ZarvoPanelFile::save (file, tree, form).wasOk());
            juce::ValueTree opened;
            EXPECT_TRUE (ZarvoPanelFile::open (file, opened).wasOk()) << getPanelFileExtension (form);
        }
    }
}

TEST_F (ZarvoPanelFileTest, XmlTextIsCheckedBeforeTheFrameworkReadsIt)
{
    // A null problem means that the file must open, and name is then the expected panel name;
    // otherwise name is null and is not looked at. The bytes are a std::string because some cases
    // hold zero bytes and need an explicit length.
    struct Case { const char* what; std::string bytes; const char* name; const char* problem; };
    // In the repaired case the byte c3 has no second byte after it, and c0 and af are not valid
    // either, so three replacement characters of three bytes each (ef bf bd) are expected, with
    // the bracket kept. The code 1114112 is hexadecimal 110000, one past the last code point of
    // Unicode. The start tag of the case with name "f" takes 17 bytes, numbered from 0, so the
    // zero after it is byte 17.
    const Case cases[] = {
        { "entity cut at the end", "<9>&#x", nullptr, "not valid XML (it ends inside an entity reference)" },
        { "entity without its semicolon", "<panel name=\"a &amp b\"/>", nullptr, "not valid XML (it holds an entity reference that is not complete)" },
        { "entities in a comment and CDATA", "<panel name=\"&lt;&#65;&#x42;\"><!-- & --><![CDATA[&]]></panel>", "<AB", nullptr },
        { "invalid UTF-8 repaired", "<panel name=\"a\xc3(\xc0\xaf\"/>", "a\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd", nullptr },
        { "processing instruction followed by text inside an element", "<panel name=\"c\"><?x?>text</panel>", nullptr, "not valid XML (it holds a processing instruction inside an element)" },
        { "processing instructions before the element and inside comments", "<?xml version=\"1.0\"?><?x?><panel name=\"d\"><!-- <?x?> --></panel>", "d", nullptr },
        { "byte order mark", "\xef\xbb\xbf<panel name=\"b\"/>", "b", nullptr },
        { "zero bytes after the text", std::string ("<panel name=\"e\"/>\0\0", 19), "e", nullptr },
        { "a zero byte that text follows", std::string ("<panel name=\"f\"/>\0<panel/>", 25), nullptr, "not valid XML (it is binary data, not text: byte 17 is zero)" },
        { "a CDATA section never closed", "<panel><![CDATA[ ]]<b/>&#x", nullptr, "not valid XML (it holds a CDATA section that is never closed)" },
        { "entity cut at the end after a closing tag the reader takes whole", "<panel><b></<!--x>&#x", nullptr, "not valid XML (it ends inside an entity reference)" },
        { "a character reference to no character", "<panel name=\"&#1114112;\"/>", nullptr, "not valid XML (it holds a character reference to a code that is no character)" },
        // As the panel file fuzzer found it (the reader never ended: it reads on after a start tag
        // it cannot read), and made small: the checks stopped at what looked like a comment that
        // is never closed, inside a closing tag, where the reader takes none.
        { "processing instruction after an unclosed comment", "<8><C></<!--C><\077\077>\030", nullptr, "not valid XML (it holds a processing instruction inside an element)" },
        { "the same, as the fuzzer found it",
          std::string ("<.8o><:<m \010zUUU<UUUU<C>-\030-<-->! \010<C>5<--\010UUUU<C<-\030-<-->! \010<C>0<--\273 \010TUUU<#C"
                       ">-<-->! \010<C>0<--n \010UUUU<C>-\030-<--\001\001\002\002>X \010<C>0<-< \010UUQU<C>-\030-<-->! \010"
                       "<C>0<.-->\002>! <I\012777777777777772=\042\377\377\377\377\377\377\377\377\377\377\377\377\377\377"
                       "\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377!--]RR\277<7\321<![CDAT"
                       "A[->\343j\030]]&>\301\336\276!l///////RA[->\343j\030]]&><Aa<C>0<-< \010UUUU<C>->! \010<C><C>0<-< "
                       "\010U!--UUU<C>-\030------\316\322-----------------------%\323\322\322\303\232\374\265\373\003\003"
                       "\003&;-^\042\014\305\340<\077xml version=\0421.0\042 encoding=\042UTF-8\042\077>\015\012\015\012>-"
                       "\021</pa<!--A[\030", 414),
          nullptr, "not valid XML (it holds a start tag that the reader cannot read)" },
    };

    for (const auto& c : cases)
    {
        for (const auto form : { PanelFileXML, PanelFileXMLCompressed })
        {
            SCOPED_TRACE (juce::String (c.what) + " " + getPanelFileExtension (form));
            const auto file = writeTextInForm (folder, "text", c.bytes, form);
            // The capture collects warnings over all cases, so the check below looks at the
            // difference and not at the total.
            const auto warningsBefore = capture.getTexts (LogWarn).size();

            // The lambda copies the file and returns its result and tree by value, so it refers to
            // nothing in this loop if the wait is given up while it still runs.
            const auto opening = ZarvoTest::runWithinBound ([file]
            {
                juce::ValueTree opened;
                const auto result = ZarvoPanelFile::open (file, opened);
                return std::make_pair (result, opened);
            });

            // Must come before the dereference, as an empty optional means that the time ran out.
            // It also turns a reader that loops forever into a failed test.
            ASSERT_TRUE (opening.has_value()) << "the reader did not end";
            const auto& [result, opened] = *opening;

            if (c.problem != nullptr)
            {
                EXPECT_TRUE (result.getErrorMessage().contains (c.problem)) << result.getErrorMessage();
                EXPECT_FALSE (opened.isValid());
                continue;
            }

            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (opened[Ids::name].toString(), juce::String::fromUTF8 (c.name));
            // The label decides whether a warning is expected, so a new case of repaired bytes
            // needs that word in its text and the other cases must avoid it.
            const auto repaired = juce::String (c.what).contains ("repaired");
            const auto warnings = capture.getTexts (LogWarn);
            EXPECT_EQ (warnings.size() - warningsBefore, repaired ? 1 : 0);
            // The last entry is looked at just for repaired cases, where the count above has shown
            // that there is one; for the others the condition ends before the index is used.
            EXPECT_TRUE (! repaired || warnings[warnings.size() - 1].contains ("not UTF-8"));
        }
    }
}

// The XML forms are read in one pass where the reader can show on its way that neither the scan
// of the structure nor the text's checks find anything; a file of two problems fails with the
// structure's problem wherever it stands, else with the first problem of the text, as when the
// structure is scanned first and the text checked after.
TEST_F (ZarvoPanelFileTest, AnXmlFileOfTwoProblemsFailsWithTheSameOneWhicheverStandsFirst)
{
    // One level more than allowed, counted without any element around it, so that the text is also
    // too deep where it follows a closed panel. The elements are not closed.
    const auto deep = juce::String::repeatedString ("<a>", ZarvoPanelFile::maxNestingDepth + 1).toStdString();
    // Builds one element with maxPropertiesPerTree + 1 attributes that is otherwise well formed,
    // for the cases that put it before or after an unreadable tag.
    std::string manyAttributes ("<b");

    for (int i = 0; i <= ZarvoPanelFile::maxPropertiesPerTree; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"\"";

    manyAttributes += "/>";

    struct Case { const char* what; std::string bytes; const char* problem; };
    // Most pairs appear in both orders, to separate the two rules: a structure problem wins even
    // when it stands last, while among problems of the text the first one wins. For example, an
    // entity that is not complete followed by deep nesting is reported as nesting, but two faulty
    // references are reported by the one that stands first.
    const Case cases[] = {
        { "deep nesting, then an entity cut off", "<panel>" + deep + "&#x", "nested too deeply" },
        { "an entity that is not complete, then deep nesting", "<panel v=\"&amp\">" + deep, "nested too deeply" },
        { "an unreadable start tag, then an element of too many attributes", "<panel>< x/>" + manyAttributes + "</panel>", "an element of more than" },
        { "an element of too many attributes, then an unreadable start tag", "<panel>" + manyAttributes + "< x/></panel>", "an element of more than" },
        { "an entity in a value, then an instruction in the element", "<panel v=\"&x\"><?pi?>t</panel>", "entity reference that is not complete" },
        { "an instruction in the element, then an entity in text", "<panel><?pi?>t<b/>&x</panel>", "processing instruction inside an element" },
        { "an entity in text, then one in a value", "<panel>&#1114112;<b v=\"&#x\"/></panel>", "code that is no character" },
        { "bytes that are not UTF-8, then deep nesting", "<panel v=\"\xc0\">" + deep, "nested too deeply" },
        { "deep nesting, then a zero byte that text follows", "<panel>" + deep + std::string ("\0x", 2), "nested too deeply" },
        { "a zero byte that text follows, then deep nesting", std::string ("<panel/>\0", 9) + deep, "nested too deeply" },
        { "a zero byte that text follows, then an entity cut off", std::string ("<panel/>\0<a>&#x", 16), "byte 8 is zero" },
        { "deep nesting after the element", "<panel/>" + deep, "nested too deeply" },
        { "deep nesting inside a comment that the scan closes at its start", "<panel><!-->" + deep + "--></panel>", "nested too deeply" },
        { "the same, after a comment of three dashes", "<panel><!--->" + deep + "--></panel>", "nested too deeply" },
        { "deep nesting inside an instruction that the scan closes at its start", "<?>" + deep + "?><panel/>", "nested too deeply" },
        { "a document type declaration of entities, then deep nesting", "<!DOCTYPE a [<!ENTITY e \"x\">]><panel>" + deep, "nested too deeply" },
    };

    for (const auto& c : cases)
    {
        // The expected message is put together from the two separate checks, structure first and
        // then text, and open must arrive at the same one by its own way of reading.
        const auto structure = ZarvoPanelFile::findXmlStructureProblem (c.bytes.data(), c.bytes.size());
        const auto expected = structure.isNotEmpty() ? structure : ZarvoXmlText::findProblem (c.bytes);
        // Checks the reference itself against the table. Without it, open and the separate checks
        // could both be wrong in the same way and still agree.
        ASSERT_TRUE (expected.contains (c.problem)) << c.what << ": " << expected;

        for (const auto form : { PanelFileXML, PanelFileXMLCompressed })
        {
            SCOPED_TRACE (juce::String (c.what) + " " + getPanelFileExtension (form));
            const auto file = writeTextInForm (folder, "two problems", c.bytes, form);

            juce::ValueTree opened;
            const auto result = ZarvoPanelFile::open (file, opened);
            // Compares the whole message, so no second problem may be added to it and the path has
            // to come last.
            EXPECT_EQ ("The panel file " + expected + ": " + file.getFullPathName(), result.getErrorMessage());
            EXPECT_FALSE (opened.isValid());
        }
    }
}

TEST_F (ZarvoPanelFileTest, AnAttributeOfMillionsOfReferencesIsReadInTime)
{
    // The framework's reader grows a value one reference at a time, copying it each time: this
    // value of 16 MB took it hours.
    std::string text = "<panel name=\"big\" note=\"";

    // Makes 4194304 references that alternate between the letter A, for even i, and an ampersand,
    // for odd i. The two are written in different ways, as a character code and as a named entity,
    // so both kinds of decoding are exercised.
    for (int i = 0; i < (1 << 22); ++i)
        text += (i & 1) != 0 ? "&amp;" : "&#x41;";

    text += "\"/>";
    const auto file = fileFor (folder, "references", PanelFileXML);
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    // The time limit is the real test here, since a slow reader would still give the right value
    // in the end. The lambda holds its own copy of the file and returns all it makes by value.
    const auto opening = ZarvoTest::runWithinBound ([file]
    {
        juce::ValueTree opened;
        const auto result = ZarvoPanelFile::open (file, opened);
        return std::make_pair (result, opened);
    });

    ASSERT_TRUE (opening.has_value()) << "the reader did not end";
    const auto& [result, opened] = *opening;
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto note = opened["note"].toString();
    // Each reference becomes one character, so the length must equal the number of references, and
    // the first four show that their order was kept.
    EXPECT_EQ (1 << 22, note.length());
    EXPECT_EQ (juce::String ("A&A&"), note.substring (0, 4));
    // The attribute before the long one must come through unchanged as well.
    EXPECT_EQ (juce::String ("big"), opened[Ids::name].toString());
}

TEST (ZarvoPanelFileTypes, ExtensionsChooseTheFormWhateverTheirCase)
{
    // The value -1 stands for a file that is no panel. The last extension decides, so
    // "a.panel.bak" is none, and neither is "panel", which is a bare name without an extension.
    const std::pair<const char*, int> cases[] = {
        { "a.panel", PanelFileXML }, { "a.PANELZ", PanelFileXMLCompressed }, { "a.bPanel", PanelFileBinary },
        { "a.bpanelz", PanelFileBinaryCompressed }, { "a.xml", -1 }, { "panel", -1 }, { "a.panel.bak", -1 }
    };

    for (const auto& [name, form] : cases)
    {
        // The file is just a path and is not created, so both functions have to answer from the
        // name alone.
        const auto file = juce::File ("/tmp").getChildFile (name);
        EXPECT_EQ (ZarvoPanelFile::getFileType (file), form) << name;
        // Keeps the two functions in agreement: a file counts as a panel exactly when getFileType
        // finds a form for it.
        EXPECT_EQ (ZarvoPanelFile::isPanelFile (file), form >= 0) << name;
    }
}
