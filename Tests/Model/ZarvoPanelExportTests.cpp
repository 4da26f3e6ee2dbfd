/*
 * Turns panel trees into export files and standalone programs, then starts those programs and
 * compares what they print. The tree is copied and stripped, optionally restricted, and written
 * either to a file or into two memory blocks, which are joined with a probe program to form an
 * instance. That instance runs as a child process, unpacks its resources into a settings folder
 * and leaves a marker file there. Later runs depend on this marker and on the files in place, so
 * the order of runs, deletions and new exports inside a test matters.
 */
#include "Model/ZarvoEmbeddedInstance.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelExport.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Support/HeadlessManager.h"
#include "Support/LogCapture.h"
#include "Support/PlatformNative.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ScopedTemporaryFolder;

// Stands in for a panel as the owner of a resource manager, so resources can be added and listed
// without a manager or a full panel. It supplies the folders, the audio formats and the dialog
// answers.
class ExportPanel final : public ZarvoPanelResourceManager::Owner
{
public:
    explicit ExportPanel (const juce::File& storage) : storageFolder (storage)
    {
        formats.registerBasicFormats();
        ZarvoUserInterface::Dialogs answers;
        // Canned answers let questions pass without anyone at the screen: OK is taken as pressed,
        // and a text request is accepted with an empty text.
        answers.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&) { return true; };
        answers.askForText = [] (const ZarvoUserInterface::TextInputRequest&) { return ZarvoUserInterface::TextInputAnswer { {}, true }; };
        answers.showMessage = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&) {};
        userInterface.setDialogs (answers);
        resources.updateResourceDirectory();
    }

    juce::File getResourceStorageDirectory() const override    { return storageFolder; }
    juce::File getResourcesDirectory() const override          { return storageFolder.getSiblingFile ("resources"); }
    bool getOverwriteResources() const override                { return true; }
    bool getShowDialogs() const override                       { return false; }
    juce::AudioFormatManager& getAudioFormatManager() override { return formats; }
    void resourcesChanged() override                           {}
    const ZarvoUserInterface::Dialogs& getDialogs() const override  { return userInterface.getDialogs(); }

    ZarvoUserInterface userInterface;
    juce::File storageFolder;
    juce::AudioFormatManager formats;
    // Declared last because it is handed this object: the dialogs, the folder and the formats are
    // then built before it and destroyed after it.
    ZarvoPanelResourceManager resources { *this };
};

// Builds a panel carrying the things an export has to drop or change: three device names, a custom
// data child and an editor in edit mode.
juce::ValueTree makePanel()
{
    juce::ValueTree panel (Ids::panel);
    panel.setProperty (Ids::name, "ExportedSynth", nullptr);
    panel.setProperty (Ids::panelUID, "exp123", nullptr);
    panel.setProperty (Ids::panelMidiOutputDevice, "Out", nullptr);
    panel.setProperty (Ids::panelMidiInputDevice, "In", nullptr);
    panel.setProperty (Ids::panelMidiControllerDevice, "Ctrl", nullptr);
    panel.appendChild (juce::ValueTree (Ids::panelCustomData), nullptr);

    juce::ValueTree editor (Ids::uiPanelEditor);
    editor.setProperty (Ids::uiPanelMenuBarHideOnExport, true, nullptr);
    // Starts as true so the tests can tell the two steps apart: preparing the copy keeps edit
    // mode, and restricting it turns edit mode off.
    editor.setProperty (Ids::uiPanelEditMode, true, nullptr);
    panel.appendChild (editor, nullptr);

    juce::ValueTree modulator (Ids::modulator);
    modulator.setProperty (Ids::name, "cutoff", nullptr);
    panel.appendChild (modulator, nullptr);
    return panel;
}

// Adds a method whose code lives in a file, marked by source 1 and a path. A ValueTree is a handle
// to shared data, so the parent passed by value is still the caller's tree, and the returned
// handle can be used to alter the method.
juce::ValueTree addMethod (juce::ValueTree parent, const juce::String& name, const juce::String& path)
{
    juce::ValueTree method (Ids::luaMethod);
    method.setProperty (Ids::luaMethodName, name, nullptr);
    method.setProperty (Ids::luaMethodSource, 1, nullptr);
    method.setProperty (Ids::luaMethodSourcePath, path, nullptr);
    parent.appendChild (method, nullptr);
    return method;
}

