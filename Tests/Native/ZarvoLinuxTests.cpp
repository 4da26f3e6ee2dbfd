/*
 * Tests three Linux services: writing a program copy that carries its own resource block, turning
 * key codes into X key symbols, and registering the panel file types for the desktop. The resource
 * tests run the written copy as a separate process and compare the lines it prints, so the block
 * is read back by the program that holds it. The registration tests point XDG_DATA_HOME at a
 * temporary folder, which keeps the user's real data untouched, and then read the written files
 * back from there.
 */
#include <gtest/gtest.h>
#include "Foundation/ZarvoPanelFileType.h"
#include "Native/ZarvoLinux.h"
#include "Native/ZarvoResourceBlock.h"
#include "Support/InstanceExportData.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <memory>

namespace
{
const juce::File probe (ZARVO_NATIVE_PROBE_PATH);

using ZarvoTest::makeBytes;
using ZarvoTest::toHex;
using ZarvoTest::makeExportDataBuilder;

// Runs a copy of the probe and returns the lines it printed.
juce::StringArray runProbe (const juce::File& program)
{
    juce::ChildProcess process;
    // A program that cannot start yields an empty array, so callers check the number of lines
    // before they index into them.
    if (! process.start (program.getFullPathName(), juce::ChildProcess::wantStdOut))
        return {};

    // Reads to the end of the output before waiting; a process blocked on a full pipe would
    // otherwise never finish. Trimming the end keeps the last newline from adding an empty line to
    // the count.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return juce::StringArray::fromLines (output.trimEnd());
}

class ZarvoLinuxTest : public ::testing::Test
{
protected:
    // Must stay above copy, whose initialiser uses this folder; members are initialised in the
    // order of their declaration.
    ZarvoTest::ScopedTemporaryFolder temporary;
    ZarvoLinux native;
    const juce::File copy = temporary.getFolder().getChildFile ("instance");
};
} // namespace

TEST_F (ZarvoLinuxTest, AnExportedInstanceReadsItsOwnResources)
{
    ASSERT_TRUE (probe.existsAsFile()) << probe.getFullPathName();
    // The two sizes differ, so swapped or mixed-up resources show in the entry lines as well as in
    // the bytes.
    const auto panel = makeBytes (4096, 1);
    const auto resources = makeBytes (777, 2);
    juce::File seenTarget;

    const auto result = native.writeInstance (probe, copy, makeExportDataBuilder (panel, resources, &seenTarget));
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (copy, seenTarget);

    // After two lines about the module and the block comes a line for each entry with its id, its
    // language in hex and its size in bytes, then one read attempt for each of 1040, 1041 and
    // 1042. Nothing wrote 1042, so its read must fail and name the running copy.
    const juce::StringArray expected {
        "module " + copy.getFullPathName(),
        "block ok",
        "entry 1040 400 4096",
        "entry 1041 400 777",
        "1040 ok " + toHex (panel),
        "1041 ok " + toHex (resources),
        "1042 fail Linux Native: resource 1042 not found in \"" + copy.getFullPathName() + "\"",
    };
    EXPECT_EQ (expected, runProbe (copy));

    // Exporting again from the instance gives it a fresh block of its own.
    const auto again = temporary.getFolder().getChildFile ("again");
    // The source already carries a block here, and the two resources change places: 1040 now holds
    // the 777 bytes and 1041 the 4096.
    ASSERT_TRUE (native.writeInstance (copy, again, makeExportDataBuilder (resources, panel)).wasOk());
    const auto lines = runProbe (again);
    ASSERT_EQ (7, lines.size());
    EXPECT_EQ (juce::String ("entry 1040 400 777"), lines[2]);
    EXPECT_EQ ("1041 ok " + toHex (panel), lines[5]);

    juce::int64 programSize = 0;
    ASSERT_TRUE (ZarvoResourceBlock::getProgramSize (again, programSize).wasOk());
    // The program size leaves the block out. Had the first block been kept beneath the second, the
    // size would be larger than the bare probe's.
    EXPECT_EQ (probe.getSize(), programSize);
}

