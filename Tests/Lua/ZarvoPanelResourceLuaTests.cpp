/*
 * Checks what Lua scripts get from a panel's resource manager, using real files of six types
 * written to a temporary folder. The fixture adds the files in a fixed order, and scripts then
 * find them by index or name and read them through the methods of their type. Results are compared
 * either as text, through evaluate, or as C++ pointers and numbers taken from Lua globals. Later
 * tests replace a file on disk, or add XML that must be refused, and watch what the script sees.
 */
#include "Model/ZarvoPanelResourceManager.h"
#include "Foundation/ZarvoLuabind.h"
#include "Support/HeadlessManager.h"
#include "Support/LogCapture.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedTemporaryFolder.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** A real panel holding one resource of each type, added in the order knob, beep, notes, list,
    lcd, table, whose scripts reach them through the global "resources". */
class ZarvoPanelResourceLuaTest : public ::testing::Test
{
protected:
    // The members below are built before this body runs, so resources already refers to the live
    // panel. The order of the list matters, since the tests expect knob at index 0 and table at
    // index 5. The checks are EXPECT because a fatal assertion returns from its function, which
    // GoogleTest doesn't allow in a constructor.
    ZarvoPanelResourceLuaTest()
    {
        const auto& folder = sources.getFolder();
        const auto font = folder.getChildFile ("lcd.ttf");
        font.replaceWithData (ZarvoBinaryData::FONT_LCD_ttf, (size_t) ZarvoBinaryData::FONT_LCD_ttfSize);

        for (const auto& file : { writePng (folder.getChildFile ("knob.png")), writeWav (folder.getChildFile ("beep.wav")),
                                  writeText (folder.getChildFile ("notes.txt"), "hello <"),
                                  writeText (folder.getChildFile ("list.xml"), "<list a=\"1\"/>"), font,
                                  writeText (folder.getChildFile ("table.bin"), "raw bytes") })
            EXPECT_TRUE (resources.addResource (file, {}).wasOk()) << file.getFileName();
    }

    // The resource folder outlives the panel; the next test of the fixture starts without it.
    ~ZarvoPanelResourceLuaTest() override
    {
        // The members are destroyed only after this body, so the panel is still alive to name its
        // folder.
        panel->getResourceStorageDirectory().deleteRecursively();
    }

    /** Gives a Lua expression's value as text (or the error text). */
    juce::String evaluate (const juce::String& expression)
    {
        // tostring turns nil, booleans and numbers into text, so an absent resource shows up as
        // "nil". Every call overwrites the global result.
        if (! lua.runCode ("result = tostring (" + expression + ")"))
            return lua.getLastError();

        return luaGlobal (*panel, "result");
    }

    // Gives the C++ object behind a Lua global, so a test can compare addresses and tell the very
    // same object from a copy.
    template <typename Type>
    Type* global (const char* name)
    {
        return luabind::object_cast<Type*> (luabind::globals (lua.getLuaState())[name]);
    }

    // Reads the number itself, since tostring may shorten a large one and make two different
    // hashes look equal.
    double number (const char* name)
    {
        return luabind::object_cast<double> (luabind::globals (lua.getLuaState())[name]);
    }

    ScopedTemporaryFolder sources;
    HeadlessManager manager;
    // Declaration order matters from here on: the panel needs the manager, and lua and resources
    // are references taken from the panel.
    ZarvoPanel* panel = manager->addPanel (PanelTreeBuilder().property (Ids::panelUID, "scripted1").tree, true);
    ZarvoLuaManager& lua = *panel->getLuaManager();
    ZarvoPanelResourceManager& resources = panel->getResourceManager();
};

// Holds juce::String rather than plain literals because some expected texts, such as font names,
// are known only at run time.
struct Case
{
    juce::String expression, expected;
};
} // namespace

