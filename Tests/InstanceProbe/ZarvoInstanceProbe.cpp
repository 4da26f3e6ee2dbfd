// Starts as an exported instance from the data resources of its own file: reads the panel and,
// unless the marker says they were unpacked, imports the resource list into the panel's folder
// below the settings folder given as the argument; then reports what it holds. With the argument
// "--manager" a manager starts the instance as the plug-in processor does.
#include "Model/ZarvoEmbeddedInstance.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Native/ZarvoNative.h"

#include <iostream>

namespace
{
// std::endl flushes, so a line is out as soon as it is printed, even if a later step ends the
// process.
void print (const juce::String& line)
{
    std::cout << line << std::endl;
}

// Gives a resource manager what it asks of its owner (folder, audio formats, dialogs) without a
// real panel behind it.
class InstancePanel final : public ZarvoPanelResourceManager::Owner
{
public:
    InstancePanel (const juce::File& settings, const juce::String& panelUid) : settingsFolder (settings), uid (panelUid)
    {
        // A new format manager knows no formats, so without this call no audio file could be read.
        formats.registerBasicFormats();
        ZarvoUserInterface::Dialogs answers;
        // The dialogs answer without a user: questions are refused, a request for text gets an
        // empty one, and messages go to the output with the prefix "warning".
        answers.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&) { return false; };
        answers.askForText = [] (const ZarvoUserInterface::TextInputRequest&) { return ZarvoUserInterface::TextInputAnswer { {}, true }; };
        answers.showMessage = [] (juce::MessageBoxIconType, const juce::String&, const juce::String& text) { print ("warning " + text); };
        userInterface.setDialogs (answers);
    }

    juce::File getResourceStorageDirectory() const override
    {
        // getChildFile follows ".." and absolute paths, so the uid read from the panel data is
        // joined only if it is a plain name. For another uid the result is an empty File.
        return ZarvoPanel::isPlainName (uid) ? settingsFolder.getChildFile (uid) : juce::File();
    }

    juce::File getResourcesDirectory() const override          { return {}; }
    bool getOverwriteResources() const override                { return true; }
    bool getShowDialogs() const override                       { return true; }
    juce::AudioFormatManager& getAudioFormatManager() override { return formats; }
    void resourcesChanged() override                           {}
    const ZarvoUserInterface::Dialogs& getDialogs() const override  { return userInterface.getDialogs(); }

    ZarvoUserInterface userInterface;
    juce::File settingsFolder;
    juce::String uid;
    juce::AudioFormatManager formats;
    // Declared last, so that the members its owner functions return exist before it is constructed
    // and are destroyed after it.
    ZarvoPanelResourceManager resources { *this };
};
// Drops MIDI output and host parameter changes, and prints alerts so that they show up in the
// output.
class ProbeProcessor final : public ZarvoManager::Owner
{
public:
    juce::ValueTree getOverridesTree() const override                  { return {}; }
    void addMidiToOutputQueue (ZarvoMidiMessage&) override            {}
    void addMidiMessageToOutputQueue (const juce::MidiMessage&) override {}
    void addMidiBufferToOutputQueue (const juce::MidiBuffer&) override {}
    void notifyHostParameter (int, float) override                     {}
    void showAlert (const juce::String& title, const juce::String& message) override  { print ("alert " + title + " " + message); }
};

void printResources (ZarvoPanelResourceManager& resources)
{
    for (auto* resource : resources.getResources())
        print ("resource " + resource->getName() + " " + resource->getTypeDescription() + " " + juce::String (resource->getSize()));
}

// Returns 0 even when the embedded start fails; the failure shows in the "start" line. The
// processor and the log are declared before the manager that is built with them, so they outlive
// it.
int startManager()
{
    ProbeProcessor processor;
    ZarvoLog log (false);
    ZarvoManager manager (processor, log);
    const auto started = manager.initEmbeddedInstance();

    // Without an embedded panel the manager gets its defaults, and in either case this happens
    // before its tree is built.
    if (started.failed())
        manager.setDefaults();

    manager.buildManagerTree();
    print ("start " + juce::String (started.wasOk() ? "ok" : started.getErrorMessage()));
    print ("mode " + juce::String (manager.getInstanceMode()) + " name " + manager.getInstanceName() + " panels "
           + juce::String (manager.getNumPanels()));

    if (auto* panel = manager.getActivePanel())
    {
        // Comes before the resources are printed, so the list shows what the panel holds after its
        // start.
        panel->bootstrapInstance();
        // The folder is printed relative to the data directory, which keeps the line independent
        // of where that directory lies.
        print ("panel " + panel->getName() + " modulators " + juce::String (panel->getNumModulators()) + " folder "
               + panel->getResourceManager().getResourceDirectory().getRelativePathFrom (manager.getPanelDataDirectory()));
        printResources (panel->getResourceManager());
    }

    return 0;
}
} // namespace

// The exit code 2 stands for a missing argument only. A failed read or import still ends with 0
// and is told by the printed lines.
int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;

    // Lives until main returns, so JUCE is initialised for both ways through the probe.
    juce::ScopedJuceInitialiser_GUI framework;

    if (juce::String (argv[1]) == "--manager")
        return startManager();

    const juce::File settingsFolder (juce::String::fromUTF8 (argv[1]));
    const auto native = ZarvoNative::create();

    juce::ValueTree instanceTree;
    // A program file that yields no instance tree is a valid outcome, reported as "multi" with the
    // reason.
    const auto started = ZarvoEmbeddedInstance::readInstanceTree (*native, instanceTree);
    if (started.failed())
    {
        print ("multi " + started.getErrorMessage());
        return 0;
    }

    print ("mode " + juce::String (ZarvoEmbeddedInstance::getInstanceMode (instanceTree)));
    print ("name " + instanceTree[Ids::name].toString());
    print ("modulators " + juce::String (instanceTree.getNumChildren()));

    juce::ValueTree resourceList;
    const auto read = ZarvoEmbeddedInstance::readInstanceResources (*native, settingsFolder, resourceList);
    if (read.failed())
    {
        print ("resources " + read.getErrorMessage());
        return 0;
    }

    InstancePanel panel (settingsFolder, instanceTree[Ids::panelUID].toString());
    // Runs with or without a list to import. When the resources were unpacked by an earlier start,
    // it is the only step before they are printed.
    panel.resources.updateResourceDirectory();
    if (resourceList.isValid())
    {
        const auto restored = panel.resources.restoreResources (resourceList);
        print ("imported " + juce::String (restored.wasOk() ? "ok" : restored.getErrorMessage()));
        // The marker is set only after a successful import, so a failed one is tried again at the
        // next start.
        if (restored.wasOk())
            ZarvoEmbeddedInstance::markResourcesImported (settingsFolder);
    }

    printResources (panel.resources);
    return 0;
}
