// Mutated value expressions of a modulator in a panel of a started manager: the first line is
// the forward expression, the rest the reverse one; values are set from the program and from
// MIDI through both. Whatever the text, evaluation ends with a value inside the message's range.
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/FuzzHome.h"
#include "Support/FuzzText.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace
{
// The manager's owner, as a host without MIDI output: what is queued is dropped.
class SilentOwner final : public ZarvoManager::Owner
{
public:
    juce::ValueTree getOverridesTree() const override                        { return {}; }
    void addMidiToOutputQueue (ZarvoMidiMessage&) override                     {}
    void addMidiMessageToOutputQueue (const juce::MidiMessage&) override       {}
    void addMidiBufferToOutputQueue (const juce::MidiBuffer&) override         {}
    void notifyHostParameter (int, float) override                             {}
    void showAlert (const juce::String&, const juce::String&) override         {}
};

struct Instance
{
    Instance()
    {
        manager.setUserInterface (std::make_unique<ZarvoUserInterface>());
        manager.setDefaults();
        manager.buildManagerTree();
        panel = manager.addPanel ({}, false);
        modulator = panel->createNewModulator (Ids::uiSlider);
        modulator->setProperty (Ids::modulatorMax, 127, false);
        modulator->getMidiMessagePtr()->getMidiTree().setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::CC, nullptr);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    SilentOwner owner;
    ZarvoLog* log = new ZarvoLog (false);
    ZarvoManager manager { owner, *log, std::make_shared<ZarvoLoopbackMidiPortProvider>() };
    ZarvoPanel* panel = nullptr;
    ZarvoModulator* modulator = nullptr;
};

Instance& getInstance()
{
    static Instance instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ZarvoFuzz::useHomeOfThisRun ("expression");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instance = getInstance();
    auto& modulator = *instance.modulator;
    const auto text = ZarvoFuzz::textFromBytes (std::string (reinterpret_cast<const char*> (data), size));

    modulator.setProperty (Ids::modulatorValueExpression, text.upToFirstOccurrenceOf ("\n", false, false), false);
    modulator.setProperty (Ids::modulatorValueExpressionReverse, text.fromFirstOccurrenceOf ("\n", false, false), false);

    auto& processor = modulator.getProcessor();
    for (const auto value : { 0, 1, 64, 127 })
    {
        processor.setValue ({ value, ZarvoModulatorValue::changedByGUI }, true);
        processor.setValueFromMIDI (ZarvoMidiMessage (juce::MidiMessage::controllerEvent (1, 0, value)), ZarvoMIDIDeviceType::inputDevice);

        const auto sent = modulator.getMidiMessagePtr()->getValue();
        if (sent < 0 || sent > 127)
            __builtin_trap();
    }

    return 0;
}
