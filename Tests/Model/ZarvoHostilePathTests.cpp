/*
 * Feeds names that Windows treats specially to the places where a panel's text becomes a path, and
 * checks what then appears on disk. One table of texts drives two passes over the same panel:
 * first as the file name of an imported resource, then as the panelUID that names its folder. A
 * second test saves a Lua method group under such names. Both work in temporary folders and
 * compare a sorted listing of real files with the expected one, so a stray file there fails them
 * just as a missing one does.
 */
#include "Foundation/ZarvoIDs.h"
#include "Support/HeadlessManager.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The two results of a row are independent: "knob.png." is imported as "knob.png" and may also
// name a folder, while "D:evil.png" is imported as "Devil.png", with the colon dropped, yet names
// no folder.
struct HostilePath
{
    const char* text;
    // The file an export entry naming this file lands as, inside the panel's folder; null when
    // the entry is refused.
    const char* importedAs;
    // Whether a panelUID of this text gets a folder (named by it) inside the data folder.
    bool namesAFolder;
};

// Texts from panel files that name places on Windows: drive letters, backslashes, UNC paths,
// device names, and names that Windows changes by dropping the dots and spaces at their end.
const HostilePath hostilePaths[] = {
    { "C:\\Windows\\win.ini", "win.ini", false },
    { "C:", "C", false },
    { "D:evil.png", "Devil.png", false },
    { "C:/Users/Public/evil1.png", "evil1.png", false },
    { "..\\..\\evil2.png", "evil2.png", false },
    { "\\\\server\\share\\evil3.png", "evil3.png", false },
    { "\\\\?\\C:\\evil4.png", "evil4.png", false },
    { "\\\\.\\pipe\\evil", "evil", false },
    { "\\\\.\\COM1", nullptr, false },
    { "CON", nullptr, false },
    { "con", nullptr, false },
    { "NUL", nullptr, false },
    { "nul.png", nullptr, false },
    { "AUX.tar.gz", nullptr, false },
    { "PRN", nullptr, false },
    { "COM1", nullptr, false },
    { "com9.txt", nullptr, false },
    { "LPT1", nullptr, false },
    { "CON .png", nullptr, false },
    { "CON.", nullptr, false },
    { "CONIN$", nullptr, false },
    { "..", nullptr, false },
    { "...", nullptr, false },
    { ". .", nullptr, false },
    { "tab\tname", nullptr, false },
    { "knob.png.", "knob.png", true },
    { "pad.png  ", "pad.png", true },
    { "8.+rekQXK1y5.", "8.+rekQXK1y5", true },
    { "CONSOLE.png", "CONSOLE.png", true },
    { "COM10", "COM10", true },
    { "LPT", "LPT", true },
    { "a.CON", "a.CON", true },
};

juce::ValueTree exportEntry (const juce::String& name, const juce::String& file, const juce::MemoryBlock& bytes)
{
    juce::ValueTree entry (Ids::resource);
    entry.setProperty (Ids::resourceName, name, nullptr);
    entry.setProperty (Ids::resourceFile, file, nullptr);
    // This is JUCE's own Base64 form, which carries the length in front, so standard Base64 text
    // would not be equivalent.
    entry.setProperty (Ids::resourceData, bytes.toBase64Encoding(), nullptr);
    return entry;
}

// Every file below the folder, relative to it, one a line.
juce::String filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    // The search goes into subfolders but takes files alone, so an empty folder leaves no trace in
    // the result.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));

    // Directory order depends on the file system; the case-sensitive sort makes two listings
    // comparable as text, and expected lists must be sorted the same way.
    names.sort (false);
    return names.joinIntoString ("\n");
}
} // namespace

