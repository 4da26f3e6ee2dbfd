#include "Foundation/ZarvoUtilities.h"
#include "Support/AnsweredDialogs.h"
#include "Support/FrameworkPanelRead.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PanelTrees.h"
#include "Support/ResourcePanel.h"
#include "Support/ScopedTemporaryFolder.h"

#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

// Opening a panel file of 2000 CC modulators into a started panel through the manager, and saving
// the panel back to its file, in each form; beside the framework reading the same file into a
// value tree and writing the same tree to a file. The sparse panel holds only what its modulators
// need (the program fills in the rest); the saved panel is one the program made and saved.
namespace
{
constexpr int numModulators = 2000;

// A panel as the program saves it: 2000 CC sliders made through the panel, each with its value,
// range, MIDI message and component bounds and caption, and four picture resources.
juce::ValueTree makeSavedPanel()
{
    // The editor's state comes with every panel the program makes; the modulators restore with it.
    ZarvoTest::PanelTreeBuilder builder ("Benchmark");
    builder.tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr);

    ZarvoTest::HeadlessManager manager;
    auto* panel = manager->addPanel (builder.tree, false);

    for (int i = 0; i < numModulators; ++i)
    {
        auto* modulator = panel->createNewModulator (Ids::uiSlider);
        modulator->setComponentType (Ids::uiSlider, false);
        modulator->setProperty (Ids::name, "cc-" + juce::String (i), false);
        modulator->setProperty (Ids::modulatorMax, 127, false);
        modulator->setProperty (Ids::modulatorValue, i % 128, false);

        auto* message = modulator->getMidiMessage (ZarvoMIDIDeviceType::outputDevice);
        message->setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC);
        message->setProperty (Ids::midiMessageZarvoNumber, i % 128);

        auto* component = modulator->getComponent();
        component->setProperty (Ids::componentRectangle, juce::String ((i % 40) * 70) + " " + juce::String ((i / 40) * 70) + " 64 64", false);
        component->setProperty (Ids::componentVisibleName, "Cutoff " + juce::String (i), false);
    }

    const ZarvoTest::ScopedTemporaryFolder pictures;

    for (int i = 0; i < 4; ++i)
    {
        const auto picture = ZarvoTest::writePng (pictures.getFolder().getChildFile ("image" + juce::String (i) + ".png"), 64, 64);
        panel->getResourceManager().addResource (picture, "image" + juce::String (i));
    }

    return panel->getObjectTree().createCopy();
}

enum Fixture { sparsePanel, savedPanel };

const juce::ValueTree& getPanel (int fixture)
{
    static const juce::ValueTree panels[] { ZarvoTest::makeSparsePanel (numModulators), makeSavedPanel() };
    return panels[fixture];
}

// The panel files of every benchmark here, removed when the program ends.
const juce::File& getFolder()
{
    static const ZarvoTest::ScopedTemporaryFolder folder;
    return folder.getFolder();
}

juce::File getFile (int form, int fixture)
{
    const auto file = getFolder().getChildFile ("panel" + juce::String (fixture) + getPanelFileExtension (form));

    if (! file.existsAsFile())
        replaceFileContents (file, ZarvoPanelFile::toBytes (getPanel (fixture), form));

    return file;
}


void writeWithFramework (const juce::ValueTree& tree, const juce::File& file, int form)
{
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();

    if (form == PanelFileXML)
    {
        tree.createXml()->writeTo (out);
        return;
    }

    if (form == PanelFileBinary)
    {
        tree.writeToStream (out);
        return;
    }

    juce::GZIPCompressorOutputStream zip (out, form == PanelFileXMLCompressed ? 9 : -1);

    if (form == PanelFileXMLCompressed)
        zip << tree.createXml()->toString();
    else
        tree.writeToStream (zip);
}

// The allocator merges the small blocks that a close freed at its next large request; that work
// belongs to the close, so it is done before each timed step, ours and the framework's alike.
void settleHeap()
{
    auto* block = std::malloc (4096);
    benchmark::DoNotOptimize (block);
    std::free (block);
}

// The framework's sliders post a message for each value they take, and nothing delivers them while
// the benchmark opens panel after panel; the message queue of the framework removes each message
// from its front, so a queue of every open's messages takes longer to empty with every open. They
// are delivered after each close, as the program's message loop would between two opens.
void deliverPendingMessages()
{
    ZarvoTest::runMessageLoopFor (50);
}

// Milliseconds the function takes, on a settled heap.
template <typename Function>
double timeOf (Function&& function)
{
    settleHeap();
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// Each iteration times the framework's work beside ours, so that both see the same machine load;
// "ratio" is our total time over the framework's.
void reportAgainstFramework (benchmark::State& state, double ours, double framework)
{
    state.counters["framework_ms"] = benchmark::Counter (framework, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / framework;
}

void openIntoStartedPanel (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto file = getFile (form, (int) state.range (1));
    ZarvoTest::HeadlessManager manager;
    ZarvoTest::AnsweredDialogs dialogs;
    manager->getUserInterface().setDialogs (dialogs.make());
    double ours = 0.0, framework = 0.0;

    for (auto _ : state)
    {
        ZarvoPanel* panel = nullptr;
        const auto opening = timeOf ([&] { ZarvoPanelFileOperations::openPanelInternal (*manager, file, &panel); });
        state.SetIterationTime (opening / 1000.0);
        ours += opening;

        state.counters["modulators"] = panel->getNumModulators();
        state.counters["resources"] = panel->getResourceManager().getNumResources();
        manager->closePanel (panel);
        deliverPendingMessages();

        framework += timeOf ([&] { benchmark::DoNotOptimize (ZarvoTest::readWithFramework (file, form).getNumChildren()); });
    }

    reportAgainstFramework (state, ours, framework);
    state.counters["questions"] = dialogs.questions;
}

void saveStartedPanel (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto file = getFolder().getChildFile ("saved" + getPanelFileExtension (form));
    const auto frameworkFile = getFolder().getChildFile ("framework" + getPanelFileExtension (form));
    replaceFileContents (file, ZarvoPanelFile::toBytes (getPanel ((int) state.range (1)), form));

    ZarvoTest::HeadlessManager manager;
    ZarvoTest::AnsweredDialogs dialogs;
    manager->getUserInterface().setDialogs (dialogs.make());
    ZarvoPanel* panel = nullptr;
    ZarvoPanelFileOperations::openPanelInternal (*manager, file, &panel);
    deliverPendingMessages();
    const auto tree = panel->getObjectTree();
    double ours = 0.0, framework = 0.0;

    for (auto _ : state)
    {
        const auto saving = timeOf ([&] { benchmark::DoNotOptimize (panel->getFileOperations().savePanel().wasOk()); });
        state.SetIterationTime (saving / 1000.0);
        ours += saving;
        framework += timeOf ([&] { writeWithFramework (tree, frameworkFile, form); });
    }

    reportAgainstFramework (state, ours, framework);
    state.counters["questions"] = dialogs.questions;
}

// Arguments: file form, then the sparse (0) or saved (1) panel.
void formsAndPanels (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgsProduct ({ { 0, 1, 2, 3 }, { sparsePanel, savedPanel } })
        ->UseManualTime()->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
}
} // namespace

BENCHMARK (openIntoStartedPanel)->Apply (formsAndPanels);
BENCHMARK (saveStartedPanel)->Apply (formsAndPanels);
