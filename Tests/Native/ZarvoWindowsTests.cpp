/*
 * Tests the Windows layer against the real system: resources are written into copies of a probe
 * program, keys are sent to the window of a second probe process, and file types go into the
 * current user's registry. Results are read back by another route where there is one, such as a
 * module loaded for its resources, the probe's record file or reg.exe. The registry is shared by
 * the tests and outlives them, so a test that needs a key to be absent deletes it first.
 */
#include <gtest/gtest.h>
#include "Native/ZarvoWindows.h"
#include "Support/InstanceExportData.h"
#include "Support/ScopedTemporaryFolder.h"

#include <windows.h>

#include <memory>

namespace
{
// Both paths are compiled in as macros, so the build has to define them and have the two probes
// ready before these tests run.
const juce::File program (ZARVO_INSTANCE_PROBE_PATH);
const juce::File keyProbe (ZARVO_KEY_PROBE_PATH);

using ZarvoTest::makeBytes;
using ZarvoTest::toHex;
using ZarvoTest::makeExportDataBuilder;

// A program file opened for its resources only, as the resource functions see a loaded module.
class ResourceModule final
{
public:
    // The data file flags map the file without running its entry point or loading the libraries it
    // depends on, so a program can be examined without being started.
    explicit ResourceModule (const juce::File& file)
        : module (::LoadLibraryExW (file.getFullPathName().toWideCharPointer(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }

    ~ResourceModule()
    {
        if (module != nullptr)
            ::FreeLibrary (module);
    }

    HMODULE get() const noexcept { return module; }

    // True when the resource exists in exactly this language.
    bool hasResource (int id, WORD language) const
    {
        // FindResourceExW takes the type before the name. MAKEINTRESOURCEW passes a number where
        // the function otherwise expects a string.
        return ::FindResourceExW (module, MAKEINTRESOURCEW (ZarvoWindows::dataResourceType), MAKEINTRESOURCEW (id), language)
            != nullptr;
    }

private:
    // Owned by this object and null when loading failed. Copying is ruled out, since two owners
    // would free the same module twice.
    HMODULE module;

    JUCE_DECLARE_NON_COPYABLE (ResourceModule)
};

// Gives the bytes as hex without spaces, or the error message when reading fails, so one string
// comparison covers both outcomes.
juce::String readResourceText (const ZarvoWindows& native, const ResourceModule& module, int id)
{
    juce::MemoryBlock data;
    const auto result = native.readResource (module.get(), id, ZarvoWindows::dataResourceType, data);
    return result.wasOk() ? juce::String::toHexString (data.getData(), (int) data.getSize(), 0) : result.getErrorMessage();
}

// Runs Wine's (or Windows') own reg.exe and returns what it printed.
juce::String runReg (const juce::StringArray& arguments)
{
    juce::StringArray command { "reg.exe" };
    command.addArray (arguments);
    juce::ChildProcess process;
    // Only standard output is captured, so what reg.exe writes to its error stream, as for a key
    // that does not exist, is not in the text.
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    // The output is read to its end before the wait. The other way round, a child that fills the
    // pipe would block and the wait would run into its 20 second limit.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (20000);
    return output.removeCharacters ("\r");
}

// The default value of a key as reg.exe reads it back, or empty when the key does not exist.
juce::String queryDefaultValue (const juce::String& key)
{
    // The /ve switch asks for the default value, printed on a line such as "(Default) REG_SZ
    // zarvo.panel". What follows the type name is the value, so no column positions are needed.
    for (const auto& line : juce::StringArray::fromLines (runReg ({ "query", key, "/ve" })))
        if (line.contains ("REG_SZ"))
            return line.fromFirstOccurrenceOf ("REG_SZ", false, false).trim();

    return {};
}

class ZarvoWindowsTest : public ::testing::Test
{
protected:
    ZarvoTest::ScopedTemporaryFolder temporary;
    ZarvoWindows native;
    const juce::File copy = temporary.getFolder().getChildFile ("instance.exe");
};
} // namespace

TEST_F (ZarvoWindowsTest, AnExportWritesThePanelAndResourceListAsNeutralLanguageDataResourcesOfTheCopy)
{
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();
    const auto panel = makeBytes (4096, 1);
    const auto resources = makeBytes (777, 2);
    juce::File seenTarget;

    const auto result = native.writeInstance (program, copy, makeExportDataBuilder (panel, resources, &seenTarget));
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // The builder receives the file being written, not the source it was copied from.
    EXPECT_EQ (copy, seenTarget);

    {
        // The inner scope unloads the copy before it serves as the source of the second export.
        const ResourceModule module (copy);
        ASSERT_NE (nullptr, module.get());
        EXPECT_EQ (toHex (panel), readResourceText (native, module, ZarvoNative::panelResourceId));
        EXPECT_EQ (toHex (resources), readResourceText (native, module, ZarvoNative::resourceListResourceId));
        // An export fills two of the three resource ids, so the extra one has to stay absent.
        EXPECT_EQ (juce::String ("Windows Native: FindResource() failed"), readResourceText (native, module, ZarvoNative::extraResourceId));
        // 0x0400 combines the neutral primary language with the default sublanguage, 1 << 10.
        // Looking it up exactly shows that the data was not stored under the language of the
        // machine.
        EXPECT_TRUE (module.hasResource (ZarvoNative::panelResourceId, 0x0400));
        EXPECT_TRUE (module.hasResource (ZarvoNative::resourceListResourceId, 0x0400));
    }

    // Exporting again from the instance replaces its data instead of adding to it.
    const auto again = temporary.getFolder().getChildFile ("again.exe");
    // The 777 bytes that were the resource list now become the panel, and three new bytes the
    // list, so a value left from the first export would be noticed.
    ASSERT_TRUE (native.writeInstance (copy, again, makeExportDataBuilder (resources, makeBytes (3, 9))).wasOk());
    // Destroyed before the fixture's temporary folder, which matters because Windows does not
    // delete a file that is still mapped.
    const ResourceModule module (again);
    EXPECT_EQ (toHex (resources), readResourceText (native, module, ZarvoNative::panelResourceId));
    EXPECT_EQ (juce::String ("091623"), readResourceText (native, module, ZarvoNative::resourceListResourceId));
}

TEST_F (ZarvoWindowsTest, TheProgramWithoutEmbeddedDataFindsNoResources)
{
    juce::MemoryBlock data ("kept", 4);

    // The getters look in the running test program, which carries none of these resources. They
    // share one block, and the check below shows that no failed call changed it.
    for (const auto& result : { native.getDefaultPanel (data), native.getDefaultResources (data), native.getExtraResource (data) })
        EXPECT_EQ (juce::String ("Windows Native: FindResource() failed"), result.getErrorMessage());

    EXPECT_EQ (juce::MemoryBlock ("kept", 4), data);
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::currentExecutableFile), ZarvoWindows::getModuleFile());
    // A null module handle is reported with its own message instead of a failed update.
    EXPECT_EQ (juce::String ("Windows Native: UpdateResource, resource HANDLE cast failed"),
               native.writeResource (nullptr, ZarvoNative::panelResourceId, ZarvoWindows::dataResourceType, data).getErrorMessage());
}

