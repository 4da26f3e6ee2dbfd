#include "Model/ZarvoEmbeddedInstance.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"

juce::Result ZarvoEmbeddedInstance::readInstanceTree (ZarvoNative& native, juce::ValueTree& instanceTree)
{
    juce::MemoryBlock data;
    if (native.getDefaultPanel (data).failed())
        return juce::Result::fail ("InitEmbeddedInstance failed to initialize the OS Native object");

    if (ZarvoPanelFile::openBinary (data, true, instanceTree).failed())
        return juce::Result::fail ("InitEmbeddedInstance instance data is invalid");

    return juce::Result::ok();
}

juce::Result ZarvoEmbeddedInstance::readInstanceResources (ZarvoNative& native, const juce::File& settingsFolder,
                                                           juce::ValueTree& resourcesTree)
{
    resourcesTree = {};

    if (settingsFolder.getChildFile (markerFileName).existsAsFile())
        return juce::Result::ok();

    juce::MemoryBlock data;
    if (native.getDefaultResources (data).failed())
        return juce::Result::fail ("ImportInstanceResources getDefaultResources() failed");

    juce::ValueTree read;
    if (ZarvoPanelFile::readTree (data.getData(), data.getSize(), true, read).failed()
        || ! read.hasType (Ids::resourceExportList))
        return juce::Result::fail ("ImportInstanceResources got some data but couldn't understand it");

    resourcesTree = read;
    return juce::Result::ok();
}

void ZarvoEmbeddedInstance::markResourcesImported (const juce::File& settingsFolder)
{
    settingsFolder.getChildFile (markerFileName).create();
}

int ZarvoEmbeddedInstance::getInstanceMode (const juce::ValueTree& instanceTree)
{
    return instanceTree.hasProperty (Ids::restricted) ? (int) instanceTree[Ids::restricted] : 0;
}

void ZarvoEmbeddedInstance::writeEmbeddedDefaults (juce::ValueTree& managerTree, const juce::ValueTree& instanceTree)
{
    const std::pair<const juce::Identifier&, juce::var> defaults[] = {
        { Ids::zarvoLogToFile, false },
        { Ids::zarvoLuaDebug, false },
        { Ids::zarvoVersionSeparator, "_" },
        { Ids::zarvoVersionCompressed, false },
        { Ids::zarvoMidiMonInputBufferSize, 8192 },
        { Ids::zarvoMidiMonOutputBufferSize, 8192 },
        { Ids::zarvoLuaDisabled, false },
        { Ids::zarvoOverwriteResources, true },
        { Ids::zarvoAutoSave, true },
        { Ids::zarvoAutoSaveInterval, 300 },
        { Ids::zarvoLogOptions, 32 },
        { Ids::zarvoUseEditorWrapper, instanceTree.hasProperty (Ids::zarvoUseEditorWrapper)
                                          ? juce::var ((bool) instanceTree[Ids::zarvoUseEditorWrapper]) : juce::var (true) },
        { Ids::uiLuaConsoleInputRemoveAfterRun, true },
    };

    for (const auto& [key, value] : defaults)
        managerTree.setProperty (key, value, nullptr);
}