TEST_F (ZarvoLinuxTest, TheProgramReadsResource1042AndEveryLanguageWrittenIntoIt)
{
    // Entries are listed in the order they were written, 1042 first, while the read attempts keep
    // their fixed order. Both entries must be found although their languages differ.
    juce::Array<ZarvoResourceBlock::Entry> entries;
    entries.add ({ 1042, 0x0409, makeBytes (256, 0) });
    entries.add ({ 1040, 0x0400, makeBytes (1, 7) });
    ASSERT_TRUE (ZarvoResourceBlock::write (probe, copy, entries).wasOk());

    const auto lines = runProbe (copy);
    ASSERT_EQ (7, lines.size());
    EXPECT_EQ (juce::String ("entry 1042 409 256"), lines[2]);
    EXPECT_EQ (juce::String ("entry 1040 400 1"), lines[3]);
    EXPECT_EQ ("1040 ok " + toHex (entries[1].data), lines[4]);
    EXPECT_TRUE (lines[5].startsWith ("1041 fail Linux Native: resource 1041 not found")) << lines[5];
    EXPECT_EQ ("1042 ok " + toHex (entries[0].data), lines[6]);

    const auto plain = runProbe (probe);
    // Without a block there are no entry lines: two lines come first and the three read attempts
    // follow, so the attempt for 1040 is at index 2.
    ASSERT_EQ (5, plain.size());
    EXPECT_TRUE (plain[2].startsWith ("1040 fail Linux Native: resource 1040 not found")) << plain[2];
}

TEST_F (ZarvoLinuxTest, AFailedExportReportsWhyAndLeavesTheCopyOfTheSource)
{
    const auto source = temporary.getFolder().getChildFile ("source");
    ASSERT_TRUE (source.replaceWithText ("program bytes"));

    // The builder's error text is wrapped into the result. The source is copied before the builder
    // is asked, which is why the copy exists and still equals the source afterwards.
    const auto result = native.writeInstance (source, copy, makeExportDataBuilder ({}, {}, nullptr, "no panel data"));
    EXPECT_EQ (juce::String ("Linux Native: exportMeWithNewResource exportPanel error: \"no panel data\""), result.getErrorMessage());
    EXPECT_EQ (juce::String ("program bytes"), copy.loadFileAsString());

    // The parent folder does not exist and is not created for the export, so the copy step itself
    // fails.
    const auto nowhere = temporary.getFolder().getChildFile ("missing/instance");
    EXPECT_EQ ("Linux Native: exportMeWithNewResource can't copy \"" + source.getFullPathName() + "\" to \""
                   + nowhere.getFullPathName() + "\"",
               native.writeInstance (source, nowhere, makeExportDataBuilder ({}, {})).getErrorMessage());
}

