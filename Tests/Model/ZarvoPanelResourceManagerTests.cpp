/*
 * Puts a panel's resource store through its work on real files in a temporary folder: adding,
 * typing, moving to another UID folder, exporting, importing, restoring and removing.
 * ResourcePanel plays the panel's part: overwrite, deleteOldFolder and agreeToLicence are set
 * before a call to choose its answers, while changes, questions, warnings and licences are read
 * afterwards. setUid has to come before files are stored, since it makes the folder they are
 * copied to. Results are checked on disk as well as in the list and its tree.
 */
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Support/LogCapture.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedReadOnlyFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ResourcePanel;
using ZarvoTest::ScopedTemporaryFolder;
using ZarvoTest::bytesOf;
using ZarvoTest::writePng;
using ZarvoTest::writeText;
using ZarvoTest::writeWav;

class ZarvoPanelResourceManagerTest : public ::testing::Test
{
protected:
    ZarvoTest::LogCapture capture;
    ScopedTemporaryFolder folder;
    juce::File sources = folder.getFolder().getChildFile ("sources");
};
} // namespace

TEST_F (ZarvoPanelResourceManagerTest, AddedFilesAreCopiedIntoTheUidFolderAndFoundByName)
{
    ResourcePanel panel (folder.getFolder());
    panel.setUid ("abc");
    const auto folderOfUid = panel.dataFolder.getChildFile ("abc");
    ASSERT_TRUE (folderOfUid.isDirectory()) << "a new, empty folder on first use";

    const auto knob = writePng (sources.getChildFile ("knob.png"));
    ASSERT_TRUE (panel.resources.addResource (knob, {}).wasOk());
    // A second add under the same name is refused while overwrite is off. It also has to leave no
    // trace: the change count further down is still 1 after this call.
    EXPECT_EQ (panel.resources.addResource (knob, {}).getErrorMessage(), "This resource already exists");

    auto* resource = panel.resources.getResource ("knob");
    ASSERT_NE (resource, nullptr);
    EXPECT_EQ (resource, panel.resources.getResource ((int) 0));
    EXPECT_EQ (panel.resources.getResource ((int) 1), nullptr);
    EXPECT_EQ (bytesOf (folderOfUid.getChildFile ("knob.png")), bytesOf (knob));
    EXPECT_EQ (resource->getType(), ResourceImage);
    EXPECT_EQ (panel.resources.getResourceAsImage ("knob").getWidth(), 4);
    EXPECT_FALSE (panel.resources.getResourceAsImage ("missing").isValid());
    EXPECT_TRUE (resource->asData().isEmpty()) << "only Data resources hold their bytes";

    const auto& tree = resource->getTree();
    // A ValueTree keeps its properties in the order they were first set, and saved XML shows that
    // order. The count is checked first because the loop would not notice an extra property at the
    // end.
    const juce::Identifier order[] = { Ids::resourceHash, Ids::resourceLoadedTime, Ids::resourceSize, Ids::resourceFile,
                                       Ids::resourceSourceFile, Ids::resourceName, Ids::resourceType };
    ASSERT_EQ (tree.getNumProperties(), (int) std::size (order));
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (tree.getPropertyName (i), order[i]);

    // The hash adds the modification time in milliseconds to the hash of the copy's full path, so
    // it depends on where the copy lies and when it was written, not on its bytes. The sum is
    // unsigned, where running over wraps round; signed overflow would be undefined.
    const auto expectedHash = (juce::int64) ((juce::uint64) folderOfUid.getChildFile ("knob.png").getFullPathName().hashCode64()
                                             + (juce::uint64) folderOfUid.getChildFile ("knob.png").getLastModificationTime().toMilliseconds());
    EXPECT_EQ (resource->getHashCode(), expectedHash);
    EXPECT_EQ (tree[Ids::resourceType].toString(), "Image");
    EXPECT_EQ ((juce::int64) tree[Ids::resourceSize], (juce::int64) bytesOf (knob).getSize());
    EXPECT_EQ (panel.resources.getTree().getNumChildren(), 1);
    EXPECT_EQ (panel.changes, 1);

    panel.overwrite = true;
    EXPECT_TRUE (panel.resources.addResource (knob, {}).wasOk()) << "the setting allows a second of the name";
    EXPECT_EQ (panel.resources.getNumResources(), 2);
}

