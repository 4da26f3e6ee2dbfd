/*
 * Compares this program's panel reading and writing with the framework's for the four file forms,
 * numbered 0 to 3. One tree is built on first use and shared; each form's file is written once,
 * outside the timed loops, and then reused. The load benchmarks read these files, one of them
 * timing both readers side by side, and the save benchmarks overwrite them. The form number
 * arrives as the benchmark's first argument and selects both the file and the code path.
 */
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/FrameworkPanelRead.h"
#include "Support/ScopedTemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <chrono>

// Reading and writing a panel of 2000 modulators with components and a few resources in each
// file form, beside the framework's own read or write of the same tree.
namespace
{
const juce::ValueTree& getPanel()
{
    // Built once by the lambda at the first call, so later calls cost only a reference and all
    // benchmarks work on the same tree.
    static const juce::ValueTree panel = []
    {
        juce::ValueTree tree (Ids::panel);
        tree.setProperty (Ids::name, "Benchmark", nullptr);

        for (int i = 0; i < 2000; ++i)
        {
            juce::ValueTree modulator (Ids::modulator);
            modulator.setProperty (Ids::name, "modulator-" + juce::String (i), nullptr);
            // The remainder keeps the value within the maximum of 127 set below: modulator 130
            // gets 2.
            modulator.setProperty (Ids::modulatorValue, i % 128, nullptr);
            modulator.setProperty (Ids::modulatorMax, 127, nullptr);
            juce::ValueTree midi (Ids::midi);
            midi.setProperty (Ids::midiMessageType, 0, nullptr);
            midi.setProperty (Ids::midiMessageZarvoNumber, i % 128, nullptr);
            modulator.appendChild (midi, nullptr);
            juce::ValueTree component (Ids::component);
            component.setProperty (Ids::uiType, "uiSlider", nullptr);
            component.setProperty (Ids::componentRectangle, "10 20 64 64", nullptr);
            component.setProperty (Ids::componentVisibleName, "Cutoff " + juce::String (i), nullptr);
            modulator.appendChild (component, nullptr);
            tree.appendChild (modulator, nullptr);
        }

        juce::ValueTree resources (Ids::panelResources);
        for (int i = 0; i < 4; ++i)
        {
            juce::ValueTree resource (Ids::resource);
            resource.setProperty (Ids::resourceName, "image" + juce::String (i), nullptr);
            resource.setProperty (Ids::resourceFile, "image" + juce::String (i) + ".png", nullptr);
            resources.appendChild (resource, nullptr);
        }

        tree.appendChild (resources, nullptr);
        return tree;
    }();

    return panel;
}

// Returns the file for a form, writing it at the first request. The form indexes the array
// unchecked, so it must lie between 0 and 3. The reference stays valid because the array is
// static.
const juce::File& getFile (int form)
{
    static const ZarvoTest::ScopedTemporaryFolder folder;
    static juce::File files[4];
    // A default File marks a form whose file has not been written yet.
    if (files[form] == juce::File())
    {
        files[form] = folder.getFolder().getChildFile ("panel" + getPanelFileExtension (form));
        replaceFileContents (files[form], ZarvoPanelFile::toBytes (getPanel(), form));
    }

    return files[form];
}

void loadPanel (benchmark::State& state)
{
    // Fetched before the loop, so that creating the file is not timed.
    const auto& file = getFile ((int) state.range (0));
    for (auto _ : state)
    {
        // A fresh tree for each pass; its destruction at the end of the body is part of the
        // measured time.
        juce::ValueTree tree;
        ZarvoPanelFile::open (file, tree);
        benchmark::DoNotOptimize (tree.getNumChildren());
    }
}

void loadFramework (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto& file = getFile (form);
    for (auto _ : state)
    {
        juce::ValueTree tree;
        // The two XML forms have the lower numbers, so this one comparison separates them from the
        // binary forms.
        if (form <= PanelFileXMLCompressed)
        {
            juce::FileInputStream in (file);
            std::unique_ptr<juce::InputStream> stream;
            // Stays null for plain XML, which is then read straight from the file. The false
            // argument leaves ownership of the file stream with this scope, where it is declared
            // first and so outlives the decompressor.
            if (form == PanelFileXMLCompressed)
                stream = std::make_unique<juce::GZIPDecompressorInputStream> (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);

            const auto text = (stream != nullptr ? *stream : static_cast<juce::InputStream&> (in)).readEntireStreamAsString();
            // Text that does not parse gives a null pointer and leaves the tree invalid, with no
            // children.
            if (auto xml = juce::parseXML (text))
                tree = juce::ValueTree::fromXml (*xml);
        }
        else
        {
            juce::FileInputStream in (file);
            if (form == PanelFileBinaryCompressed)
            {
                juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
                tree = juce::ValueTree::readFromStream (unzip);
            }
            else
            {
                tree = juce::ValueTree::readFromStream (in);
            }
        }

        benchmark::DoNotOptimize (tree.getNumChildren());
    }
}

// A panel of 2000 CC modulators that holds only what they need, as the benchmark of opening a
// panel into a started one reads it.
const juce::File& getSparseFile (int form)
{
    // A folder and an array of its own, filled on first use like those of the full panel, so the
    // two sets never share a file.
    static const ZarvoTest::ScopedTemporaryFolder folder;
    static juce::File files[4];
    if (files[form] == juce::File())
    {
        files[form] = folder.getFolder().getChildFile ("sparse" + getPanelFileExtension (form));
        replaceFileContents (files[form], ZarvoPanelFile::toBytes (ZarvoTest::makeSparsePanel (2000), form));
    }

    return files[form];
}


// Runs the function once and returns its wall time. The steady clock cannot jump backwards, so the
// result is never negative.
template <typename Function>
double millisecondsOf (Function&& function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// Our read of a file beside the framework's in the same iteration, so that both see the same
// machine load; "ratio" is our total time over the framework's. Second argument: 0 the panel with
// components and resources, 1 the sparse panel.
void loadBesideFramework (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto& file = state.range (1) == 0 ? getFile (form) : getSparseFile (form);
    double ours = 0.0, framework = 0.0;

    for (auto _ : state)
    {
        // The tree is local to the lambda, so the time includes freeing it, as it does for the
        // framework's temporary tree below.
        const auto reading = millisecondsOf ([&]
        {
            juce::ValueTree tree;
            ZarvoPanelFile::open (file, tree);
            benchmark::DoNotOptimize (tree.getNumChildren());
        });

        // Manual time is given in seconds, so 5 ms becomes 0.005. Only our read is reported as the
        // iteration's time; the framework's goes into the counters.
        state.SetIterationTime (reading / 1000.0);
        ours += reading;
        framework += millisecondsOf ([&] { benchmark::DoNotOptimize (ZarvoTest::readWithFramework (file, form).getNumChildren()); });
    }

    // The sum is divided by the number of iterations when reported. The ratio needs no such
    // division, since both totals cover the same iterations: 30 ms over 20 ms gives 1.5.
    state.counters["framework_ms"] = benchmark::Counter (framework, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / framework;
}

void savePanel (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto& file = getFile (form);
    for (auto _ : state)
    {
        const auto result = form <= PanelFileXMLCompressed ? ZarvoPanelFile::saveXml (file, getPanel(), form == PanelFileXMLCompressed)
                                                           : ZarvoPanelFile::saveBinary (file, getPanel(), form == PanelFileBinaryCompressed);
        benchmark::DoNotOptimize (result.wasOk());
    }
}

void saveFramework (benchmark::State& state)
{
    const auto form = (int) state.range (0);
    const auto& file = getFile (form);
    for (auto _ : state)
    {
        juce::FileOutputStream out (file);
        // The framework opens an existing file for appending. Going back to the start and
        // truncating there empties it; without both steps the file would grow with every
        // iteration.
        out.setPosition (0);
        out.truncate();
        if (form <= PanelFileXMLCompressed)
        {
            auto xml = getPanel().createXml();
            if (form == PanelFileXML)
            {
                xml->writeTo (out);
            }
            else
            {
                // Declared after the file stream and so destroyed before it: the compressor writes
                // its remaining data when it goes, and needs the file still open then. The binary
                // branch below relies on the same order.
                juce::GZIPCompressorOutputStream zip (out, 9);
                zip << xml->toString();
            }
        }
        else if (form == PanelFileBinary)
        {
            getPanel().writeToStream (out);
        }
        else
        {
            // Level -1 asks zlib for its default compression, whereas the XML branch asks for the
            // highest level, 9.
            juce::GZIPCompressorOutputStream zip (out, -1);
            getPanel().writeToStream (zip);
        }
    }
}
} // namespace

// Both ends of the range are included, so each form gets one run.
BENCHMARK (loadPanel)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (loadFramework)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
// Every form is paired with both panels, which makes eight runs.
BENCHMARK (loadBesideFramework)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->UseManualTime()->Unit (benchmark::kMillisecond);
// Benchmarks run in the order they are registered by default. The saves come last because they
// overwrite the files that the loads above read.
BENCHMARK (savePanel)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (saveFramework)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