TEST (ZarvoHostilePaths, APanelUidNamesAFolderAndAnExportEntryAFileOnlyInsideThePanelsDataFolder)
{
    const ScopedTemporaryFolder home;
    // The data folder has to be redirected before the manager exists. Locals are destroyed in
    // reverse, so the manager goes first and the temporary folder last.
    const ScopedUserDataFolder userData { home.getFolder() };
    HeadlessManager manager;
    const auto dataFolder = manager->getPanelDataDirectory();
    auto* panel = manager->addPanel (PanelTreeBuilder ("Hostile").property (Ids::panelUID, "hostile1").tree, true);
    auto& resources = panel->getResourceManager();
    const auto panelFolder = resources.getResourceDirectory();
    ASSERT_EQ (dataFolder.getChildFile ("hostile1"), panelFolder);

    // Other panels' folders and the settings may share the data folder.
    juce::StringArray expectedFiles;
    expectedFiles.addLines (filesBelow (dataFolder));
    expectedFiles.removeEmptyStrings();
    int index = 0;
    for (const auto& hostile : hostilePaths)
    {
        const juce::String text (hostile.text);
        const auto name = "entry" + juce::String (index++);
        // The content is the entry's own name, "entry0", "entry1" and so on, so a file left by
        // another row could not pass for this one.
        const juce::MemoryBlock bytes (name.toRawUTF8(), name.getNumBytesAsUTF8());
        const auto imported = resources.importResource (exportEntry (name, text, bytes));

        if (hostile.importedAs == nullptr)
        {
            EXPECT_EQ ("ImportResource resource: " + name + " failed, its file name is not usable", imported.getErrorMessage()) << text;
        }
        else
        {
            ASSERT_TRUE (imported.wasOk()) << text << ": " << imported.getErrorMessage();
            auto* resource = resources.getResource (name);
            ASSERT_NE (nullptr, resource) << text;
            EXPECT_EQ (panelFolder.getChildFile (hostile.importedAs), resource->getFile()) << text;
            juce::MemoryBlock written;
            EXPECT_TRUE (resource->getFile().loadFileAsData (written)) << text;
            EXPECT_EQ (bytes, written) << text;
            // The listing names a file once, so the expected list must not repeat one that was
            // there before or that two rows share.
            expectedFiles.addIfNotAlreadyThere (juce::String ("hostile1") + juce::File::getSeparatorString() + hostile.importedAs);
        }
    }

    expectedFiles.sort (false);
    EXPECT_EQ (expectedFiles.joinIntoString ("\n"), filesBelow (dataFolder)) << "nothing lands outside the panel's folder";

    for (const auto& hostile : hostilePaths)
    {
        const juce::String text (hostile.text);
        // Runs after the listings were compared, so whatever a new panelUID does on disk cannot
        // disturb them. The expected folder takes the text as given, dots and spaces at its end
        // included; a refusal shows as an empty juce::File.
        panel->setProperty (Ids::panelUID, text, false);
        EXPECT_EQ (hostile.namesAFolder ? dataFolder.getChildFile (text) : juce::File(), panel->getResourceStorageDirectory()) << text;
    }
}

TEST (ZarvoHostilePaths, MethodAndGroupNamesBecomeFileNamesInsideTheFolderThatWindowsKeepsAsGiven)
{
    const ScopedTemporaryFolder home, folder;
    const ScopedUserDataFolder userData { home.getFolder() };
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder ("Hostile").tree, true);

    // Resource import keeps the last part of a path, but here the separators are dropped and the
    // parts joined: "C:\Windows\evil2" becomes "CWindowsevil2". Reserved names get an underscore
    // in front, as does the group name "AUX" below, and ".lua" is added even to a name that has
    // it, so "COM1.lua" ends as "_COM1.lua.lua".
    const struct
    {
        const char* methodName;
        const char* fileName;
    } cases[] = {
        { "CON", "_CON.lua" },
        { "nul", "_nul.lua" },
        { "COM1.lua", "_COM1.lua.lua" },
        { "..\\..\\evil", "evil.lua" },
        { "C:\\Windows\\evil2", "CWindowsevil2.lua" },
        { "\\\\server\\share\\evil3", "servershareevil3.lua" },
        { "trailing. ", "trailing.lua" },
        { "CONSOLE", "CONSOLE.lua" },
    };

    juce::ValueTree group (Ids::luaMethodGroup);
    group.setProperty (Ids::name, "AUX", nullptr);
    juce::StringArray expected;
    for (const auto& c : cases)
    {
        juce::ValueTree method (Ids::luaMethod);
        method.setProperty (Ids::luaMethodName, c.methodName, nullptr);
        method.setProperty (Ids::luaMethodCode, "return 1", nullptr);
        group.appendChild (method, nullptr);
        expected.add (juce::String ("_AUX") + juce::File::getSeparatorString() + c.fileName);
    }

    const auto saved = panel->getFileOperations().saveLuaMethodGroup (folder.getFolder(), group);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    expected.sort (false);
    EXPECT_EQ (expected.joinIntoString ("\n"), filesBelow (folder.getFolder()));

    for (const auto& c : cases)
        EXPECT_EQ (juce::String ("return 1"), folder.getFolder().getChildFile ("_AUX").getChildFile (c.fileName).loadFileAsString()) << c.methodName;
}