TEST_F (ZarvoLinuxTest, AnExportIntoAReadOnlyFolderFailsAndWritesNothing)
{
    const auto folder = temporary.getFolder().getChildFile ("locked");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ZarvoTest::ScopedReadOnlyFolder readOnly (folder);
    // The failure can only be provoked where writing is really refused, so a folder that stays
    // writable skips the test.
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    bool built = false;
    const auto result = native.writeInstance (probe, folder.getChildFile ("instance"),
                                              [&built] (const juce::File&, juce::MemoryBlock&, juce::MemoryBlock&)
                                              {
                                                  // An empty string reports success, so if this were
                                                  // ever reached the export would go on; the flag
                                                  // proves that the failed copy stops it earlier.
                                                  built = true;
                                                  return juce::String();
                                              });
    EXPECT_TRUE (result.getErrorMessage().startsWith ("Linux Native: exportMeWithNewResource can't copy ")) << result.getErrorMessage();
    EXPECT_FALSE (built);
    EXPECT_EQ (0, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"));
    // Counts hidden entries too, so a temporary file left behind under a name with a leading dot
    // would be noticed.
    EXPECT_EQ (0, folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}

TEST (ZarvoLinux, TheChosenExportFileGetsTheSourceExtension)
{
    // The source's extension is appended, not swapped in: "/out/Synth.panel" becomes
    // "/out/Synth.panel.so". A name that already ends in it stays as it is, and a source without
    // an extension adds nothing.
    const struct
    {
        const char* chosen;
        const char* source;
        const char* expected;
    } cases[] = {
        { "/out/Synth", "/bin/Zarvo", "/out/Synth" },
        { "/out/Synth", "/lib/Talvor.so", "/out/Synth.so" },
        { "/out/Synth.so", "/lib/Talvor.so", "/out/Synth.so" },
        { "/out/Synth.panel", "/lib/Talvor.so", "/out/Synth.panel.so" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::File (c.expected), ZarvoLinux::withSourceExtension (juce::File (c.chosen), juce::File (c.source))) << c.chosen;
}

TEST (ZarvoLinux, KeyCodesBecomeTheKeySymbolsThatTypeThem)
{
    // Latin-1 characters keep their code, as 0xe9 does. Characters beyond them get 0x1000000
    // added, so 0x20ac becomes 0x10020ac. Named keys have symbols of their own, and the number
    // pad's 5 differs from the digit 5.
    const std::pair<int, juce::uint32> cases[] = {
        { 'a', 0x61 },
        { 'A', 0x41 },
        { '1', 0x31 },
        { juce::KeyPress::spaceKey, 0x20 },
        { juce::KeyPress::returnKey, 0xff0d },
        { juce::KeyPress::escapeKey, 0xff1b },
        { juce::KeyPress::tabKey, 0xff09 },
        { juce::KeyPress::backspaceKey, 0xff08 },
        { juce::KeyPress::deleteKey, 0xffff },
        { juce::KeyPress::leftKey, 0xff51 },
        { juce::KeyPress::F1Key, 0xffbe },
        { juce::KeyPress::numberPad5, 0xffb5 },
        { 0xe9, 0xe9 },
        { 0x20ac, 0x10020ac },
    };

    for (const auto& [keyCode, keySym] : cases)
        EXPECT_EQ (keySym, ZarvoLinux::getKeySymForKeyCode (keyCode)) << keyCode;
}

TEST (ZarvoLinux, KeysWithoutADisplayFailCleanly)
{
    ZarvoTest::ScopedEnvironmentVariable noDisplay ("DISPLAY", std::nullopt);
    ZarvoLinux native;
    const juce::KeyPress key ('a', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    // Covers both overloads, with a window title and without; each must return an error when no
    // display can be opened.
    for (const auto& result : { native.sendKeyPressEvent (key, "Synth"), native.sendKeyPressEvent (key) })
        EXPECT_EQ (juce::String ("Linux Native: can't open the X display"), result.getErrorMessage());
}

TEST_F (ZarvoLinuxTest, FileTypesAreRegisteredUnderTheUserDataFolderWithSafeNames)
{
    ZarvoTest::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", temporary.getFolder().getFullPathName());
    // The name gathers characters that the file name, the Exec line and the Name line each treat
    // differently: quotes, a dollar sign, backticks, a percent sign, a backslash and a second dot.
    const auto program = temporary.getFolder().getChildFile ("bin/My \"Synth\" $HOME `x` 100%\\..so");

    ASSERT_TRUE (native.registerFileTypes (program).wasOk());

    for (const auto& extension : getPanelFileExtensions())
    {
        // substring (1) drops the leading dot, so ".panel" leads to "zarvo-panel.xml".
        const auto package = temporary.getFolder().getChildFile ("mime/packages/zarvo-" + extension.substring (1) + ".xml");
        const auto xml = juce::parseXML (package);
        ASSERT_NE (nullptr, xml) << package.getFullPathName();
        const auto* type = xml->getChildByName ("mime-type");
        ASSERT_NE (nullptr, type);
        EXPECT_EQ ("application/x-zarvo-" + extension.substring (1), type->getStringAttribute ("type"));
        EXPECT_EQ ("*" + extension, type->getChildByName ("glob")->getStringAttribute ("pattern"));
        EXPECT_EQ ("Zarvo panel file (" + extension + ")", type->getChildElementAllSubText ("comment", {}));
    }

    const auto entries = temporary.getFolder().getChildFile ("applications").findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (1, entries.size());
    // The ".so" is removed first, then each unsafe character turns into one underscore. The
    // percent sign, the backslash and the remaining dot after "100" therefore give three.
    EXPECT_EQ (juce::String ("zarvo-My__Synth___HOME__x__100___.desktop"), entries[0].getFileName());

    const auto lines = juce::StringArray::fromLines (entries[0].loadFileAsString());
    // Two layers of escaping apply: quoting puts a backslash before a quote, dollar sign, backtick
    // or backslash, and the entry's string format then doubles every backslash. A quote ends up
    // with two backslashes before it, and one backslash becomes four. The percent sign is doubled
    // because a single one starts a field code such as the closing %f.
    EXPECT_TRUE (lines.contains ("Exec=\"" + temporary.getFolder().getFullPathName()
                                 + "/bin/My \\\\\"Synth\\\\\" \\\\$HOME \\\\`x\\\\` 100%%\\\\\\\\..so\" %f"))
        << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("MimeType=application/x-zarvo-panel;application/x-zarvo-panelz;"
                                 "application/x-zarvo-bpanel;application/x-zarvo-bpanelz;"));
    // Name is not a command line, so only the string escaping applies: the backslash is doubled,
    // while quotes, dollar sign and percent sign stay as they are.
    EXPECT_TRUE (lines.contains ("Name=My \"Synth\" $HOME `x` 100%\\\\."));
}

TEST_F (ZarvoLinuxTest, RegistrationStopsAtTheFirstExtensionThatCannotBeWritten)
{
    ZarvoTest::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", temporary.getFolder().getFullPathName());
    const auto program = temporary.getFolder().getChildFile ("Zarvo");
    // Creating a file below this path turns "zarvo-bpanel.xml" into a folder, so the package of
    // the third extension cannot be written there.
    ASSERT_TRUE (temporary.getFolder().getChildFile ("mime/packages/zarvo-bpanel.xml/taken").create().wasOk());

    EXPECT_EQ (juce::String ("Can't register [.bpanel] file extension"), native.registerFileTypes (program).getErrorMessage());

    const auto lines = juce::StringArray::fromLines (ZarvoLinux::getDesktopEntryFile (program).loadFileAsString());
    // The two extensions handled before the failure stay registered, and the check below shows
    // that the fourth was never tried.
    EXPECT_TRUE (lines.contains ("MimeType=application/x-zarvo-panel;application/x-zarvo-panelz;")) << lines.joinIntoString ("\n");
    EXPECT_FALSE (ZarvoLinux::getMimePackageFile (".bpanelz").exists());

    ASSERT_TRUE (temporary.getFolder().getChildFile ("applications").deleteRecursively());
    // With a plain file in place of the folder no desktop entry can be written, so registration
    // now fails at the first extension and does not get as far as the blocked third.
    ASSERT_TRUE (temporary.getFolder().getChildFile ("applications").replaceWithText ("not a folder"));
    EXPECT_EQ (juce::String ("Can't register [.panel] file extension"), native.registerFileTypes (program).getErrorMessage());
}

TEST_F (ZarvoLinuxTest, OutsideTheStandaloneProgramRegistrationWritesNothingAndSaysSo)
{
    ZarvoTest::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", temporary.getFolder().getFullPathName());
    // The test program is not the standalone program, so the call must refuse before it creates
    // anything in the data folder.
    EXPECT_EQ (ZarvoNative::getPluginRegistrationFailure(), native.registerFileHandler().getErrorMessage());
    EXPECT_EQ (0, temporary.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"));
}

TEST (ZarvoLinux, ARelativeDataHomeIsIgnored)
{
    const auto fallback = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    // Only an absolute path is accepted; a relative, empty or unset value leads to the folder
    // below the user's home.
    const std::pair<std::optional<juce::String>, juce::File> cases[] = {
        { juce::String ("/data/home"), juce::File ("/data/home") },
        { juce::String ("relative/data"), fallback },
        { juce::String(), fallback },
        { std::nullopt, fallback },
    };

    for (const auto& [value, expected] : cases)
    {
        ZarvoTest::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", value);
        EXPECT_EQ (expected, ZarvoLinux::getUserDataFolder()) << value.value_or ("unset");
    }
}

TEST_F (ZarvoLinuxTest, RegisteredTypesTakeEffectThroughTheDatabaseToolsOrTheRegistrationFails)
{
    ZarvoTest::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", temporary.getFolder().getFullPathName());
    const auto program = temporary.getFolder().getChildFile ("Zarvo");
    const auto tools = temporary.getFolder().getChildFile ("tools");
    ASSERT_TRUE (tools.createDirectory().wasOk());

    // A failed assertion in here leaves only the lambda, and the test itself runs on.
    const auto writeTool = [&tools] (const juce::String& name, const juce::String& script)
    {
        const auto tool = tools.getChildFile (name);
        // The last argument keeps plain newlines. With JUCE's default of "\r\n" the first line
        // would name an interpreter ending in a carriage return, and the script would not start.
        ASSERT_TRUE (tool.replaceWithText ("#!/bin/sh\n" + script + "\n", false, false, "\n"));
        ASSERT_TRUE (tool.setExecutePermission (true));
    };

    const auto calls = temporary.getFolder().getChildFile ("calls.txt");
    writeTool ("update-desktop-database", "echo \"desktop $1\" >> '" + calls.getFullPathName() + "'");

    struct Case
    {
        // A null pointer means that the tool is absent. Otherwise this is the script's body, in
        // which %CALLS% stands for the path of the log, known only at run time.
        const char* mimeTool;
        const char* expectedError;
    };

    const Case cases[] = {
        { nullptr, "The panel file types were written but do not take effect: update-mime-database was not found" },
        { "exit 3", "The panel file types were written but do not take effect: update-mime-database failed (exit code 3)" },
        { "echo \"mime $1\" >> '%CALLS%'", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedError);
        // Removes the previous row's tool and log, so the log read after the loop holds the calls
        // of the last row alone.
        tools.getChildFile ("update-mime-database").deleteFile();
        calls.deleteFile();

        if (c.mimeTool != nullptr)
            writeTool ("update-mime-database", juce::String (c.mimeTool).replace ("%CALLS%", calls.getFullPathName()));

        // Set to the tools folder alone, so that tools installed on the machine cannot be found.
        // The scripts still run, since they name /bin/sh by its full path and use only commands
        // built into the shell.
        const ZarvoTest::ScopedEnvironmentVariable path ("PATH", tools.getFullPathName());
        EXPECT_EQ (juce::String (c.expectedError), native.registerFileTypes (program).getErrorMessage());
    }

    const auto data = temporary.getFolder().getFullPathName();
    // Fixes the order as well as the arguments: the MIME database is updated first, then the
    // desktop database, each with its own folder.
    EXPECT_EQ (calls.loadFileAsString().trimEnd(), "mime " + data + "/mime\ndesktop " + data + "/applications");

    // The machine's own MIME tool, where there is one, builds the database the desktop reads.
    if (juce::File ("/usr/bin/update-mime-database").existsAsFile())
    {
        // The replaced PATH went out of scope with the loop, so this call looks up the tools on
        // the machine's own path.
        EXPECT_TRUE (native.registerFileTypes (program).wasOk());
        EXPECT_TRUE (temporary.getFolder().getChildFile ("mime/application/x-zarvo-bpanelz.xml").existsAsFile());
    }
}
