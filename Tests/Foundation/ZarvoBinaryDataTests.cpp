/*
 * Checks the embedded resources through both of their access routes, the named variables and the
 * lookup by string. A table built by macro pairs each item's lookup name and file name with the
 * address and size of its variable, so the index test can compare the routes entry by entry. Bad
 * names, repeated file names and hash collisions are tested separately. The last tests feed the
 * bytes to an XML parser, the typeface loader and a Lua state, to show that the content is usable
 * and not just present.
 */
#include "ZarvoBinaryData.h"

#include "Support/ScopedLuaState.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
struct IndexEntry
{
    const char* name;
    const char* fileName;
    const char* data;
    int size;
};

// One token gives the string, the data variable and the size variable, so they can't drift apart:
// ITEM (LICENSE, ...) yields "LICENSE", ZarvoBinaryData::LICENSE and ZarvoBinaryData::LICENSESize.
// A name without such variables fails to compile.
#define ITEM(name, fileName) { #name, fileName, ZarvoBinaryData::name, ZarvoBinaryData::name##Size }

// The index in its order, each item also taken through direct access.
const IndexEntry indexEntries[] = {
    ITEM (build_information_hpp_cmake_in, "build_information.hpp.cmake_in"),
    ITEM (getdeps_sh, "get-deps.sh"),
    ITEM (INSTALL_txt, "INSTALL.txt"),
    ITEM (LICENSE_txt, "LICENSE.txt"),
    ITEM (README_md, "README.md"),
    ITEM (ZarvoRevision_template, "ZarvoRevision.template"),
    ITEM (FONT_60sekuntia_ttf, "FONT_60sekuntia.ttf"),
    ITEM (FONT_Computerfont_ttf, "FONT_Computerfont.ttf"),
    ITEM (FONT_Digit_ttf, "FONT_Digit.ttf"),
    ITEM (FONT_Digital7_ttf, "FONT_Digital-7.ttf"),
    ITEM (FONT_DottyShadow_ttf, "FONT_DottyShadow.ttf"),
    ITEM (FONT_Electronic_Highway_Sign_ttf, "FONT_Electronic Highway Sign.ttf"),
    ITEM (FONT_Invasion2000_ttf, "FONT_Invasion2000.ttf"),
    ITEM (FONT_Karmatic_Arcade_ttf, "FONT_Karmatic Arcade.ttf"),
    ITEM (FONT_LCD_ttf, "FONT_LCD.ttf"),
    ITEM (FONT_WarenhausStandard_ttf, "FONT_Warenhaus-Standard.ttf"),
    ITEM (FONT_ZX81_ttf, "FONT_ZX81.ttf"),
    ITEM (add_svg, "add.svg"),
    ITEM (appbar_debug_restart_png, "appbar.debug.restart.png"),
    ITEM (appbar_debug_step_into_png, "appbar.debug.step.into.png"),
    ITEM (appbar_debug_step_out_png, "appbar.debug.step.out.png"),
    ITEM (appbar_debug_step_over_png, "appbar.debug.step.over.png"),
    ITEM (bold_svg, "bold.svg"),
    ITEM (bug_svg, "bug.svg"),
    ITEM (camera_svg, "camera.svg"),
    ITEM (camera_special_svg, "camera_special.svg"),
    ITEM (cleanup_svg, "cleanup.svg"),
    ITEM (clear_svg, "clear.svg"),
    ITEM (cog_svg, "cog.svg"),
    ITEM (copy_svg, "copy.svg"),
    ITEM (zarvo_logo_svg, "zarvo_logo.svg"),
    ITEM (cut_svg, "cut.svg"),
    ITEM (done_svg, "done.svg"),
    ITEM (edit_svg, "edit.svg"),
    ITEM (file_svg, "file.svg"),
    ITEM (folder_svg, "folder.svg"),
    ITEM (folder_open_svg, "folder_open.svg"),
    ITEM (gradient_svg, "gradient.svg"),
    ITEM (ico_zarvo_mac_icns, "ico_zarvo_mac.icns"),
    ITEM (invisible_svg, "invisible.svg"),
    ITEM (italic_svg, "italic.svg"),
    ITEM (memory_svg, "memory.svg"),
    ITEM (midi_svg, "midi.svg"),
    ITEM (nav_next_svg, "nav_next.svg"),
    ITEM (nav_prev_svg, "nav_prev.svg"),
    ITEM (new_folder_svg, "new_folder.svg"),
    ITEM (open_in_new_svg, "open_in_new.svg"),
    ITEM (paste_svg, "paste.svg"),
    ITEM (play_svg, "play.svg"),
    ITEM (radio_svg, "radio.svg"),
    ITEM (radio_checked_svg, "radio_checked.svg"),
    ITEM (receive_svg, "receive.svg"),
    ITEM (search_svg, "search.svg"),
    ITEM (search_off_svg, "search_off.svg"),
    ITEM (send_svg, "send.svg"),
    ITEM (stop_svg, "stop.svg"),
    ITEM (sync_svg, "sync.svg"),
    ITEM (trash_svg, "trash.svg"),
    ITEM (underline_svg, "underline.svg"),
    ITEM (visible_svg, "visible.svg"),
    ITEM (wysiwyg_svg, "wysiwyg.svg"),
    ITEM (debugger_lua, "debugger.lua"),
    ITEM (LICENSE, "LICENSE"),
    ITEM (README_md2, "README.md"),
    ITEM (test_lua, "test.lua"),
    ITEM (json_lua, "json.lua"),
    ITEM (LICENCE_txt, "LICENCE.txt"),
    ITEM (gen_LLookAndFeel_cpp_sh, "gen_LLookAndFeel.cpp.sh"),
    ITEM (gen_LLookAndFeel_h_sh, "gen_LLookAndFeel.h.sh"),
    ITEM (gen_LookAndFeel_lua_sh, "gen_LookAndFeel.lua.sh"),
    ITEM (gen_LookAndFeelBase_cpp_sh, "gen_LookAndFeelBase.cpp.sh"),
    ITEM (gen_LookAndFeelBase_h_sh, "gen_LookAndFeelBase.h.sh"),
    ITEM (gen_LookAndFeelParamWrapperLuaMemberBinding_sh, "gen_LookAndFeelParamWrapper-Lua-Member-Binding.sh"),
    ITEM (gen_LookAndFeelParamWrapper_h_sh, "gen_LookAndFeelParamWrapper.h.sh"),
    ITEM (inspect_lua, "inspect.lua"),
    ITEM (lf_template, "lf.template"),
    ITEM (LookAndFeel_lua, "LookAndFeel.lua"),
    ITEM (paramWrapper_template, "paramWrapper.template"),
    ITEM (RSRC_zip, "RSRC.zip"),
    ITEM (ZarvoIDs_xml, "ZarvoIDs.xml"),
    ITEM (ZarvoLuaClassTemplates_xml, "ZarvoLuaClassTemplates.xml"),
    ITEM (ZarvoLuaMethodTemplates_xml, "ZarvoLuaMethodTemplates.xml"),
    ITEM (ZarvoMidiMultiTemplate_xml, "ZarvoMidiMultiTemplate.xml"),
    ITEM (ZarvoMIDITransactions_xml, "ZarvoMIDITransactions.xml"),
    ITEM (ZarvoMIDIVendors_xml, "ZarvoMIDIVendors.xml")
};

