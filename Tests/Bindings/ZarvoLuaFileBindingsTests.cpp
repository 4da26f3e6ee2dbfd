/*
 * Checks the script side of files, XML, zip archives and URLs. The fixture gives scripts a
 * temporary folder, and tests that write there read the results back from C++ as well, so an error
 * shared by the Lua reading and writing calls would not go unnoticed. Snippets run in order in one
 * Lua state and on one folder: files and objects made by one entry are used by the later ones, and
 * counts depend on what exists by then.
 */
#include "Support/LuaSnippets.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A snippet panel with a temporary folder, reached by scripts as the global "folder". */
class ZarvoLuaFileBindingsTest : public ::testing::Test
{
protected:
    ZarvoLuaFileBindingsTest()
    {
        // Scripts receive a File object here, not a path, so they can call its members directly.
        luabind::globals (lua.getState())["folder"] = temporary.getFolder();
    }

    juce::File file (const char* name) const  { return temporary.getFolder().getChildFile (name); }

    // Declared before the Lua state so that it is destroyed after it: file objects that scripts
    // still hold go first, then the folder.
    ScopedTemporaryFolder temporary;
    LuaSnippetPanel lua;
};
} // namespace

// Covers writing, appending, listing and naming files. A byte count passed with a block may be
// smaller than the block, which writes only its start, but a larger one is refused because there
// are no bytes to take.
TEST_F (ZarvoLuaFileBindingsTest, ScriptsWriteAndReadFilesInAFolder)
{
    // The file a.syx grows from 3 to 5 bytes and ends at 2. The text "Café" takes five bytes, so
    // with "!" the # is 6. findChildFiles writes from index 1 and leaves the rest of the table
    // alone: a.syx and t.txt replace 'a' and 'b', while 'c' and 'e' remain and the length stays 5.
    // With the folder "sub" there are 3 children, 1 of them a directory.
    lua.expectAll ({
        { "f = folder:getChildFile ('a.syx') return f:replaceWithData (MemoryBlock ({ 240, 1, 247 })), f:getSize()", "true, 3" },
        { "f:appendData (MemoryBlock ({ 0, 255 })) return f:getSize(), f:existsAsFile(), f:isValid()", "5, true, true" },
        { "m = MemoryBlock () return f:loadFileAsData (m), m:toHexString (1)", "true, f0 01 f7 00 ff" },
        { "f:replaceWithData (MemoryBlock ({ 1, 2, 3 }), 2) return f:getSize()", "2" },
        { "f:replaceWithData (MemoryBlock ({ 1, 2, 3 }), 4)", luaError ("the block holds 3 bytes, not 4") },
        { "f:replaceWithData (nil, 4)", luaError ("No matching overload found") },
        { "t = folder:getChildFile ('t.txt') t:replaceWithText ('Caf\xc3\xa9', false, false, nil) return t:loadFileAsString()", "Caf\xc3\xa9" },
        { "t:appendText ('!', false, false, '\\n') return #t:loadFileAsString(), t:getFileExtension(), t:getFileNameWithoutExtension()", "6, .txt, t" },
        { "folder:getChildFile ('sub'):createDirectory():wasOk()", "true" },
        { "r = { 'a', 'b', 'c', 'd', 'e' } folder:findChildFiles (r, File.findFiles, false, '*') return #r, r[3], r[5]", "5, c, e" },
        { "class_info (r[1]).name, r[1]:getParentDirectory():getFullPathName() == folder:getFullPathName()", "File, true" },
        { "folder:getNumberOfChildFiles (File.findFilesAndDirectories, '*'), folder:getNumberOfChildFiles (File.findDirectories, '*')", "3, 1" },
        { "folder:findChildFiles (5, File.findFiles, false, '*')", luaError ("a table is needed") },
        { "File ('') :isValid(), File (''):exists()", "false, false" },
        { "File ('/no/such/zarvo/file'):isValid(), File ('/no/such/zarvo/file'):loadFileAsString()", "true, " },
        { "m = MemoryBlock () return File ('/no/such/zarvo/file'):loadFileAsData (m), m:getSize()", "false, 0" },
        { "class_info (File.descriptionOfSizeInBytes (2048)).name, L (File.descriptionOfSizeInBytes (2048))", "String, 2.0 KB" },
       #if JUCE_WINDOWS
        { "File.isAbsolutePath ('C:\\\\x'), File.createLegalFileName ('a:b?'), File.addTrailingSeparator ('C:\\\\x')", "true, ab, C:\\x\\" },
       #else
        { "File.isAbsolutePath ('/x'), File.createLegalFileName ('a:b?'), File.addTrailingSeparator ('/x')", "true, ab, /x/" },
       #endif
        { "folder:getChildFile ('a.syx'):getRelativePathFrom (folder), folder:getChildFile ('a.syx'):hasFileExtension ('syx')", "a.syx, true" },
        { "folder:getChildFile ('a.syx'):isHidden()", "false" },
        { "folder:getChildFile ('a.syx'):getLastModificationTime():getYear() >= 2024", "true" },
    });

    EXPECT_EQ (file ("t.txt").loadFileAsString(), juce::String::fromUTF8 ("Caf\xc3\xa9!"));
    // Still 2 bytes: the two refused replaceWithData calls came after the shortened write and left
    // the file as it was.
    EXPECT_EQ (file ("a.syx").getSize(), 2);
}

