#include "../Tests/Support/PanelTrees.h"

#include "Core/ZarvoLog.h"
#include "Core/ZarvoPanel.h"
#include "Core/ZarvoPanelFile.h"
#include "Core/ZarvoPanelFileOperations.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"

#include <benchmark/benchmark.h>

// Opening a panel file of 2000 CC modulators into a started panel through the manager, and saving
// the panel back to its file, in each form; beside the framework reading the same file into a
// value tree and writing the same tree to a file.
namespace
{
constexpr int numModulators = 2000;

const juce::ValueTree& getSavedPanel()
{
    static const auto tree = []
    {
        ZarvoTest::PanelTreeBuilder builder ("Benchmark");

        for (int i = 0; i < numModulators; ++i)
            builder.ccModulator ("cc-" + juce::String (i), i % 128, i % 128);

        return builder.tree;
    }();

    return tree;
}

const juce::File& getFolder()
{
    static const auto folder = []
    {
        auto made = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zarvo-bench-open", {});
        made.createDirectory();
        return made;
    }();

    return folder;
}

juce::File getFile (int form)
{
    const auto file = getFolder().getChildFile ("panel" + ZarvoPanelFile::getExtension (form));

    if (! file.existsAsFile())
        ZarvoPanelFile::replaceFileContents (file, ZarvoPanelFile::toBytes (getSavedPanel(), form));

    return file;
}

// A started manager as the processor makes it.
struct StartedManager
{
    StartedManager()
    {
        manager.setDefaults();
        manager.buildManagerTree();
    }

    ZarvoLog log { false };
    ZarvoTest::RecordingProcessor processor;
    ZarvoManager manager { processor, log, std::make_shared<ZarvoLoopbackMidiPortProvider>() };
};

juce::ValueTree readWithFramework (const juce::File& file, int form)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    juce::MemoryInputStream in (data, false);

    if (form == PanelFileXML)
        if (auto xml = juce::parseXML (in.readEntireStreamAsString()))
            return juce::ValueTree::fromXml (*xml);

    if (form == PanelFileBinary)
        return juce::ValueTree::readFromStream (in);

    juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);

    if (form == PanelFileBinaryCompressed)
        return juce::ValueTree::readFromStream (unzip);

    if (auto xml = juce::parseXML (unzip.readEntireStreamAsString()))
        return juce::ValueTree::fromXml (*xml);

    return {};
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

void openIntoStartedPanel (benchmark::State& state)
{
    const auto file = getFile ((int) state.range (0));
    StartedManager started;

    for (auto _ : state)
    {
        ZarvoPanel* panel = nullptr;
        ZarvoPanelFileOperations::openPanelInternal (started.manager, file, true, &panel);
        benchmark::DoNotOptimize (panel->getNumModulators());

        state.PauseTiming();
        started.manager.closePanel (panel);
        state.ResumeTiming();
    }
}

void readFileWithFramework (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto file = getFile (form);

    for (auto _ : state)
        benchmark::DoNotOptimize (readWithFramework (file, form).getNumChildren());
}

void saveStartedPanel (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto file = getFolder().getChildFile ("saved" + ZarvoPanelFile::getExtension (form));
    ZarvoPanelFile::replaceFileContents (file, ZarvoPanelFile::toBytes (getSavedPanel(), form));

    StartedManager started;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelFileOperations::openPanelInternal (started.manager, file, true, &panel);
    ZarvoPanelFileOperations operations (*panel);

    for (auto _ : state)
        benchmark::DoNotOptimize (operations.savePanel().wasOk());
}

void writeTreeWithFramework (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto file = getFolder().getChildFile ("framework" + ZarvoPanelFile::getExtension (form));

    StartedManager started;
    auto* panel = started.manager.addPanel (getSavedPanel(), false);
    const auto tree = panel->getObjectTree();

    for (auto _ : state)
        writeWithFramework (tree, file, form);
}
} // namespace

BENCHMARK (openIntoStartedPanel)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (readFileWithFramework)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (saveStartedPanel)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (writeTreeWithFramework)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