#undef ITEM

// An unknown name gives a null pointer with size 0, which becomes an empty string, so the caller's
// content check fails without a bad read.
juce::String textOf (const char* name)
{
    int size = 0;
    const auto* data = ZarvoBinaryData::getNamedResource (name, size);
    return juce::String::fromUTF8 (data, size);
}

// The lookup's hash, written out independently: x31, bytes signed, 32-bit wrap-around.
juce::uint32 referenceHash (const char* name)
{
    juce::uint32 hash = 0;
    // The cast through int8 makes byte 0xe5 count as -27 whether or not plain char is signed on
    // the platform. The name must not be null.
    for (auto p = name; *p != 0; ++p)
        hash = hash * 31u + (juce::uint32) (juce::int8) *p;
    return hash;
}
} // namespace

TEST (ZarvoBinaryDataTests, IndexHasEveryItemInOrderUnderItsName)
{
    // The fixed number catches an item added to or dropped from the resources. The next assertion
    // keeps the loop from reading past the end of the table, so both have to abort the test.
    ASSERT_EQ (ZarvoBinaryData::namedResourceListSize, 85);
    ASSERT_EQ ((int) std::size (indexEntries), ZarvoBinaryData::namedResourceListSize);

    for (int i = 0; i < ZarvoBinaryData::namedResourceListSize; ++i)
    {
        const auto& entry = indexEntries[i];
        SCOPED_TRACE (entry.name);

        EXPECT_STREQ (ZarvoBinaryData::namedResourceList[i], entry.name);
        EXPECT_STREQ (ZarvoBinaryData::originalFilenames[i], entry.fileName);
        EXPECT_STREQ (ZarvoBinaryData::getNamedResourceOriginalFilename (entry.name), entry.fileName);

        int size = -1;
        const auto* data = ZarvoBinaryData::getNamedResource (entry.name, size);
        EXPECT_GT (size, 0);
        EXPECT_EQ (size, entry.size);
        // Pointer equality, not content: the lookup has to hand out the same static data as the
        // variable.
        EXPECT_EQ (data, entry.data);
        ASSERT_NE (data, nullptr);
        // Reads the byte just after the counted ones: size leaves out the terminating zero, so an
        // item can also be passed on as a C string.
        EXPECT_EQ (data[size], 0) << "no terminating zero";
    }
}

