/*
 * Tests the utility functions in three stages: the seven-bit packing called directly from C++, the
 * same functions and some plain queries through the Lua global utils, and the windows. No real
 * dialog opens in the last stage, since lambdas installed in the panel's user interface record
 * what was asked and supply the answers. Two small helpers build the byte blocks that the packing
 * tests compare.
 */
#include "Bindings/ZarvoLuaUtils.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/LuaSnippets.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZarvoTest;

namespace
{
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto v : values)
    {
        // The list holds ints so that values above 0x7f can be written without casts. append reads
        // from an address, hence the named one-byte variable.
        const auto byte = (juce::uint8) v;
        block.append (&byte, 1);
    }

    return block;
}

juce::MemoryBlock countingBytes (size_t size)
{
    juce::MemoryBlock block (size);

    // The low byte of i * 37 + 11 runs through 256 different values before repeating, as 37 is
    // odd, so a lost or shifted byte shows up and top bits occur both set and clear. A byte
    // depends on its index alone, which makes a shorter block the exact beginning of a longer one.
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (i * 37 + 11);

    return block;
}
} // namespace

TEST (ZarvoLuaUtils, PacksAndUnpacksTheSevenBitFormAsWorkedOutByHand)
{
    struct Case { juce::MemoryBlock data, packed; };
    // Up to seven data bytes follow a header that collects their top bits, the first byte in bit
    // 0. For 81 02 83 the first and third are set, giving header 05 and then 01 02 03. An eighth
    // byte starts a new group with its own header. Empty data still packs to one zero header.
    const std::vector<Case> cases {
        { bytes ({}), bytes ({ 0x00 }) },
        { bytes ({ 0x81, 0x02, 0x83 }), bytes ({ 0x05, 0x01, 0x02, 0x03 }) },
        { bytes ({ 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0xff }), bytes ({ 0x7f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x7f }) },
        { bytes ({ 1, 2, 3, 4, 5, 6, 7, 0x88 }), bytes ({ 0x00, 1, 2, 3, 4, 5, 6, 7, 0x01, 0x08 }) },
        { bytes ({ 0x7f }), bytes ({ 0x00, 0x7f }) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ZarvoLuaUtils::packDsiData (c.data), c.packed) << juce::String::toHexString (c.data.getData(), (int) c.data.getSize());
        EXPECT_EQ (ZarvoLuaUtils::unpackDsiData (c.packed), c.data) << juce::String::toHexString (c.packed.getData(), (int) c.packed.getSize());
    }

    // A top bit already present in a packed byte survives even when its header bit is 0.
    EXPECT_EQ (ZarvoLuaUtils::unpackDsiData (bytes ({ 0x00, 0xff })), bytes ({ 0xff }));
    // A header with no data after it yields nothing.
    EXPECT_EQ (ZarvoLuaUtils::unpackDsiData (bytes ({ 0x42 })).getSize(), 0u);

    // Whole up to the limits: packing reads at most 14 463 bytes (16 530 packed), unpacking gives
    // at most 16 536; what lies beyond is ignored.
    struct Limit { size_t size, packedSize, roundTripSize; };
    // 14462 is 7 times 2066, so it needs 2066 headers and packs to 16528 bytes. One more byte
    // costs a further header as well, giving 16530. Cut input is compared with the shorter
    // counting block.
    for (const auto& c : { Limit { 6, 7, 6 }, Limit { 13, 15, 13 }, Limit { 14462, 16528, 14462 }, Limit { 14463, 16530, 14463 },
                           Limit { 14464, 16530, 14463 }, Limit { 20000, 16530, 14463 }, Limit { 100003, 16530, 14463 } })
    {
        const auto data = countingBytes (c.size);
        const auto packed = ZarvoLuaUtils::packDsiData (data);
        EXPECT_EQ (packed.getSize(), c.packedSize) << c.size;
        EXPECT_EQ (ZarvoLuaUtils::unpackDsiData (packed), countingBytes (c.roundTripSize)) << c.size;
    }

    // Here packedSize holds the expected unpacked size and roundTripSize is not read. 18898 bytes
    // are 2362 groups of eight plus a header and one byte: 2362 * 7 + 1 = 16535. 18899 reaches
    // 16536 exactly, and 18900 would give 16537 but is cut.
    for (const auto& c : { Limit { 18898, 16535, 0 }, Limit { 18899, 16536, 0 }, Limit { 18900, 16536, 0 }, Limit { 40000, 16536, 0 } })
        EXPECT_EQ (ZarvoLuaUtils::unpackDsiData (countingBytes (c.size)).getSize(), c.packedSize) << c.size;
}

