// Random formulas through the splitter, the template, the processor's byte writer, the decoder and the pattern builder.
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessageUtilities.h"
#include "MIDI/ZarvoSysexFormula.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"
#include "Support/FuzzText.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
// Answers the processor's questions from plain members, so a fuzz input sets the channel, program
// and bank directly and no real panel is needed.
struct Panel final : public ZarvoSysexProcessorOwned::Owner
{
    int getMidiChannelForOwnedMidiMessages() override   { return channel; }
    ZarvoSysexProcessor* getOwnedSysexProcessor() override { return &processor; }
    ZarvoGlobalVariables& getGlobalVariables() override  { return globals; }
    int getCurrentProgramNumber() override               { return program; }
    int getCurrentBankNumber() override                  { return bank; }

    int channel = 1, program = 0, bank = 0;
    ZarvoGlobalVariables globals;
    // Declared last because it takes a reference to this panel: the numbers and globals exist
    // before it is built and outlive it.
    ZarvoSysexProcessorOwned processor { *this };
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider input (data, size);
    Panel panel;
    // The whole int range is used, so channels far outside 1 to 16 reach the byte writer too.
    panel.channel = input.ConsumeIntegral<int>();
    panel.program = input.ConsumeIntegral<int>();
    panel.bank = input.ConsumeIntegral<int>();

    for (auto count = input.ConsumeIntegralInRange<int> (0, 80); --count >= 0;)
        panel.globals.add (input.ConsumeIntegral<int>());

    // The numbers must be taken before the formula, which uses up all the input that is left.
    const auto value = input.ConsumeIntegral<int>();
    const auto formula = ZarvoFuzz::textFromBytes (input.ConsumeRemainingBytesAsString());

    auto item = sysExMessageFromFormula (formula);
    const auto templateBytes = item.message.getRawDataSize();
    panel.processor.updateMessageBytes (item.tokens, item.message, value, panel.channel);

    // Writing values may replace bytes of the template but must not change its length.
    if (item.message.getRawDataSize() != templateBytes)
        __builtin_trap();

    // Writes the same message again without an owner, so the decoding below sees the bytes this
    // second pass left.
    ZarvoSysexProcessor plain;
    plain.updateMessageBytes (item.tokens, item.message, value, panel.channel);

    const auto decoded = panel.processor.getValueFromData (item.tokens, item);

    // The free function counts one lower than the processor: where the processor decodes 5, it
    // must give 4.
    if (sysExValueFromData (item.tokens, item) != decoded - 1)
        __builtin_trap();

    const auto pattern = getMidiPattern (item, item.tokens, panel.globals);
    compareWithWildcard (pattern, juce::MemoryBlock (item.message.getRawData(), (size_t) item.message.getRawDataSize()));
    midiMessageToString (item.message, -1, true, true, true, true, true, true, false, true);
    return 0;
}