TEST_F (ZarvoPanelResourceLuaTest, ScriptsFindResourcesByIndexFromZeroOrByName)
{
    const auto fontName = resources.getResourceAsFont ("lcd").getTypefaceName();
    // A missing font falls back to the default one, so the two names must differ or a failed
    // lookup of lcd would pass unnoticed.
    ASSERT_NE (fontName, juce::Font().getTypefaceName());

    // Numbers are indexes from 0 and text is an exact name: 'Notes' doesn't find notes, and '0'
    // isn't taken as an index. Lookups out of range give nil, but the image and font getters give
    // an invalid image or the default font instead, so a script can call methods on their results
    // without testing for nil.
    const Case cases[] = {
        { "resources:getNumResources()", "6" },
        { "resources:getResource (0):getName()", "knob" },
        { "resources:getResource (5):getName()", "table" },
        { "resources:getResource (6)", "nil" },
        { "resources:getResource (-1)", "nil" },
        { "resources:getResource ('notes'):getName()", "notes" },
        { "resources:getResource ('Notes')", "nil" },
        { "resources:getResource ('missing')", "nil" },
        { "resources:getResource ('0')", "nil" },
        { "resources:getResourceIndex ('list')", "3" },
        { "resources:getResourceIndex ('missing')", "-1" },
        { "resources:getResourceAsImage ('knob'):getWidth()", "4" },
        { "resources:getResourceAsImage ('notes'):isValid()", "false" },
        { "resources:getResourceAsImage ('missing'):isValid()", "false" },
        { "resources:getResourceAsFont ('lcd'):getTypefaceName()", fontName },
        { "resources:getResourceAsFont ('missing'):getTypefaceName()", juce::Font().getTypefaceName() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (evaluate (c.expression), c.expected) << c.expression;

    ASSERT_TRUE (lua.runCode ("byIndex = resources:getResource (1)\nbyName = resources:getResource ('beep')"));
    // Scripts work on the manager's own objects: both ways of looking up beep give the address
    // that C++ has at index 1.
    EXPECT_EQ (global<ZarvoPanelResourceManager> ("resources"), &resources);
    EXPECT_EQ (global<ZarvoPanelResource> ("byIndex"), resources.getResource (1));
    EXPECT_EQ (global<ZarvoPanelResource> ("byName"), resources.getResource (1));
}

TEST_F (ZarvoPanelResourceLuaTest, EachResourceReadsThroughTheMethodsOfItsType)
{
    // Each expression starts inside the quoted name, and the loop puts the rest in front:
    // "knob'):getType()" runs as resources:getResource ('knob'):getType(). Asking for a type the
    // resource doesn't have gives nil, as with the XML of notes.
    const Case cases[] = {
        { "knob'):getType()", "0" },
        { "knob'):getTypeDescription()", "Image" },
        { "knob'):asImage():getHeight()", "3" },
        { "beep'):getType()", "1" },
        { "beep'):asAudioFormat().lengthInSamples", "100" },
        { "beep'):asAudioFormat():getFormatName()", "WAV file" },
        { "notes'):getTypeDescription()", "Text" },
        { "notes'):asText()", "hello <" },
        { "notes'):asXml()", "nil" },
        { "notes'):asAudioFormat()", "nil" },
        { "list'):getType()", "3" },
        { "list'):asXml():getTagName()", "list" },
        { "lcd'):getTypeDescription()", "Font" },
        { "lcd'):asFont():getTypefaceName()", resources.getResourceAsFont ("lcd").getTypefaceName() },
        { "table'):getType()", "5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (evaluate ("resources:getResource ('" + c.expression), c.expected) << c.expression;

    // The data comes as the framework's block, which the MemoryBlock constructor makes a full one.
    EXPECT_EQ (evaluate ("class_info (resources:getResource ('table'):asData()).name"), "JMemoryBlock");
    // An image gives an empty block here, while table gives back its nine characters.
    EXPECT_EQ (evaluate ("MemoryBlock (resources:getResource ('knob'):asData()):getSize()"), "0");
    EXPECT_EQ (evaluate ("MemoryBlock (resources:getResource ('table'):asData()):toString()"), "raw bytes");

    // The path and size seen by the script are compared with the C++ side, so these checks don't
    // depend on how large the written files turn out.
    for (auto* resource : resources.getResources())
    {
        const auto expression = "resources:getResource ('" + resource->getName() + "')";
        EXPECT_EQ (evaluate (expression + ":getFile():getFullPathName()"), resource->getFile().getFullPathName());
        EXPECT_EQ (evaluate (expression + ":getSize()"), juce::String (resource->getSize())) << resource->getName();
    }
}

TEST_F (ZarvoPanelResourceLuaTest, AReplacedFileReachesScriptsOnlyAfterLoad)
{
    auto* knob = resources.getResource ("knob");
    const auto oldHash = knob->getHashCode();
    // Writes over the panel's file with an image of 8 by 6 where the loaded one is 4 by 3, so hash
    // and width both tell which version is in use.
    writePng (knob->getFile(), 8, 6);
    // Ten seconds ahead makes the file clearly newer even where the file system keeps coarse
    // times. It still isn't enough for loadIfNeeded, which leaves the old content in place.
    knob->getFile().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10));

    ASSERT_TRUE (lua.runCode ("knob = resources:getResource ('knob')\n"
                              "knob:loadIfNeeded()\n"
                              "before = knob:getHashCode()\n"
                              "knob:load()\n"
                              "after = knob:getHashCode()\n"
                              "width = knob:asImage():getWidth()"));

    // The hash after loadIfNeeded is still the old one, and only load brings in the new image.
    // Both sides are compared as double because that is how the number comes out of Lua.
    EXPECT_EQ (number ("before"), (double) oldHash);
    EXPECT_NE (knob->getHashCode(), oldHash);
    EXPECT_EQ (number ("after"), (double) knob->getHashCode());
    EXPECT_EQ (number ("width"), 8.0);
}

// A resource file is outside text: the framework's XML reader, which reads past the end of some
// texts and expands entities without end, gets it only through the checks every other XML file
// goes through. Such a file is no XML resource, and a script asking for its XML gets nil.
TEST_F (ZarvoPanelResourceLuaTest, XmlTheFrameworksReaderCannotTakeSafelyIsNoXmlAndGivesScriptsNil)
{
    // bytes is a std::string so that a text can contain zero bytes.
    struct Case { const char* name; std::string bytes; const char* logged; };
    // The second text needs its length given, 6 + 16 + 4 = 26, or it would end at its first zero.
    // In the third, a and b refer to each other, so expanding either would never finish.
    const Case cases[] = {
        { "cut", "<v><v></<!--O>&#X", "ends inside an entity reference" },
        { "zeros", std::string ("<v>&#X\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0</v>", 26), "is zero" },
        { "entities", "<!DOCTYPE r [<!ENTITY a '&b;&b;'><!ENTITY b '&a;'>]><r>&a;</r>", "declares entities" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = sources.getFolder().getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Adding the file succeeds even though its XML is refused: it is kept as plain data.
        ASSERT_TRUE (resources.addResource (file, {}).wasOk());

        // Created after the file was added and anew for each case, so the warning has to come from
        // the script's calls below.
        ZarvoTest::LogCapture log;
        const auto resource = "resources:getResource ('" + juce::String (c.name) + "')";
        EXPECT_EQ (evaluate (resource + ":getTypeDescription()"), "Data");
        EXPECT_EQ (evaluate (resource + ":asXml()"), "nil");
        EXPECT_TRUE (log.getTexts (LogWarn).joinIntoString ("\n").contains (c.logged)) << log.getTexts (LogWarn).joinIntoString ("\n");
    }

    // The well-formed file can still be read after the three refusals.
    EXPECT_EQ (evaluate ("resources:getResource ('list'):asXml():getStringAttribute ('a')"), "1");
}
