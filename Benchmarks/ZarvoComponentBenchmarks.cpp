#include "Components/Widgets/ZarvoSlider.h"
#include "Support/ComponentTestPanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <thread>

// A panel of 500 sliders on screen; 100 of them follow controllers that arrive on the panel's
// input port at 1000 messages a second. Measured: the share of the message thread's time spent
// busy (thread CPU time over wall time: component updates, the panel's handling and painting), and
// the delay from writing a message's bytes into the port to the slider's repaint request (the
// panel tells its listeners right after it has handed the value to the slider).
namespace
{
constexpr int numSliders = 500;
constexpr int numFollowing = 100;
constexpr int messagesPerSecond = 1000;
constexpr int secondsOfInput = 4;

double threadCpuSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
}

/** Records, for each modulator value shown, how long ago its bytes were written. */
struct DelayRecorder final : ZarvoPanel::Listener
{
    void modulatorChanged (ZarvoModulator& modulator) override
    {
        const auto controller = (int) modulator.getProperty (Ids::modulatorCustomIndex);
        const auto value = modulator.getModulatorValue();

        if (controller < 0 || controller >= numFollowing || value < 0 || value > 127)
            return;

        const auto written = writeTimes[(size_t) controller][(size_t) value].exchange (0.0);

        if (written > 0.0)
            delaysMs.push_back (juce::Time::getMillisecondCounterHiRes() - written);
    }

    std::array<std::array<std::atomic<double>, 128>, numFollowing> writeTimes {};
    std::vector<double> delaysMs;
};

ZarvoTest::PanelTreeBuilder fiveHundredSliders()
{
    ZarvoTest::PanelTreeBuilder builder;

    for (int i = 0; i < numSliders; ++i)
    {
        const auto name = "slider" + juce::String (i);
        builder.ccModulator (name, i < numFollowing ? i : 127, 0);
        auto modulator = builder.tree.getChild (builder.tree.getNumChildren() - 1);
        modulator.setProperty (Ids::modulatorCustomIndex, i < numFollowing ? i : -1, nullptr);
        modulator.getChildWithName (Ids::midi).setProperty (Ids::midiMessageChannel, i < numFollowing ? 1 : 16, nullptr);
        modulator.getChildWithName (Ids::component)
            .setProperty (Ids::componentRectangle, juce::Rectangle<int> ((i % 25) * 48, (i / 25) * 48, 48, 48).toString(), nullptr);
    }

    return builder;
}

double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[(size_t) juce::jlimit (0, (int) values.size() - 1, (int) (fraction * (double) values.size()))];
}
} // namespace

static void BM_SlidersFollowIncomingControllers (benchmark::State& state)
{
    // Scoped to this run: the framework's windows must go before the program's statics do.
    const juce::ScopedJuceInitialiser_GUI framework;

    for (auto _ : state)
    {
        ZarvoTest::ComponentTestPanel test (fiveHundredSliders());
        juce::Component canvas;
        canvas.setSize (1200, 960);

        for (int i = 0; i < numSliders; ++i)
            canvas.addAndMakeVisible (test.component<ZarvoSlider> ("slider" + juce::String (i)));

        ZarvoTest::DesktopWindow window (canvas);

        // The first painting of the 500 sliders is not part of the measurement.
        window.getPeer().performAnyPendingRepaintsNow();
        ZarvoTest::runMessageLoopFor (300);

        DelayRecorder recorder;
        test.panel->addPanelListener (&recorder);
        auto* input = test.devices().getDeviceByName ("In", ZarvoMIDIDeviceType::outputDevice, true);

        std::atomic<bool> writing { true };
        std::thread writer ([&]
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto total = messagesPerSecond * secondsOfInput;

            for (int n = 0; n < total; ++n)
            {
                const auto due = start + n * 1000.0 / messagesPerSecond;

                while (juce::Time::getMillisecondCounterHiRes() < due)
                    std::this_thread::sleep_for (std::chrono::microseconds (100));

                const auto controller = n % numFollowing;
                const auto value = (n / numFollowing + controller) % 128;
                recorder.writeTimes[(size_t) controller][(size_t) value] = juce::Time::getMillisecondCounterHiRes();
                input->sendMidiMessage (juce::MidiMessage::controllerEvent (1, controller, value), 0.0);
            }

            writing = false;
        });

        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = threadCpuSeconds();

        while (writing)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        const auto busy = (threadCpuSeconds() - cpuStart) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - wallStart);
        writer.join();
        ZarvoTest::runMessageLoopFor (200);
        test.panel->removePanelListener (&recorder);

        state.counters["busyFraction"] = busy;
        state.counters["delayMedianMs"] = percentile (recorder.delaysMs, 0.5);
        state.counters["delayP99Ms"] = percentile (recorder.delaysMs, 0.99);
        state.counters["valuesShown"] = (double) recorder.delaysMs.size();

        for (int i = 0; i < numSliders; ++i)
            canvas.removeChildComponent (&test.component<ZarvoSlider> ("slider" + juce::String (i)));
    }
}
BENCHMARK (BM_SlidersFollowIncomingControllers)->Iterations (1)->Unit (benchmark::kSecond);