TEST (ZarvoLuaFileBindings, SpecialLocationsComeFromTheFrameworksOwnConstants)
{
    LuaSnippetPanel lua;
    // The expected numbers are taken from the framework's enum, not written out, so the test holds
    // if the framework renumbers its locations.
    EXPECT_EQ (lua.run ("File.tempDirectory"), juce::String ((int) juce::File::tempDirectory));
    EXPECT_EQ (lua.run ("File.userApplicationDataDirectory"), juce::String ((int) juce::File::userApplicationDataDirectory));
    EXPECT_EQ (lua.run ("File.getSpecialLocation (File.tempDirectory):getFullPathName()"),
               juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    EXPECT_EQ (lua.run ("File.getSpecialLocation (File.userApplicationDataDirectory):getFullPathName()"),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName());
    // Scripts combine the flags by adding them, which works because each has a bit of its own.
    EXPECT_EQ (lua.run ("File.findFiles + File.findDirectories == File.findFilesAndDirectories"), "true");
}

TEST_F (ZarvoLuaFileBindingsTest, XmlRoundTripsThroughTextAndFiles)
{
    // After addChildElement, c still refers to the element inside x, so an attribute set later
    // shows up there. Adding a child that already has a parent leaves the first in place and adds
    // another, giving 2 children. An element cannot be put into itself or below its own
    // descendant, which would make the tree endless. Removing an element that is no child changes
    // nothing: two patches and the text still make 3, and deleting the patches leaves 1.
    lua.expectAll ({
        { "x = XmlElement (J ('synth')) x:setAttribute ('name', 'Caf\xc3\xa9') return x:getTagName(), x:getStringAttribute ('name')", "synth, Caf\xc3\xa9" },
        { "XmlElement ('synth'):getTagName()", "synth" },
        { "x:setAttribute ('n', 5)", luaError ("Ambiguous") },
        { "c = XmlElement (J ('patch')) c:setAttribute ('id', '3') x:addChildElement (c) c:setAttribute ('kept', 'yes') return x:getNumChildElements()", "1" },
        { "x:getChildByName ('patch'):getStringAttribute ('kept'), x:getChildElement (0):getIntAttribute ('id', 0)", "yes, 3" },
        { "x:getChildElement (1), x:getChildByName ('none')", "nil, nil" },
        { "x:addChildElement (x:getChildElement (0)) return x:getNumChildElements()", "2" },
        { "x:getChildElement (0):addChildElement (x)", luaError ("cannot become its own child") },
        { "x:addChildElement (x)", luaError ("cannot become its own child") },
        { "x:addTextElement ('text') return x:getAllSubText()", "text" },
        { "text = x:createDocument ('', true, false, 'UTF-8', 60) return text", "<synth name=\"Caf&#233;\"><patch id=\"3\" kept=\"yes\"/><patch id=\"3\" kept=\"yes\"/>text</synth>" },
        { "d = XmlDocument (J (text)) return d:getLastParseError()", "" },
        { "x:writeToFile (folder:getChildFile ('p.xml'), '', 'UTF-8', 60)", "true" },
        { "XmlDocument (folder:getChildFile ('p.xml')):getLastParseError()", "" },
        { "XmlElement (x):isEquivalentTo (x, false)", "true" },
        { "t = XmlElement.createTextElement ('hi') return t:isTextElement(), t:getText()", "true, hi" },
        { "x:setText ('no')", luaError ("only a text element holds text") },
        { "x:removeChildElement (XmlElement (J ('stranger')), true) return x:getNumChildElements()", "3" },
        { "x:deleteAllChildElementsWithTagName ('patch') return x:getNumChildElements()", "1" },
        { "XmlElement (nil)", luaError ("No matching overload found") },
        { "XmlDocument (5)", luaError ("No matching overload found") },
        { "XmlDocument (J ('<a>')):setInputSource (nil)", "" },
    });

    const auto written = juce::parseXML (file ("p.xml"));
    // Stops the test when the file could not be parsed, because the next lines dereference the
    // result.
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("name"), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    // The file was written before the patches were deleted, so it holds both of them and the text
    // although x ends with one child.
    EXPECT_EQ (written->getNumChildElements(), 3);
}

TEST_F (ZarvoLuaFileBindingsTest, ZipArchivesAreListedReadAndUnpacked)
{
    juce::ZipFile::Builder builder;
    const auto source = file ("inside.txt");
    ASSERT_TRUE (source.replaceWithText ("zipped text"));
    // The stored name differs from the file's own, so the archive has a folder level that
    // unpacking must recreate.
    builder.addFile (source, 9, "docs/inside.txt");
    {
        // The block closes the stream before Lua opens the archive, so the whole file is on disk
        // by then.
        juce::FileOutputStream out (file ("a.zip"));
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    // The uncompressed size 11 is the length of "zipped text". With one entry, only index 0 is
    // valid: others answer nil, or a failed Result that names the index and the count. A missing
    // file or one that is no archive counts as an archive with 0 entries, not as an error.
    lua.expectAll ({
        { "z = ZipFile (folder:getChildFile ('a.zip')) return z:getNumEntries(), z:getEntry (0).filename, z:getEntry (0).uncompressedSize", "1, docs/inside.txt, 11" },
        { "z:getEntry (1), z:getEntry (-1)", "nil, nil" },
        { "z:getIndexOfFileName ('docs/inside.txt', false), z:getIndexOfFileName ('nope', false)", "0, -1" },
        { "class_info (z:createStreamForEntry (0)).name, z:createStreamForEntry (5)", "InputStream, nil" },
        { "z:uncompressEntry (0, folder:getChildFile ('out'), true):wasOk()", "true" },
        { "folder:getChildFile ('out/docs/inside.txt'):loadFileAsString()", "zipped text" },
        { "z:uncompressEntry (7, folder, true):getErrorMessage()", "ZipFile:uncompressEntry: there is no entry 7 (the archive has 1)" },
        { "z:uncompressEntry (-1, folder, true):failed()", "true" },
        { "z:uncompressTo (folder:getChildFile ('all'), true):wasOk()", "true" },
        { "ZipFile (folder:getChildFile ('missing.zip')):getNumEntries()", "0" },
        { "ZipFile (folder:getChildFile ('inside.txt')):getNumEntries()", "0" },
    });

    // uncompressTo creates the missing target folder and the "docs" folder inside it.
    EXPECT_EQ (file ("all/docs/inside.txt").loadFileAsString(), "zipped text");
}

TEST (ZarvoLuaFileBindings, UrlsAreBuiltAndTakenApartWithoutTheNetwork)
{
    LuaSnippetPanel lua;
    // Each with... call answers a new URL and leaves u as it was, so the entries can all start
    // from the same address. toString (false) leaves the parameters out.
    lua.expectAll ({
        { "u = URL ('http://example.com/a/b?x=1') return u:getDomain(), u:getSubPath (false), u:getScheme(), u:isWellFormed()", "example.com, a/b, http, true" },
        { "u:withParameter ('y', '2'):toString (true)", "http://example.com/a/b?x=1&y=2" },
        { "u:withNewSubPath ('c'):toString (false)", "http://example.com/c" },
        { "u:withPOSTData ('body'):getPostData(), u:withPOSTData (MemoryBlock ({ 65 })):getPostData()", "body, A" },
        { "URL.isProbablyAWebsiteURL ('www.example.com'), URL.isProbablyAnEmailAddress ('a@b.com')", "true, true" },
        { "URL.addEscapeChars ('a b', true, true), URL.removeEscapeChars ('a%20b')", "a%20b, a b" },
    });
}
