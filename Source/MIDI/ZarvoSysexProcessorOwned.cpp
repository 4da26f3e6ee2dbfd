#include "MIDI/ZarvoSysexProcessorOwned.h"

ZarvoSysexProcessorOwned::ZarvoSysexProcessorOwned (Owner& ownerPanel)
    : owner (ownerPanel)
{
}

void ZarvoSysexProcessorOwned::setProgramAndBankBytes (const Tokens& tokens, juce::MidiMessage& message)
{
    auto* bytes = getWritableBytes (tokens, message);

    if (bytes == nullptr)
        return;

    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto type = tokens.getReference (i).getType();

        if (type == ZarvoSysexTokenType::CurrentProgram)
            bytes[i] = (juce::uint8) (owner.getCurrentProgramNumber() & 0xff);
        else if (type == ZarvoSysexTokenType::CurrentBank)
            bytes[i] = (juce::uint8) (owner.getCurrentBankNumber() & 0xff);
    }
}

ZarvoGlobalVariables& ZarvoSysexProcessorOwned::getGlobalVariables()
{
    return owner.getGlobalVariables();
}