// A file that can't be read gives an empty block, which then differs from the contents of a source
// file that isn't empty.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Runs a program with one argument and returns its standard output as lines. A failed start or a
// program that doesn't end in time is recorded as a test failure, but the caller goes on with
// whatever was printed.
juce::StringArray runInstance (const juce::File& program, const juce::String& argument)
{
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (juce::StringArray { program.getFullPathName(), argument }, juce::ChildProcess::wantStdOut));
    // Reading comes before waiting: a child that fills the output pipe would otherwise block and
    // never finish.
    const auto output = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (10000));
    // Trimming drops the last line break, which would otherwise add an empty line and a stray bar
    // to the joined texts compared below.
    return juce::StringArray::fromLines (output.trim());
}

// Passes the folder's path as the argument. The literal "--manager" picks the other overload,
// since turning it into a File would take two conversions.
juce::StringArray runInstance (const juce::File& program, const juce::File& settingsFolder)
{
    return runInstance (program, settingsFolder.getFullPathName());
}
} // namespace

TEST (ZarvoPanelExport, TheExportCopyDropsDevicesAndScriptDataAndBringsMethodFilesIn)
{
    auto panel = makePanel();
    auto methods = panel.getOrCreateChildWithName (Ids::luaManager, nullptr).getOrCreateChildWithName (Ids::luaManagerMethods, nullptr);
    juce::ValueTree group (Ids::luaMethodGroup);
    group.setProperty (Ids::name, "group", nullptr);
    methods.appendChild (group, nullptr);
    addMethod (group, "init", "group/init.lua");
    addMethod (methods, "absolute", "/elsewhere/secret.lua");
    // A method with an empty name is not read and keeps its path, as checked at the end of the
    // method checks below.
    addMethod (methods, "unnamed", "unnamed.lua").setProperty (Ids::luaMethodName, "", nullptr);
    // Taken once the tree is complete, so any later difference comes from the export.
    const auto before = panel.createCopy();

    juce::StringArray read;
    // The reader notes the paths in the order they are asked for and makes up code from the name,
    // so "init" has to end up with "code of init" in the copy.
    auto copy = ZarvoPanelExport::prepareTreeForExport (panel, [&read] (const juce::ValueTree& method)
    {
        read.add (method[Ids::luaMethodSourcePath].toString());
        return "code of " + method[Ids::luaMethodName].toString();
    });
    EXPECT_TRUE (panel.isEquivalentTo (before)) << "the live tree is never changed";
    for (const auto& device : { Ids::panelMidiOutputDevice, Ids::panelMidiInputDevice, Ids::panelMidiControllerDevice })
        EXPECT_FALSE (copy.hasProperty (device));

    EXPECT_FALSE (copy.getChildWithName (Ids::panelCustomData).isValid());
    EXPECT_FALSE ((bool) copy.getChildWithName (Ids::uiPanelEditor)[Ids::uiPanelMenuBarVisible]);
    EXPECT_TRUE ((bool) copy.getChildWithName (Ids::uiPanelEditor)[Ids::uiPanelEditMode]);
    EXPECT_FALSE (copy.hasProperty (Ids::restricted));

    // Every named file method, at any depth, gets its code through the panel's reader.
    EXPECT_EQ (read.joinIntoString ("|"), "group/init.lua|/elsewhere/secret.lua");
    const auto exportedMethods = copy.getChildWithName (Ids::luaManager).getChildWithName (Ids::luaManagerMethods);
    // The group is child 0 and holds "init"; "absolute" is child 1 and "unnamed" child 2. Once the
    // code is in the tree, source goes from 1 to 0 and the path disappears, so the exported method
    // no longer depends on a file.
    for (const auto& method : { exportedMethods.getChild (0).getChild (0), exportedMethods.getChild (1) })
    {
        EXPECT_EQ (method[Ids::luaMethodCode].toString(), "code of " + method[Ids::luaMethodName].toString());
        EXPECT_EQ ((int) method[Ids::luaMethodSource], 0);
        EXPECT_FALSE (method.hasProperty (Ids::luaMethodSourcePath));
    }
    EXPECT_TRUE (exportedMethods.getChild (2).hasProperty (Ids::luaMethodSourcePath));

    // Works on the given tree in place, which is why it gets the copy. The value 2 it stores is
    // also what the exported program reports as its mode.
    ZarvoPanelExport::makeRestricted (copy);
    EXPECT_EQ (copy[Ids::restricted], juce::var (2));
    EXPECT_FALSE ((bool) copy.getChildWithName (Ids::uiPanelEditor)[Ids::uiPanelEditMode]);
}