TEST_F (ZarvoWindowsTest, AFailedExportReportsWhyAndLeavesTheCopyWithTheSourcesResources)
{
    // The builder reports an error text instead of data, and the export wraps it in its own
    // message. By then the copy exists, so the resource update has to be dropped, which the byte
    // comparison below confirms.
    const auto result = native.writeInstance (program, copy, makeExportDataBuilder ({}, {}, nullptr, "no panel data"));
    EXPECT_EQ (juce::String ("Windows Native: exportMeWithNewResource exportPanel error: \"no panel data\""), result.getErrorMessage());
    juce::MemoryBlock source, copied;
    ASSERT_TRUE (program.loadFileAsData (source));
    ASSERT_TRUE (copy.loadFileAsData (copied));
    EXPECT_EQ (source, copied);

    // The parent folder does not exist, so the export stops at copying the file, before any
    // resource is touched.
    const auto nowhere = temporary.getFolder().getChildFile ("missing\\instance.exe");
    EXPECT_EQ ("Windows Native: exportMeWithNewResource can't copy \"" + program.getFullPathName() + "\" to \""
                   + nowhere.getFullPathName() + "\"",
               native.writeInstance (program, nowhere, makeExportDataBuilder ({}, {})).getErrorMessage());

    // A file that is no program cannot take resources; the data is never built.
    const auto text = temporary.getFolder().getChildFile ("notes.exe");
    ASSERT_TRUE (text.replaceWithText ("program bytes"));
    // Records whether the builder ran. The update has to be opened before the data is asked for,
    // so a target that can't take resources costs no export work.
    bool built = false;
    EXPECT_EQ (juce::String ("Windows Native: exportMeWithNewResource BeginUpdateResource failed"),
               native.writeInstance (text, copy, [&built] (const juce::File&, juce::MemoryBlock&, juce::MemoryBlock&)
                                     {
                                         built = true;
                                         return juce::String();
                                     }).getErrorMessage());
    EXPECT_FALSE (built);
}

