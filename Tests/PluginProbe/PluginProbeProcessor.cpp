/*
 * A small stereo plug-in whose effect on a host's MIDI and state can be predicted exactly.
 * processBlock rewrites incoming events into a second buffer, counts them and swaps the buffers,
 * while the audio passes through unchanged. The count and the level parameter make up the saved
 * state, so a host can check after a reload that both came back.
 */
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr juce::uint32 stateMagic = 0x4252505a; // "ZPRB" in the chunk's little-endian bytes

/** A minimal plug-in that proves the VST2 and VST3 build path: it echoes the host's MIDI at
    the same sample positions, notes transposed up an octave and controller values inverted,
    keeps one parameter and stores it with a count of the events echoed so far.
*/
class PluginProbeProcessor final : public juce::AudioProcessor
{
public:
    PluginProbeProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                           .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        // addParameter takes ownership, so level is a plain pointer that stays valid as long as
        // the processor.
        addParameter (level = new juce::AudioParameterFloat ({ "level", 1 }, "Level", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
            && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    const juce::String getName() const override                 { return JucePlugin_Name; }
    bool acceptsMidi() const override                           { return true; }
    bool producesMidi() const override                          { return true; }
    double getTailLengthSeconds() const override                { return 0.0; }
    bool hasEditor() const override                             { return false; }
    juce::AudioProcessorEditor* createEditor() override         { return nullptr; }
    int getNumPrograms() override                               { return 1; }
    int getCurrentProgram() override                            { return 0; }
    void setCurrentProgram (int) override                       {}
    const juce::String getProgramName (int) override            { return "Default"; }
    void changeProgramName (int, const juce::String&) override  {}

    // Reserves 8192 bytes ahead of playback, so that adding events need not allocate on the audio
    // thread.
    void prepareToPlay (double, int) override                   { echoed.ensureSize (8192); }
    void releaseResources() override                            {}

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override
    {
        // After the swap in the last block this holds the events the host passed in then, which
        // must not be sent again.
        echoed.clear();

        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();

            // Note-offs move with their note-ons, so notes still end: 60 becomes 72. The limit
            // keeps the number valid, as 120 gives 127 instead of 132. A controller value of 100
            // becomes 27. Other messages pass unchanged.
            if (message.isNoteOnOrOff())
                message.setNoteNumber (juce::jmin (127, message.getNoteNumber() + 12));
            else if (message.isController())
                message = juce::MidiMessage::controllerEvent (message.getChannel(), message.getControllerNumber(),
                                                              127 - message.getControllerValue());

            echoed.addEvent (message, metadata.samplePosition);
            // Atomic because a host may ask for the state on another thread while audio is
            // running.
            ++numEventsEchoed;
        }

        midi.swapWith (echoed);
    }

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        // With false the stream replaces what destData held instead of appending to it. The result
        // is 12 bytes: the magic, the level as a float and the count.
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) stateMagic);
        out.writeFloat (level->get());
        out.writeInt (numEventsEchoed);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        // With false the stream reads the host's memory directly without a copy, which is enough
        // because it does not outlive this call.
        juce::MemoryInputStream in (data, (size_t) sizeInBytes, false);

        // The size is tested first, and reading the magic moves the stream on to the level. A
        // chunk that fails either test leaves the level and the count as they were.
        if (sizeInBytes != 12 || (juce::uint32) in.readInt() != stateMagic)
            return;

        *level = in.readFloat();
        numEventsEchoed = in.readInt();
    }

private:
    juce::AudioParameterFloat* level = nullptr;
    juce::MidiBuffer echoed;
    std::atomic<int> numEventsEchoed { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProbeProcessor)
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProbeProcessor();
}