TEST_F (ZarvoPanelResourceManagerTest, TheTypeOfAFileFollowsItsContentThenItsExtension)
{
    ResourcePanel panel (folder.getFolder());

    // PNG bytes in picture.dat make an image, while font.TTF holds plain words and is still a
    // font, by an extension matched without regard to case. broken.xml has the extension but no
    // element, so it falls to Data rather than Text; the lone "<" in readme.txt does not make it
    // XML.
    const std::pair<juce::File, ZarvoPanelResourceType> cases[] = {
        { writePng (sources.getChildFile ("picture.dat")), ResourceImage },
        { writeWav (sources.getChildFile ("beep.wav")), ResourceAudio },
        { writeText (sources.getChildFile ("font.TTF"), "not really a font"), ResourceFont },
        { writeText (sources.getChildFile ("list.xml"), "<list a=\"1\"/>"), ResourceXml },
        { writeText (sources.getChildFile ("broken.xml"), "plain words, no element"), ResourceData },
        { writeText (sources.getChildFile ("readme.txt"), "hello <"), ResourceText },
        { writeText (sources.getChildFile ("blob.bin"), "\x01\x02"), ResourceData },
    };

    for (const auto& [file, type] : cases)
        EXPECT_EQ (panel.resources.getResourceType (file), type) << file.getFileName();
}

TEST_F (ZarvoPanelResourceManagerTest, ANewUidCarriesTheFilesOverBeforeTheOldFolderGoes)
{
    ResourcePanel panel (folder.getFolder());
    panel.setUid ("empty");
    panel.setUid ("first");
    EXPECT_FALSE (panel.dataFolder.getChildFile ("empty").exists()) << "an empty old folder goes without a question";
    EXPECT_EQ (panel.questions, 0);

    const auto knob = writePng (sources.getChildFile ("knob.png"));
    ASSERT_TRUE (panel.resources.addResource (knob, {}).wasOk());

    // deleteOldFolder is the answer given when the panel is asked whether the old folder may go.
    // The folder first holds knob.png by now, so this change does ask, and the count goes from 0
    // to 1. The files are carried over to second even though the answer is no.
    panel.deleteOldFolder = false;
    panel.setUid ("second");
    EXPECT_EQ (panel.questions, 1);
    EXPECT_TRUE (panel.dataFolder.getChildFile ("first/knob.png").existsAsFile()) << "\"No\" keeps the old folder";
    EXPECT_EQ (bytesOf (panel.dataFolder.getChildFile ("second/knob.png")), bytesOf (knob));
    ASSERT_NE (panel.resources.getResource ("knob"), nullptr);
    EXPECT_EQ (panel.resources.getResource ("knob")->getFile(), panel.dataFolder.getChildFile ("second/knob.png"));

    panel.deleteOldFolder = true;
    panel.setUid ("third");
    EXPECT_FALSE (panel.dataFolder.getChildFile ("second").exists());
    EXPECT_TRUE (panel.dataFolder.getChildFile ("third/knob.png").existsAsFile());

    // A folder that cannot be made leaves the old one and its files in place.
    {
        ZarvoTest::ScopedReadOnlyFolder readOnly (panel.dataFolder);
        // GTEST_SKIP leaves the test function at once. Where the folder stays writable, setUid
        // would succeed and the checks below would fail without anything being wrong.
        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "this file system ignores read-only folders";

        panel.setUid ("fourth");
    }

    // After the failure the manager has no directory at all, shown as an empty juce::File, rather
    // than going back to third. Adding knob again then fails at the copy, so the error is about
    // copying and not about a duplicate.
    EXPECT_EQ (panel.resources.getResourceDirectory(), juce::File());
    EXPECT_TRUE (capture.getTexts (LogError).contains ("ZarvoResourceManager::ctor failed to create resources directory"));
    EXPECT_TRUE (panel.dataFolder.getChildFile ("third/knob.png").existsAsFile());
    EXPECT_TRUE (panel.resources.addResource (knob, {}).getErrorMessage().startsWith ("Can't copy resource to resources directory:"));
}