TEST (ZarvoBinaryDataTests, UnknownNamesGiveNothing)
{
    // Near misses: null, empty, changed case, the file name in place of the key, a trailing space
    // and a suffix that doesn't exist.
    for (const char* name : { (const char*) nullptr, "", "font_lcd_ttf", "FONT_LCD_TTF", "FONT_LCD.ttf", "json_lua ", "README_md3" })
    {
        // Preset so the check can tell that a failed lookup writes 0 and doesn't merely leave size
        // alone.
        int size = 99;
        EXPECT_EQ (ZarvoBinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }

    EXPECT_EQ (ZarvoBinaryData::getNamedResourceOriginalFilename (nullptr), nullptr);
    EXPECT_EQ (ZarvoBinaryData::getNamedResourceOriginalFilename (""), nullptr);
    EXPECT_EQ (ZarvoBinaryData::getNamedResourceOriginalFilename ("LICENCE.txt"), nullptr);
    EXPECT_STREQ (ZarvoBinaryData::getNamedResourceOriginalFilename ("LICENCE_txt"), "LICENCE.txt");
}

TEST (ZarvoBinaryDataTests, RepeatedFileNameGivesTwoItems)
{
    // Both keys report the same original name, so only the 2 at the end of the second key tells
    // the items apart.
    int first = 0, second = 0;
    const auto* luabindReadme = ZarvoBinaryData::getNamedResource ("README_md", first);
    const auto* debuggerReadme = ZarvoBinaryData::getNamedResource ("README_md2", second);

    EXPECT_NE (luabindReadme, debuggerReadme);
    EXPECT_NE (juce::String::fromUTF8 (luabindReadme, first), juce::String::fromUTF8 (debuggerReadme, second));
    EXPECT_STREQ (ZarvoBinaryData::getNamedResourceOriginalFilename ("README_md"), "README.md");
    EXPECT_STREQ (ZarvoBinaryData::getNamedResourceOriginalFilename ("README_md2"), "README.md");
}

TEST (ZarvoBinaryDataTests, LookupGoesByTheSignedX31Hash)
{
    // Pins the reference function itself first, so a failure further down points at the lookup and
    // not at the test's own hash.
    EXPECT_EQ (referenceHash ("json_lua"), 0x8A4E0C21u);

    // "kTon_lua": +1 and -31 on two neighbours; "json_ly\xe5" only collides with bytes counted as signed.
    for (const char* sameHash : { "json_lua", "kTon_lua", "json_ly\xe5" })
    {
        // In the last name 'u' to 'y' adds 4 * 31 = 124, and 'a' (97) to the byte -27 takes 124
        // away, so the hash stays equal. Counted as unsigned 229, the byte would leave it 256
        // higher.
        ASSERT_EQ (referenceHash (sameHash), 0x8A4E0C21u) << sameHash;
        int size = 0;
        // A name with the same hash is accepted as json_lua, since the text itself isn't compared;
        // item names therefore need distinct hashes.
        EXPECT_EQ (ZarvoBinaryData::getNamedResource (sameHash, size), ZarvoBinaryData::json_lua) << sameHash;
        EXPECT_EQ (size, ZarvoBinaryData::json_luaSize);
    }
}

TEST (ZarvoBinaryDataTests, XmlItemsParseWithTheirRootElement)
{
    EXPECT_TRUE (textOf ("ZarvoIDs_xml").startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const std::pair<const char*, const char*> roots[] = {
        { "ZarvoIDs_xml", "zarvoIds" },
        { "ZarvoLuaClassTemplates_xml", "classes" },
        { "ZarvoLuaMethodTemplates_xml", "methods" },
        { "ZarvoMidiMultiTemplate_xml", "templates" },
        { "ZarvoMIDITransactions_xml", "transactions" },
        { "ZarvoMIDIVendors_xml", "vendors" },
    };

    for (const auto& [name, root] : roots)
    {
        const auto xml = juce::parseXML (textOf (name));
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_TRUE (xml->hasTagName (root)) << name;
    }
}

TEST (ZarvoBinaryDataTests, FontItemsLoadAsTypefaces)
{
    int fonts = 0;

    for (const auto& entry : indexEntries)
    {
        if (! juce::String (entry.name).endsWith ("_ttf"))
            continue;

        ++fonts;
        const auto typeface = juce::Typeface::createSystemTypefaceFor (entry.data, (size_t) entry.size);
        ASSERT_NE (typeface, nullptr) << entry.name;
        EXPECT_TRUE (typeface->getName().isNotEmpty()) << entry.name;
        EXPECT_GT (typeface->getStringWidth ("8"), 0.0f) << entry.name;
    }

    // Guards the suffix filter: had it matched nothing, the loop would pass without loading a
    // single font.
    EXPECT_EQ (fonts, 11);
}

TEST (ZarvoBinaryDataTests, LuaUtilityItemsRun)
{
    ZarvoTest::ScopedLuaState lua;

    // Gives the error text of a chunk run in the shared state; an empty string means success, and
    // globals it defines stay for later calls.
    const auto run = [&lua] (const char* name, const char* chunkName)
    {
        int size = 0;
        const auto* code = ZarvoBinaryData::getNamedResource (name, size);
        return lua.run (code, (size_t) size, chunkName);
    };

    EXPECT_EQ (run ("inspect_lua", "inspect"), "");
    // Needs the run above, which leaves the global getInspect behind; the output has 'two' in
    // double quotes.
    EXPECT_EQ (juce::String (luabind::object_cast<std::string> (lua.evaluate ("getInspect() ({ 1, 'two' })"))), "{ 1, \"two\" }");

    int size = 0;
    const auto* json = ZarvoBinaryData::getNamedResource ("json_lua", size);
    // luaL_loadbuffer only compiles and leaves the chunk as a function on the stack. lua_setglobal
    // pops it, and calling loadJson() then runs the chunk and gives the table that holds encode.
    ASSERT_EQ (luaL_loadbuffer (lua.state, json, (size_t) size, "json"), 0);
    lua_setglobal (lua.state, "loadJson");
    EXPECT_EQ (juce::String (luabind::object_cast<std::string> (lua.evaluate ("loadJson().encode ({ 1, 2 })"))), "[1,2]");

    EXPECT_EQ (run ("debugger_lua", "debugger"), "");
    // Compiled but not run, so this proves the syntax and nothing about what the script needs at
    // run time.
    EXPECT_EQ (luaL_loadbuffer (lua.state, ZarvoBinaryData::LookAndFeel_lua, (size_t) ZarvoBinaryData::LookAndFeel_luaSize, "laf"), 0);
}
