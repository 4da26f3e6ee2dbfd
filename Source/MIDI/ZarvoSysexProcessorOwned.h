#pragma once

#include "MIDI/ZarvoSysexProcessor.h"

/** The SysEx processor of a panel: global variables, program and bank come from the panel. */
class ZarvoSysexProcessorOwned final : public ZarvoSysexProcessor
{
public:
    /** What the processor reads from its panel. */
    class Owner : public ZarvoMidiMessageOwner
    {
    public:
        /** Returns the panel's current program number. */
        virtual int getCurrentProgramNumber() = 0;

        /** Returns the panel's current bank number. */
        virtual int getCurrentBankNumber() = 0;

    protected:
        ~Owner() = default;
    };

    /** Makes the processor of a panel, which outlives it. */
    explicit ZarvoSysexProcessorOwned (Owner& ownerPanel);

    /** Writes the panel's current program and bank at the tp and tb tokens. */
    void setProgramAndBankBytes (const Tokens& tokens, juce::MidiMessage& message) override;

    /** Returns the panel's global variables. */
    ZarvoGlobalVariables& getGlobalVariables() override;

private:
    Owner& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSysexProcessorOwned)
};