TEST_F (ZarvoPanelResourceManagerTest, AnExportListImportsByteForByteOnceAndAsksForItsLicence)
{
    ResourcePanel source (folder.getFolder().getChildFile ("a"));
    source.setUid ("source");
    const auto knob = writePng (sources.getChildFile ("knob.png"));
    const auto data = writeText (sources.getChildFile ("table.bin"), juce::String::repeatedString ("\x01\x7f", 500));
    ASSERT_TRUE (source.resources.addResource (knob, {}).wasOk());
    ASSERT_TRUE (source.resources.addResource (data, "table").wasOk());

    auto exportList = source.resources.createExportList();
    ASSERT_EQ (exportList.getNumChildren(), 2);
    EXPECT_EQ (exportList.getChild (0).getPropertyName (exportList.getChild (0).getNumProperties() - 1), Ids::resourceData);
    EXPECT_EQ (exportList.getChild (1)[Ids::resourceType].toString(), "Data");

    // Besides resources, a list may hold a snapshot and a licence. The licence is appended last,
    // so both resources are already imported when the question is asked; the refusing panel at the
    // end depends on that order.
    juce::ValueTree snapshot (Ids::resourcePanelSnapshot);
    snapshot.setProperty (Ids::resourceData, "3.ABC", nullptr);
    exportList.appendChild (snapshot, nullptr);
    juce::ValueTree licence (Ids::resourceLicense);
    licence.setProperty (Ids::resourceData, "Be nice", nullptr);
    exportList.appendChild (licence, nullptr);

    ResourcePanel target (folder.getFolder().getChildFile ("b"));
    target.overwrite = true;
    target.setUid ("target");
    ASSERT_TRUE (target.resources.restoreResources (exportList).wasOk());
    // Importing the same list again adds no entries even with overwrite on: the count stays at 2,
    // where a repeated addResource in the first test raised it from 1 to 2. The licence is asked
    // for again all the same.
    ASSERT_TRUE (target.resources.restoreResources (exportList).wasOk());
    EXPECT_EQ (target.resources.getNumResources(), 2) << "the second import writes nothing";
    EXPECT_EQ (bytesOf (target.dataFolder.getChildFile ("target/knob.png")), bytesOf (knob));
    EXPECT_EQ (bytesOf (target.dataFolder.getChildFile ("target/table.bin")), bytesOf (data));
    EXPECT_EQ (target.resources.getResource ("table")->asData(), bytesOf (data));
    EXPECT_EQ (target.licences, juce::StringArray ({ "Be nice", "Be nice" }));
    EXPECT_EQ (target.dataFolder.getChildFile ("target").getNumberOfChildFiles (juce::File::findFiles), 2) << "no snapshot file";

    ResourcePanel refusing (folder.getFolder().getChildFile ("c"));
    refusing.agreeToLicence = false;
    refusing.setUid ("refusing");
    EXPECT_EQ (refusing.resources.restoreResources (exportList).getErrorMessage(), "User did not agree to embedded license");
    EXPECT_EQ (refusing.resources.getNumResources(), 2) << "resources before the licence stay";
}

