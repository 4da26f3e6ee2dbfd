/*
 * Exports a panel into a copy of the program's executable, runs that copy as a process of its own
 * and checks the files it leaves behind. The test builds a panel with two modulators and two
 * resources, has it written into the copy, waits for the window of the started process and
 * compares the unpacked files with their sources. It then closes the window and reads the saved
 * settings. The waits between these steps are part of the check, because the other process unpacks
 * and saves at its own pace.
 */
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoProperties.h"
#include "Model/ZarvoEmbeddedInstance.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Model/ZarvoUserInterface.h"
#include "Native/ZarvoWindows.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ScopedUserDataFolder.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace
{
const juce::File program (ZARVO_PROGRAM_PATH);

// A file that cannot be read gives an empty block, so a resource that was not unpacked compares
// unequal to its source, which has content.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The values of the modulators in a single-panel instance's saved state, "name=value" each.
juce::StringArray programValues (const juce::XmlElement& state)
{
    juce::StringArray values;

    // Ids::value serves both as the tag name of the children and as the name of the attribute read
    // from them. Only direct children are visited, in document order, so a child with the name
    // cutoff and the value 12 becomes "cutoff=12" and the expected list has to keep the same
    // order.
    for (auto* value : state.getChildWithTagNameIterator (Ids::value.toString()))
        values.add (value->getStringAttribute (Ids::name.toString()) + "=" + value->getStringAttribute (Ids::value.toString()));

    return values;
}
} // namespace

// The Windows form of the instance export: the panel and its resources go into a copy of the
// program itself, which is started as a user would start it, and closed through its window.
TEST (ZarvoWindowsProgram, ACopyWithAnExportedPanelStartsAsThatPanelAloneAndUnpacksItsResourcesByteForByte)
{
    ASSERT_TRUE (program.existsAsFile()) << program.getFullPathName();
    ZarvoTest::ScopedTemporaryFolder folder;
    // The checks further down look for the instance's files below this folder, so it is set up
    // before the process starts. Being declared after the temporary folder that contains it, it is
    // also destroyed first.
    const ZarvoTest::ScopedUserDataFolder userData { folder.getFolder().getChildFile ("home") };

    juce::Image image (juce::Image::ARGB, 16, 8, true);
    image.clear ({ 2, 2, 5, 5 }, juce::Colours::blue);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    const auto imageFile = folder.getFolder().getChildFile ("knob.png");
    // The resources are added from files, and the same files are the reference for the byte
    // comparison later.
    ASSERT_TRUE (imageFile.replaceWithData (png.getData(), png.getDataSize()));
    const auto fontFile = folder.getFolder().getChildFile ("lcd.ttf");
    ASSERT_TRUE (fontFile.replaceWithData (ZarvoBinaryData::FONT_LCD_ttf, (size_t) ZarvoBinaryData::FONT_LCD_ttfSize));

    ZarvoTest::HeadlessManager manager;
    // The uid becomes the name of the folder the resources are unpacked to, and the values 12 and
    // 3 have to come back from the saved state at the end.
    auto* panel = manager->addPanel (ZarvoTest::PanelTreeBuilder ("ExportedSynth").property (Ids::panelUID, "synth1")
                                         .ccModulator ("cutoff", 74, 12).ccModulator ("resonance", 71, 3).tree, true);
    ASSERT_TRUE (panel->getResourceManager().addResource (imageFile, {}).wasOk());
    ASSERT_TRUE (panel->getResourceManager().addResource (fontFile, {}).wasOk());

    ZarvoUserInterface::Dialogs dialogs;
    // Both dialogs answer at once, with no file and with a refusal, so that the export cannot stop
    // to wait for a user.
    dialogs.chooseFiles = [] (const ZarvoUserInterface::FileChooserRequest&) { return juce::Array<juce::File>(); };
    dialogs.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&) { return false; };
    manager->getUserInterface().setDialogs (dialogs);

    const auto instance = folder.getFolder().getChildFile ("ExportedSynth.exe");
    // The callback fills the two memory blocks it is handed, one with the panel and one with its
    // resources.
    const auto exported = ZarvoWindows().writeInstance (program, instance, [panel] (const juce::File& target, juce::MemoryBlock& panelData,
                                                                                    juce::MemoryBlock& resourceData)
                                                        { return panel->exportPanelData ({}, target, &panelData, &resourceData, false); });
    ASSERT_TRUE (exported.wasOk()) << exported.getErrorMessage();

    juce::ChildProcess process;
    // The flags 0 ask for neither output stream of the process, so nothing has to be read from it.
    ASSERT_TRUE (process.start (instance.getFullPathName(), 0));
    // A failed ASSERT returns from the test at once, and this guard then ends the process. It does
    // nothing when the instance has already quit by itself.
    const juce::ScopeGuard endProgram { [&process] { if (process.isRunning()) process.kill(); } };

    // A single-panel instance is titled with its panel's name alone.
    HWND window = nullptr;
    // FindWindowW compares the whole title, so a window with anything added to the panel's name is
    // not found. The condition stores the handle that the close message needs later.
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&window] { return (window = ::FindWindowW (nullptr, L"ExportedSynth")) != nullptr; }, 60000))
        << "no window of the instance";

    const auto settingsFolder = userData.getApplicationDataFolder().getChildFile ("ExportedSynth");
    const auto uidFolder = settingsFolder.getChildFile ("synth1");
    EXPECT_EQ (bytesOf (uidFolder.getChildFile ("knob.png")), bytesOf (imageFile));
    EXPECT_EQ (bytesOf (uidFolder.getChildFile ("lcd.ttf")), bytesOf (fontFile));
    // The marker file lies one level higher, in the settings folder, so the two resources must be
    // the only files here.
    EXPECT_EQ (uidFolder.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (settingsFolder.getChildFile (ZarvoEmbeddedInstance::markerFileName).existsAsFile());

    // Closing the window, as its close button does, saves the instance's state on the way out.
    ASSERT_TRUE (::PostMessageW (window, WM_CLOSE, 0, 0));
    // The settings are complete only when the process has ended.
    ASSERT_TRUE (ZarvoTest::runMessageLoopUntil ([&process] { return ! process.isRunning(); }, 30000)) << "the instance did not quit";

    // A PropertiesFile reads its file when it is constructed, so it is created only after the
    // instance has quit.
    juce::PropertiesFile settings (ZarvoProperties::getStorageOptions ("ExportedSynth"));
    const auto state = settings.getXmlValue ("ZARVO_FILTER_STATE");
    ASSERT_NE (state, nullptr) << settings.getFile().getFullPathName();
    EXPECT_TRUE (state->hasTagName (Ids::panelState.toString())) << "the state of a single-panel instance is its panel's program";
    EXPECT_EQ (programValues (*state), juce::StringArray ({ "cutoff=12", "resonance=3" }));
}
