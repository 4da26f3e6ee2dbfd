#include "Core/ZarvoIDs.h"
#include "Core/ZarvoModulator/ZarvoModulator.h"
#include "Core/ZarvoModulatorPanel.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"

#include <benchmark/benchmark.h>

namespace
{
/** The least panel for timing: sends are counted, nothing else is kept. */
class CountingPanel final : public ZarvoModulatorPanel,
                            public ZarvoSysexProcessorOwned::Owner
{
public:
    CountingPanel()
    {
        for (int i = 0; i < 64; ++i)
            globals.add (0);
    }

    void sendMidi (ZarvoMidiMessage& message, double) override         { bytes += message.getReference (0).message.getRawDataSize(); }
    ZarvoModulator* getModulatorByName (const juce::String&) const override  { return nullptr; }
    ZarvoModulator* getModulatorByVstIndex (int) const override         { return nullptr; }
    ZarvoModulator* getModulatorByCustomIndex (int) const override      { return nullptr; }
    juce::String getUniqueModulatorName (const juce::String& name) override  { return name; }
    void modulatorNameChanged (ZarvoModulator&) override                {}
    void notifyModulatorValueChanged (ZarvoModulator&) override         {}
    void addInitialProgramValue (const juce::String&, const juce::var&) override {}
    bool getRestoreState() const override                               { return false; }
    bool getBootstrapState() const override                             { return false; }
    int getInstanceMode() const override                                { return 1; }
    juce::UndoManager* getUndoManager() override                        { return nullptr; }
    void setProperty (const juce::Identifier&, const juce::var&, bool) override {}
    void setGlobalVariable (int, int) override                          {}
    ZarvoLuaMethodManager* getMethodManager() override                  { return nullptr; }
    void registerHostParameter (ZarvoModulator&, int) override          {}
    void unregisterHostParameter (ZarvoModulator&) override             {}
    void notifyHostParameter (int, float value) override                { hostValue = value; }
    void showAlert (const juce::String&, const juce::String&) override  {}
    std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree&, ZarvoModulator&) override { return {}; }
    int getMidiChannelForOwnedMidiMessages() override                   { return 1; }
    ZarvoSysexProcessor* getOwnedSysexProcessor() override              { return &sysexProcessor; }
    ZarvoGlobalVariables& getGlobalVariables() override                 { return globals; }
    int getCurrentProgramNumber() override                              { return 0; }
    int getCurrentBankNumber() override                                 { return 0; }

    ZarvoGlobalVariables globals;
    ZarvoSysexProcessorOwned sysexProcessor { *this };
    size_t bytes = 0;
    float hostValue = 0.0f;
};

void runValueChanges (benchmark::State& state, const char* forwardExpression)
{
    juce::MessageManager::getInstance();
    CountingPanel panel;
    ZarvoModulator modulator (panel, 0);
    modulator.setProperty (Ids::modulatorMax, 127, false);
    modulator.setProperty (Ids::modulatorValueExpression, forwardExpression, false);
    auto tree = modulator.getMidiMessagePtr()->getMidiTree();
    tree.setProperty (Ids::midiMessageZarvoNumber, 74, nullptr);
    tree.setProperty (Ids::midiMessageType, 0, nullptr);

    int value = 0;

    for (auto _ : state)
    {
        value = (value + 1) & 63;
        modulator.getProcessor().setValue ({ value, ZarvoModulatorValue::changedByGUI });
    }

    benchmark::DoNotOptimize (panel.bytes);
    modulator.getProcessor().cancelPendingUpdate();
}

void valueChangeOnController (benchmark::State& state)
{
    runValueChanges (state, "modulatorValue");
}

void valueChangeWithOneOperatorExpression (benchmark::State& state)
{
    runValueChanges (state, "modulatorValue + 1");
}
} // namespace

BENCHMARK (valueChangeOnController)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (valueChangeWithOneOperatorExpression)->Repetitions (5)->ReportAggregatesOnly (true);
