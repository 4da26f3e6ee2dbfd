#pragma once

#include "Model/ZarvoModulatorPanel.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"

#include <memory>

namespace ZarvoTest
{
/** The base of the panel doubles for modulators that keep nothing of their own: no other
    modulators to find, no undo, no host parameters, no Lua; 64 global variables at 0, channel 1
    for the owned messages and a SysEx processor at program and bank 0. A double overrides what
    it records; sending is its own to give.
*/
class QuietModulatorPanel : public ZarvoModulatorPanel,
                            public ZarvoSysexProcessorOwned::Owner
{
public:
    QuietModulatorPanel()
    {
        for (int i = 0; i < 64; ++i)
            globals.add (0);
    }

    ZarvoModulator* getModulatorByName (const juce::String&) const override  { return nullptr; }
    ZarvoModulator* getModulatorByVstIndex (int) const override             { return nullptr; }
    ZarvoModulator* getModulatorByCustomIndex (int) const override          { return nullptr; }
    juce::String getUniqueModulatorName (const juce::String& name) override  { return name; }
    void modulatorNameChanged (ZarvoModulator&) override                    {}
    void notifyModulatorValueChanged (ZarvoModulator&) override             {}
    void addInitialProgramValue (const juce::String&, const juce::var&) override  {}
    bool getRestoreState() const override                                   { return false; }
    bool getBootstrapState() const override                                 { return false; }
    int getInstanceMode() const override                                    { return 1; }
    juce::UndoManager* getUndoManager() override                            { return nullptr; }
    void setProperty (const juce::Identifier&, const juce::var&, bool) override  {}
    void setGlobalVariable (int, int) override                              {}
    ZarvoLuaMethodManager* getMethodManager() override                      { return nullptr; }
    void registerHostParameter (ZarvoModulator&, int) override              {}
    void unregisterHostParameter (ZarvoModulator&) override                 {}
    void notifyHostParameter (int, float) override                          {}
    void showAlert (const juce::String&, const juce::String&) override      {}

    std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree&, ZarvoModulator&) override
    {
        return {};
    }

    int getMidiChannelForOwnedMidiMessages() override                       { return 1; }
    ZarvoSysexProcessor* getOwnedSysexProcessor() override                  { return &sysexProcessor; }
    ZarvoGlobalVariables& getGlobalVariables() override                     { return globals; }
    int getCurrentProgramNumber() override                                  { return 0; }
    int getCurrentBankNumber() override                                     { return 0; }

    ZarvoGlobalVariables globals;
    ZarvoSysexProcessorOwned sysexProcessor { *this };
};
} // namespace ZarvoTest