TEST (ZarvoWindows, TheChosenExportFileGetsTheSourceExtension)
{
    // The extension is appended, not exchanged: Synth.panel with a .dll source becomes
    // Synth.panel.dll. It is left out when the name already ends with it in either case.
    // juce::File ignores case when it compares paths on Windows, so the .EXE row rules out
    // Synth.EXE.exe rather than a change of case.
    const struct
    {
        const char* chosen;
        const char* source;
        const char* expected;
    } cases[] = {
        { "C:\\out\\Synth", "C:\\Program Files\\Zarvo\\Zarvo.exe", "C:\\out\\Synth.exe" },
        { "C:\\out\\Synth.exe", "C:\\Program Files\\Zarvo\\Zarvo.exe", "C:\\out\\Synth.exe" },
        { "C:\\out\\Synth.EXE", "C:\\Program Files\\Zarvo\\Zarvo.exe", "C:\\out\\Synth.EXE" },
        { "D:\\plugins\\Synth.panel", "C:\\VST\\Talvor.dll", "D:\\plugins\\Synth.panel.dll" },
        { "\\\\server\\share\\Synth", "C:\\VST3\\Talvor.vst3", "\\\\server\\share\\Synth.vst3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::File (c.expected), ZarvoWindows::withSourceExtension (juce::File (c.chosen), juce::File (c.source))) << c.chosen;
}

TEST (ZarvoWindows, KeyCodesBecomeTheVirtualKeysThatTypeThem)
{
    // Virtual keys for letters are the upper-case codes, whichever case the key code has. Passing
    // 'a' on unchanged would send 97, which is VK_NUMPAD1, and 'z' would send VK_F11.
    const std::pair<int, int> cases[] = {
        { 'a', 'A' },
        { 'z', 'Z' },
        { 'A', 'A' },
        { '1', '1' },
        { juce::KeyPress::spaceKey, VK_SPACE },
        { juce::KeyPress::returnKey, VK_RETURN },
        { juce::KeyPress::escapeKey, VK_ESCAPE },
        { juce::KeyPress::tabKey, VK_TAB },
        { juce::KeyPress::backspaceKey, VK_BACK },
        { juce::KeyPress::deleteKey, VK_DELETE },
        { juce::KeyPress::leftKey, VK_LEFT },
        { juce::KeyPress::F1Key, VK_F1 },
        { juce::KeyPress::F12Key, VK_F12 },
        { juce::KeyPress::numberPad5, VK_NUMPAD5 },
    };

    for (const auto& [keyCode, virtualKey] : cases)
        EXPECT_EQ (virtualKey, ZarvoWindows::getVirtualKeyForKeyCode (keyCode)) << keyCode;
}

TEST (ZarvoWindows, KeysReachTheWindowWhoseTitleContainsTheTextWithTheirModifiersAroundThem)
{
    ZarvoTest::ScopedTemporaryFolder temporary;
    const auto record = temporary.getFolder().getChildFile ("keys.txt");
    // A random part makes the title unique, so no other window, such as one from an earlier run,
    // can receive the keys.
    const auto title = "Key Probe " + juce::String::toHexString (juce::Random().nextInt64());
    ZarvoWindows native;

    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { keyProbe.getFullPathName(), "Zarvo " + title + " window", record.getFullPathName() }, 0));

    auto found = native.sendKeyPressEvent (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), title);
    // The probe needs time to open its window, so sending is repeated for about ten seconds. The
    // loop ends at the first success, which keeps the combination from being typed twice.
    for (int attempt = 0; found.failed() && attempt < 100; ++attempt)
    {
        juce::Thread::sleep (100);
        found = native.sendKeyPressEvent (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), title);
    }
    ASSERT_TRUE (found.wasOk()) << found.getErrorMessage();
    ASSERT_TRUE (native.sendKeyPressEvent (juce::KeyPress (juce::KeyPress::F5Key, juce::ModifierKeys::altModifier, 0), title).wasOk());

    // Virtual key codes: 17 is Ctrl, 16 Shift, 65 A, 18 Alt and 116 F5. Modifiers go down before
    // the key and come up after it, Ctrl first both times.
    const juce::StringArray expected { "down 17", "down 16", "down 65", "up 65", "up 17", "up 16",
                                       "down 18", "down 116", "up 116", "up 18" };
    juce::StringArray lines;
    // The probe writes its record in its own time, so the file is read again for up to five
    // seconds until all ten lines are there.
    for (int attempt = 0; lines.size() < expected.size() && attempt < 50; ++attempt)
    {
        juce::Thread::sleep (100);
        lines = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
        lines.removeEmptyStrings();
    }
    EXPECT_EQ (expected, lines);

    EXPECT_EQ ("Can't find target window: " + title + " that no window has",
               native.sendKeyPressEvent (juce::KeyPress ('b'), title + " that no window has").getErrorMessage());
    // Gives a wrongly sent key time to reach the record, since a check made at once could pass too
    // early.
    juce::Thread::sleep (300);
    EXPECT_EQ (expected.size(), juce::StringArray::fromLines (record.loadFileAsString().trimEnd()).size()) << "nothing more was typed";

    probe.kill();
}