TEST (ZarvoPanelExport, TheCompressedExportReadsBackWithItsResourceListLast)
{
    ScopedTemporaryFolder folder;
    juce::Image picture (juce::Image::ARGB, 400, 400, true);
    auto snapshot = ZarvoPanelExport::createSnapshotEntry (picture);
    juce::MemoryBlock png;
    // The picture is kept as base64 text, while the size property counts the decoded bytes and not
    // the characters.
    ASSERT_TRUE (png.fromBase64Encoding (snapshot[Ids::resourceData].toString()));
    EXPECT_EQ ((int) snapshot[Ids::resourceSize], (int) png.getSize());
    // The PNG signature begins with a byte that isn't a letter, so the name is found in characters
    // 1 to 3.
    EXPECT_EQ (png.toString().substring (1, 4), "PNG");

    juce::ValueTree list (Ids::resourceExportList);
    list.appendChild (snapshot, nullptr);
    const auto destination = folder.getFolder().getChildFile ("out.bpanelz");
    // Without memory blocks the result goes to the file. An empty text means success, and any
    // other text is the error.
    EXPECT_EQ (ZarvoPanelExport::writeExport (makePanel(), list, destination, nullptr, nullptr), "");

    juce::ValueTree opened;
    ASSERT_TRUE (ZarvoPanelFile::open (destination, opened).wasOk());
    // The list is added behind the panel's own children, so a reader finds it by position, as the
    // last child.
    EXPECT_TRUE (opened.getChild (opened.getNumChildren() - 1).isEquivalentTo (list));

    // With neither a file nor memory blocks there is nowhere to write, and this comes back as an
    // error text.
    EXPECT_EQ (ZarvoPanelExport::writeExport (makePanel(), list, {}, nullptr, nullptr),
               "Can't export panel, I can't write to the specified file");
}