TEST (ZarvoLuaUtils, IsAGlobalWhoseStaticMembersAreCalledWithADot)
{
    LuaSnippetPanel lua;
    // Calling utils:getPi() with a colon passes utils itself as an argument, which no overload
    // takes. Pi appears with 14 significant digits, as Lua prints numbers by default.
    lua.expectAll ({
        { "utils.packDsiData (MemoryBlock ('810283')):toHexString (0)", "05010203" },
        { "utils.unpackDsiData (utils.packDsiData (MemoryBlock ('80818283848586'))):toHexString (0)", "80818283848586" },
        { "class_info (utils.packDsiData (MemoryBlock ())).name, utils.packDsiData (MemoryBlock ()):getSize()", "MemoryBlock, 1" },
        { "m = MemoryBlock (20000, true) return utils.packDsiData (m):getSize(), utils.unpackDsiData (m):getSize()", "16530, 16536" },
        { "utils.getVersionMajor(), utils.getVersionMinor(), utils.getVersionRevision(), utils.getVersionString()", "5, 6, 23, 5.6.23" },
        { "utils.getPi()", "3.1415926535898" },
        { "utils:getPi()", luaError ("No matching overload found") },
        { "utils.packDsiData ('abc')", luaError ("No matching overload found") },
        { "class_info (utils.getMidiInputDevices()).name, class_info (utils.getMidiOutputDevices()).name", "StringArray, StringArray" },
        { "ZarvoLuaUtils()", luaError ("") },
    });
}

