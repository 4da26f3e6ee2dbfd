// Random Multi lists, hex texts, raw bytes and property writes through the message model.
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoOwnedMidiMessage.h"
#include "MIDI/ZarvoSysexProcessorOwned.h"
#include "Support/FuzzText.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
// Turns one fuzz input into a message and a run of changes to it. The first draw picks how the
// message is built: inside a stub panel with fixed program and bank, from text, from raw bytes or
// from hex text. What is left of the input then drives property writes and setter calls, with the
// message read back after each. No result is compared with an expected one, so a failure shows
// only as a crash, hang or sanitizer report.
struct Panel final : public ZarvoSysexProcessorOwned::Owner
{
    int getMidiChannelForOwnedMidiMessages() override   { return channel; }
    ZarvoSysexProcessor* getOwnedSysexProcessor() override { return &processor; }
    ZarvoGlobalVariables& getGlobalVariables() override  { return globals; }
    int getCurrentProgramNumber() override               { return 3; }
    int getCurrentBankNumber() override                  { return 4; }

    int channel = 1;
    ZarvoGlobalVariables globals;
    // Declared last, so channel and globals are already initialised when this constructor receives
    // the panel.
    ZarvoSysexProcessorOwned processor { *this };
};

juce::String textFrom (FuzzedDataProvider& input)
{
    return ZarvoFuzz::textFromBytes (input.ConsumeRandomLengthString (256));
}

void exercise (ZarvoMidiMessage& message, FuzzedDataProvider& input)
{
    auto tree = message.getMidiTree();

    // Each pass draws at least the byte that selects the case, so the loop ends even when a case
    // draws nothing more.
    while (input.remaining_bytes() > 0)
    {
        switch (input.ConsumeIntegralInRange<int> (0, 9))
        {
            case 0: tree.setProperty (Ids::midiMessageType, input.ConsumeIntegralInRange<int> (-2, 16), nullptr); break;
            case 1: tree.setProperty (Ids::midiMessageMultiList, textFrom (input), nullptr); break;
            case 2: tree.setProperty (Ids::midiMessageSysExFormula, textFrom (input), nullptr); break;
            case 3: tree.setProperty (Ids::midiMessageZarvoValue, input.ConsumeIntegral<int>(), nullptr); break;
            case 4: tree.setProperty (Ids::midiMessageZarvoNumber, input.ConsumeIntegral<int>(), nullptr); break;
            case 5: tree.setProperty (Ids::midiMessageChannel, input.ConsumeIntegral<int>(), nullptr); break;
            case 6: tree.setProperty (Ids::midiMessageChannelOverride, input.ConsumeBool(), nullptr); break;
            case 7: message.setValue (input.ConsumeIntegral<int>()); break;
            case 8: message.setNumber (input.ConsumeIntegral<int>()); break;
            default: message.setChannel (input.ConsumeIntegral<int>()); break;
        }

        // Read after every single change, so that intermediate states are evaluated as well as the
        // last one.
        message.getValue();
        message.getNumber();
        message.getChannel();
    }

    message.getMidiBuffer (0);
    message.toString();

    for (const auto& item : message.getMidiMessageArray())
        midiMessageToString (item.message, 0, true, true, true, true, true, true, true, true);

    ZarvoMidiMessage copy (message);
    copy.getValue();
    bigIntegerToMemoryBlock (memoryBlockToBigInteger (message.getPatternData()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider input (data, size);

    // An exhausted provider returns the lowest value of the range. Empty input therefore takes
    // case 0 with the lowest int as channel and no globals, and exercise goes straight to its
    // closing reads.
    switch (input.ConsumeIntegralInRange<int> (0, 3))
    {
        case 0:
        {
            Panel panel;
            panel.channel = input.ConsumeIntegral<int>();
            // The count is tested after the decrement: 3 adds three globals, 0 adds none.
            for (auto count = input.ConsumeIntegralInRange<int> (0, 70); --count >= 0;)
                panel.globals.add (input.ConsumeIntegral<int>());

            // Declared after the panel it refers to, so it is destroyed first.
            ZarvoOwnedMidiMessage message (panel);
            exercise (message, input);
            break;
        }
        case 1:
        {
            ZarvoMidiMessage message (textFrom (input));
            exercise (message, input);
            break;
        }
        case 2:
        {
            const auto bytes = input.ConsumeBytes<uint8_t> (input.ConsumeIntegralInRange<size_t> (0, 64));
            ZarvoMidiMessage message (juce::MemoryBlock (bytes.data(), bytes.size()));
            exercise (message, input);
            break;
        }
        default:
        {
            ZarvoMidiMessage message (midiMessageFromHexString (textFrom (input)));
            exercise (message, input);
            break;
        }
    }

    return 0;
}