TEST (ZarvoPanelExport, AnExportedInstanceStartsWithItsPanelAndItsResourcesByteForByte)
{
    ScopedTemporaryFolder folder;
    ExportPanel source (folder.getFolder().getChildFile ("source/exp123"));

    juce::Image image (juce::Image::ARGB, 16, 8, true);
    image.clear ({ 2, 2, 5, 5 }, juce::Colours::blue);
    // The encoded bytes stay in memory because their size is part of the output expected from the
    // instance.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    const auto imageFile = folder.getFolder().getChildFile ("knob.png");
    imageFile.replaceWithData (png.getData(), png.getDataSize());
    const auto fontFile = folder.getFolder().getChildFile ("lcd.ttf");
    fontFile.replaceWithData (ZarvoBinaryData::FONT_LCD_ttf, (size_t) ZarvoBinaryData::FONT_LCD_ttfSize);
    ASSERT_TRUE (source.resources.addResource (imageFile, {}).wasOk());
    ASSERT_TRUE (source.resources.addResource (fontFile, {}).wasOk());

    // Makes the callback that fills an instance's two data blocks. The flag is captured by value,
    // since it is used after this outer call has returned; the source is captured by reference and
    // has to outlive the callback.
    const auto build = [&source] (bool damageResources)
    {
        return [&source, damageResources] (const juce::File&, juce::MemoryBlock& panelData, juce::MemoryBlock& resourceData)
        {
            auto copy = ZarvoPanelExport::prepareTreeForExport (makePanel(), [] (const juce::ValueTree&) { return juce::String(); });
            ZarvoPanelExport::makeRestricted (copy);
            // The empty file together with both block pointers sends the panel and the resource
            // list to memory instead of to disk.
            const auto error = ZarvoPanelExport::writeExport (copy, source.resources.createExportList(), {}, &panelData, &resourceData);
            // Cutting the block in half spoils only the resources. The panel data stays whole, so
            // the instance still starts and has to report the failed import on its own.
            if (damageResources)
                resourceData.setSize (resourceData.getSize() / 2);

            return error;
        };
    };

    const auto program = juce::File (ZARVO_INSTANCE_PROBE_PATH);
    const auto settings = folder.getFolder().getChildFile ("settings");
    // Takes over the probe's extension, because some platforms only run a program that has the
    // right one.
    const auto instance = folder.getFolder().getChildFile ("ExportedSynth" + program.getFileExtension());
    const auto uidFolder = settings.getChildFile ("exp123");
    const auto marker = settings.getChildFile (ZarvoEmbeddedInstance::markerFileName);

    EXPECT_TRUE (runInstance (program, settings)[0].startsWith ("multi InitEmbeddedInstance failed")) << "the plain program has no panel";

    // A first start that cannot read its resources leaves no marker, so the next start imports them.
    ASSERT_TRUE (ZarvoTest::PlatformNative().writeInstance (program, instance, build (true)).wasOk());
    // The panel loads although its resources can't be read, and mode 2 comes from the restricted
    // copy.
    EXPECT_EQ (runInstance (instance, settings).joinIntoString ("|"),
               "mode 2|name ExportedSynth|modulators 2|resources ImportInstanceResources got some data but couldn't understand it");
    EXPECT_FALSE (marker.exists());

    // Writes over the damaged instance at the same path, while the settings folder stays as the
    // failed start left it.
    ASSERT_TRUE (ZarvoTest::PlatformNative().writeInstance (program, instance, build (false)).wasOk());
    const auto firstStart = runInstance (instance, settings);
    // A resource is named after its file without the extension, so knob.png becomes "knob", and
    // its size is that of the original file.
    EXPECT_EQ (firstStart.joinIntoString ("|"),
               "mode 2|name ExportedSynth|modulators 2|imported ok|resource knob Image " + juce::String ((int) png.getDataSize())
                   + "|resource lcd Font " + juce::String (ZarvoBinaryData::FONT_LCD_ttfSize));
    EXPECT_EQ (bytesOf (uidFolder.getChildFile ("knob.png")), bytesOf (imageFile));
    EXPECT_EQ (bytesOf (uidFolder.getChildFile ("lcd.ttf")), bytesOf (fontFile));
    // Exactly the two resources, with no temporary file left beside them.
    EXPECT_EQ (uidFolder.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (marker.existsAsFile());

    // The second start finds the marker and the files already in place; deleting the marker unpacks again.
    uidFolder.getChildFile ("knob.png").deleteFile();
    // The picture was deleted just before and stays missing: the marker alone decides whether to
    // unpack, and the files are not checked.
    EXPECT_FALSE (runInstance (instance, settings).contains ("imported ok"));
    EXPECT_FALSE (uidFolder.getChildFile ("knob.png").exists());
    marker.deleteFile();
    EXPECT_TRUE (runInstance (instance, settings).contains ("imported ok"));
    EXPECT_EQ (bytesOf (uidFolder.getChildFile ("knob.png")), bytesOf (imageFile));
}

TEST (ZarvoEmbeddedInstance, DefaultsAndModeFollowTheEmbeddedPanel)
{
    // Both trees start empty, so what the first call leaves in the settings are pure defaults.
    juce::ValueTree settings ("zarvoManager"), panel (Ids::panel);
    ZarvoEmbeddedInstance::writeEmbeddedDefaults (settings, panel);
    EXPECT_EQ (settings.getNumProperties(), 13);
    EXPECT_TRUE ((bool) settings[Ids::zarvoUseEditorWrapper]);
    EXPECT_TRUE ((bool) settings[Ids::zarvoOverwriteResources]);
    EXPECT_FALSE (settings.hasProperty (Ids::zarvoNativeFileDialogs));
    // A panel without the restricted property counts as mode 0.
    EXPECT_EQ (ZarvoEmbeddedInstance::getInstanceMode (panel), 0);

    // A value set on the panel wins over the default, and the second call replaces what the first
    // one stored in the settings.
    panel.setProperty (Ids::zarvoUseEditorWrapper, false, nullptr);
    panel.setProperty (Ids::restricted, 2, nullptr);
    ZarvoEmbeddedInstance::writeEmbeddedDefaults (settings, panel);
    EXPECT_FALSE ((bool) settings[Ids::zarvoUseEditorWrapper]);
    EXPECT_EQ (ZarvoEmbeddedInstance::getInstanceMode (panel), 2);
}

TEST (ZarvoPanelExport, APanelExportedAsAnInstanceStartsAsItsOnlyPanelWithItsResources)
{
    ZarvoTest::LogCapture capture;
    ScopedTemporaryFolder folder;
    // Declared after the folder whose path it takes and before the manager, so it is in place
    // before the manager is built and until after it is gone.
    const ZarvoTest::ScopedUserDataFolder userData { folder.getFolder() };
    const auto fontFile = folder.getFolder().getChildFile ("lcd.ttf");
    fontFile.replaceWithData (ZarvoBinaryData::FONT_LCD_ttf, (size_t) ZarvoBinaryData::FONT_LCD_ttfSize);

    ZarvoTest::HeadlessManager manager;
    auto saved = ZarvoTest::PanelTreeBuilder ("ExportedSynth").property (Ids::panelUID, "synth1")
                     .ccModulator ("cutoff", 74, 12).ccModulator ("resonance", 71, 3).tree;
    auto* panel = manager->addPanel (saved, true);
    ASSERT_TRUE (panel->getResourceManager().addResource (fontFile, {}).wasOk());

    // The chooser returns no file and the question is declined, so an export that falls back on
    // asking gets no target.
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.chooseFiles = [] (const ZarvoUserInterface::FileChooserRequest&) { return juce::Array<juce::File>(); };
    dialogs.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&) { return false; };
    manager->getUserInterface().setDialogs (dialogs);

    EXPECT_EQ (panel->exportPanelData ({}, {}, nullptr, nullptr, false), "Destination file does not exist or is invalid");

    const auto program = juce::File (ZARVO_INSTANCE_PROBE_PATH);
    const auto instance = folder.getFolder().getChildFile ("ExportedSynth" + program.getFileExtension());
    // Exports through the panel's own method this time: the instance writer hands over the target
    // and two blocks, and the panel fills them. Calling it again replaces the instance at the same
    // path.
    const auto exportInstance = [&] (bool restricted)
    {
        return ZarvoTest::PlatformNative().writeInstance (program, instance, [&] (const juce::File& target, juce::MemoryBlock& panelData,
                                                                   juce::MemoryBlock& resourceData)
                                           { return panel->exportPanelData ({}, target, &panelData, &resourceData, restricted); });
    };

    EXPECT_TRUE (runInstance (program, "--manager")[0].startsWith ("start InitEmbeddedInstance failed"));

    // The instance keeps its data below the user's application data folder, in a folder named
    // after the panel; its resources go into a subfolder named after the panel's UID.
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("ExportedSynth");
    const auto resourceLine = "resource lcd Font " + juce::String (ZarvoBinaryData::FONT_LCD_ttfSize);
    ASSERT_TRUE (exportInstance (false).wasOk());
    // An export without restriction reports mode 0, and the embedded panel is the only one open.
    EXPECT_EQ (runInstance (instance, "--manager").joinIntoString ("|"),
               "start ok|mode 0 name ExportedSynth panels 1|panel ExportedSynth modulators 2 folder synth1|" + resourceLine);
    EXPECT_EQ (bytesOf (settings.getChildFile ("synth1/lcd.ttf")), bytesOf (fontFile));
    EXPECT_TRUE (settings.getChildFile (ZarvoEmbeddedInstance::markerFileName).existsAsFile());

    // The marker keeps the list from being unpacked again.
    settings.getChildFile ("synth1/lcd.ttf").deleteFile();
    // The instance is written anew and now reports mode 2, but the marker from the earlier start
    // still counts. The deleted font is not unpacked, so the resource line is missing from the
    // output.
    ASSERT_TRUE (exportInstance (true).wasOk());
    EXPECT_EQ (runInstance (instance, "--manager").joinIntoString ("|"),
               "start ok|mode 2 name ExportedSynth panels 1|panel ExportedSynth modulators 2 folder synth1");
}