// The windows go through the panel's user interface, which the test answers.
TEST (ZarvoLuaUtils, WindowsAskThroughTheUserInterfaceAndReturnTheAnswers)
{
    LuaSnippetPanel lua;
    ScopedTemporaryFolder folder;
    // These are paths only; the files are not created, which lets the test see later whether a
    // save window wrote one.
    const auto chosen = folder.getFolder().getChildFile ("chosen.syx");
    const auto other = folder.getFolder().getChildFile ("other.syx");

    juce::StringArray asked;
    std::vector<ZarvoUserInterface::FileChooserRequest> requests;
    ZarvoUserInterface::TextInputRequest textRequest;
    // The lambdas below capture these variables by reference, so changing answerYes or
    // filesToChoose between snippets changes the next answer.
    bool answerYes = true;
    juce::Array<juce::File> filesToChoose;

    ZarvoUserInterface::Dialogs answers;
    answers.showMessage = [&] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        asked.add (juce::String (icon == juce::MessageBoxIconType::WarningIcon ? "warn " : "info ") + title + ": " + message);
    };
    answers.askOkCancel = [&] (const juce::String& title, const juce::String&, const juce::String& b1, const juce::String& b2)
    {
        asked.add (title + " [" + b1 + "|" + b2 + "]");
        return answerYes;
    };
    answers.chooseFiles = [&] (const ZarvoUserInterface::FileChooserRequest& request)
    {
        requests.push_back (request);
        return filesToChoose;
    };
    answers.askForText = [&] (const ZarvoUserInterface::TextInputRequest& request)
    {
        textRequest = request;
        return ZarvoUserInterface::TextInputAnswer { request.initialText + " typed", false };
    };
    lua.manager->getUserInterface().setDialogs (answers);

    // Empty button texts come through as OK and Cancel, as the recorded list below confirms.
    lua.expectAll ({
        { "utils.warnWindow ('T', 'careful') utils.infoWindow ('I', 'note') return 'done'", "done" },
        { "utils.questionWindow ('Q', 'sure?', '', '')", "true" },
        { "utils:warnWindow ('T', 'x')", luaError ("No matching overload found") },
    });
    answerYes = false;
    EXPECT_EQ (lua.run ("utils.questionWindow ('Q2', 'sure?', 'Yes', 'No')"), "false");
    // The call with a colon left no entry, so it was refused before reaching the dialog.
    EXPECT_EQ (asked, juce::StringArray ({ "warn T: careful", "info I: note", "Q [OK|Cancel]", "Q2 [Yes|No]" }));

    // Cancelled choosers give the empty file; nothing is written anywhere.
    lua.expectAll ({
        { "utils.openFileWindow ('Open', File ('/tmp'), '*.syx', false):getFullPathName()", "" },
        { "utils.saveFileWindow ('Save', File ('/tmp'), '*.syx', true):existsAsFile()", "false" },
    });

    // An empty list stood for a cancelled chooser until now. With two files in it, the windows
    // that return one file give the first.
    filesToChoose = { chosen, other };
    luabind::globals (lua.getState())["start"] = folder.getFolder();
    EXPECT_EQ (lua.run ("return utils.saveFileWindow ('Save', start, '*.syx', true):getFullPathName()"), chosen.getFullPathName());
    EXPECT_FALSE (chosen.exists());
    EXPECT_EQ (lua.run ("return utils.getDirectoryWindow ('Folder', start):getFileName()"), "chosen.syx");
    // The table passed in is filled in place: two chosen files replace the first two entries, and
    // the strings after them stay.
    EXPECT_EQ (lua.run ("t = { 'a', 'b', 'c', 'd', 'e' } utils:openMultipleFilesWindow ('Many', start, '*', false, t) "
                        "return t[1]:getFileName(), t[2]:getFileName(), t[3], t[5]"),
               "chosen.syx, other.syx, c, e");
    // The error text is compared by its beginning, so further detail after it does not matter.
    EXPECT_TRUE (lua.run ("return utils.openMultipleFilesWindow ('Many', start, '*', false, {})").startsWith (luaError ("No matching overload found")));

    // The five are one open, two saves, one folder and one multiple choice; the call with an empty
    // table never got as far as asking. ASSERT stops the test here, as the lines below index into
    // the vector.
    ASSERT_EQ (requests.size(), 5u);
    EXPECT_EQ (requests[0].mode, ZarvoUserInterface::FileChooserMode::openOneFile);
    EXPECT_EQ (requests[0].filePatterns, "*.syx");
    EXPECT_FALSE (requests[0].useNativeDialog);
    EXPECT_EQ (requests[1].mode, ZarvoUserInterface::FileChooserMode::saveFile);
    EXPECT_EQ (requests[3].mode, ZarvoUserInterface::FileChooserMode::chooseDirectory);
    // getDirectoryWindow has no argument for this in the call above, yet its request asks for the
    // native dialog.
    EXPECT_TRUE (requests[3].useNativeDialog);
    EXPECT_EQ (requests[3].initialFileOrDirectory, folder.getFolder());
    EXPECT_EQ (requests[4].mode, ZarvoUserInterface::FileChooserMode::openFiles);

    EXPECT_EQ (lua.run ("return utils.askForTextInputWindow ('Name', 'Enter', 'abc', 'Label', true, 'OK', 'Cancel')"), "abc typed");
    EXPECT_EQ (textRequest.onScreenLabel, "Label");
    EXPECT_TRUE (textRequest.isPassword);
    EXPECT_EQ (textRequest.button2Text, "Cancel");
}