TEST_F (ZarvoPanelResourceManagerTest, ImportEntriesNeverLeaveTheFolderAndBadDataFails)
{
    ResourcePanel panel (folder.getFolder());
    panel.setUid ("uid");
    const auto entry = [] (const juce::String& name, const juce::String& file, const juce::String& data)
    {
        juce::ValueTree tree (Ids::resource);
        tree.setProperty (Ids::resourceName, name, nullptr);
        tree.setProperty (Ids::resourceFile, file, nullptr);
        tree.setProperty (Ids::resourceData, data, nullptr);
        return tree;
    };

    // MemoryBlock has its own form of base64, with the byte count and a dot before the characters.
    // Text without a dot cannot be decoded, which is what the bad entries below use.
    const auto encoded = juce::MemoryBlock ("abc", 3).toBase64Encoding();
    // Just the last part of the path is kept, so "../../escaped.txt" ends as escaped.txt in the
    // UID folder. Backslashes count as separators too, even on systems where a file name may
    // contain them.
    ASSERT_TRUE (panel.resources.importResource (entry ("up", "../../escaped.txt", encoded)).wasOk());
    EXPECT_TRUE (panel.dataFolder.getChildFile ("uid/escaped.txt").existsAsFile());
    EXPECT_FALSE (folder.getFolder().getChildFile ("escaped.txt").exists());
    ASSERT_TRUE (panel.resources.importResource (entry ("windows", "..\\..\\win.txt", encoded)).wasOk());
    EXPECT_TRUE (panel.dataFolder.getChildFile ("uid/win.txt").existsAsFile());

    EXPECT_EQ (panel.resources.importResource (entry ("dots", "..", encoded)).getErrorMessage(),
               "ImportResource resource: dots failed, its file name is not usable");
    EXPECT_EQ (panel.resources.importResource (entry ("bad", "bad.bin", "no dot here")).getErrorMessage(),
               "ImportResource resource: bad failed to decode base64 encoded data");
    EXPECT_EQ (panel.resources.importResource (entry ("up", "other.txt", encoded)).getErrorMessage(),
               "ImportResource resource: upfailed, a resource with this name already exists");

    juce::ValueTree list (Ids::resourceExportList);
    // The bad entry stands first, so finding good shows that the loop went on after a failure.
    // importResource hands its error to the caller without a warning; restoreResources turns it
    // into a warning and succeeds, which is why warnings holds exactly one text.
    list.appendChild (entry ("bad", "bad.bin", "nodot"), nullptr);
    list.appendChild (entry ("good", "good.bin", encoded), nullptr);
    EXPECT_TRUE (panel.resources.restoreResources (list).wasOk());
    EXPECT_EQ (panel.warnings, juce::StringArray ("ImportResource resource: bad failed to decode base64 encoded data"));
    EXPECT_NE (panel.resources.getResource ("good"), nullptr) << "the other entries are imported";

    {
        ZarvoTest::ScopedReadOnlyFolder readOnly (panel.dataFolder.getChildFile ("uid"));
        if (readOnly.isReadOnly())
        {
            EXPECT_EQ (panel.resources.importResource (entry ("locked", "locked.bin", encoded)).getErrorMessage(),
                       "ImportResource can't replace file contents with new data, resource: "
                           + panel.dataFolder.getChildFile ("uid/locked.bin").getFullPathName());
        }
    }
}

TEST_F (ZarvoPanelResourceManagerTest, SavedSourceFilesResolveOnlyInsideThePanelResourcesFolder)
{
    ResourcePanel panel (folder.getFolder());
    panel.setUid ("uid");
    writePng (panel.getResourcesDirectory().getChildFile ("inside.png"));
    const auto outside = writePng (folder.getFolder().getChildFile ("outside.png"));

    juce::ValueTree saved (Ids::panelResources);
    // One path lies inside the resources folder, one climbs out of it and one is absolute. The
    // absolute one names a file that exists, so it is refused for its place and not because it is
    // missing.
    for (const auto& [name, path] : { std::pair<const char*, juce::String> { "inside", "inside.png" },
                                      { "up", "../outside.png" }, { "absolute", outside.getFullPathName() } })
    {
        juce::ValueTree resource (Ids::resource);
        resource.setProperty (Ids::resourceName, name, nullptr);
        resource.setProperty (Ids::resourceSourceFile, path, nullptr);
        saved.appendChild (resource, nullptr);
    }

    panel.resources.restoreFromSourceFiles (saved);
    EXPECT_EQ (panel.resources.getNumResources(), 1);
    ASSERT_NE (panel.resources.getResource ("inside"), nullptr);
    EXPECT_EQ (panel.resources.getResource ("inside")->getTree()[Ids::resourceSourceFile].toString(), "inside.png");
    EXPECT_EQ (capture.getTexts (LogWarn).size(), 2);
    // The result is 3, the number of entries in the saved list, although just one of them resolves
    // to a file.
    EXPECT_EQ (panel.resources.restoreState (saved), 3);
}

TEST_F (ZarvoPanelResourceManagerTest, RemovingDeletesTheFileAndReportsBadIndices)
{
    ResourcePanel panel (folder.getFolder());
    panel.setUid ("uid");
    ASSERT_TRUE (panel.resources.addResource (writePng (sources.getChildFile ("knob.png")), {}).wasOk());

    EXPECT_EQ (panel.resources.removeResource (3).getErrorMessage(), "Unable to remove result with index:3");
    ASSERT_TRUE (panel.resources.removeResource (panel.resources.getResource ("knob")).wasOk());
    EXPECT_FALSE (panel.dataFolder.getChildFile ("uid/knob.png").exists());
    // File, tree and lookup have to change together; an entry left behind in one of them would
    // refer to a file that is gone.
    EXPECT_EQ (panel.resources.getTree().getNumChildren(), 0);
    EXPECT_EQ (panel.resources.getResource ("knob"), nullptr);
}