TEST (ZarvoWindows, FileTypesAreRegisteredUnderTheUsersClassesWithTheProgramQuoted)
{
    ZarvoTest::ScopedTemporaryFolder temporary;
    // The file is never created: registration only stores its path. The spaces in the path are
    // what makes the quotes in the open command matter.
    const auto programFile = temporary.getFolder().getChildFile ("Program Files\\My Synth\\Zarvo.exe");
    const ZarvoWindows native;

    ASSERT_TRUE (native.registerFileTypes (programFile).wasOk());

    for (const auto& extension : { ".panel", ".panelz", ".bpanel", ".bpanelz" })
    {
        const auto classes = juce::String ("HKEY_CURRENT_USER\\Software\\Classes\\");
        // Windows follows the default value of the extension key to this type key, which holds the
        // description, the open command and the icon.
        const auto type = juce::String ("zarvo") + extension;
        EXPECT_EQ (type, queryDefaultValue (classes + extension));
        EXPECT_EQ (juce::String ("Zarvo panel file (") + extension + ")", queryDefaultValue (classes + type));
        // Without the quotes the command would break at the first space of the path, and a
        // document path with spaces would arrive as several arguments.
        EXPECT_EQ ("\"" + programFile.getFullPathName() + "\" \"%1\"", queryDefaultValue (classes + type + "\\shell\\open\\command"));
        // A negative icon number is a resource id, so -1 means the icon with id 1 and not a
        // position in the list of icons.
        EXPECT_EQ (programFile.getFullPathName() + ",-1", queryDefaultValue (classes + type + "\\DefaultIcon"));
    }
}

TEST (ZarvoWindows, OutsideTheStandaloneProgramRegistrationWritesNothingAndSaysSo)
{
    const juce::String key ("HKEY_CURRENT_USER\\Software\\Classes\\zarvo.panelz");
    // The registration test leaves this key behind, so it is removed first. Otherwise its presence
    // would say nothing about the call below.
    juce::WindowsRegistry::deleteKey (key);
    ASSERT_FALSE (juce::WindowsRegistry::keyExists (key));

    ZarvoWindows native;
    EXPECT_EQ (ZarvoNative::getPluginRegistrationFailure(), native.registerFileHandler().getErrorMessage());
    EXPECT_FALSE (juce::WindowsRegistry::keyExists (key));
    EXPECT_EQ (juce::String(), queryDefaultValue (key));
}
