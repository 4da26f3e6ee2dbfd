#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct lua_State;

/** Turns raw sample data of a device's sample dump into float audio and audio into raw bytes,
    for scripts through the global "converter".

    The conversions to float read a block of integer samples of one format: with interleaved
    true one channel of numSamples samples that every destination channel receives, with
    interleaved false numChannels channels one after the other (channel c from sample
    c * numSamples). The block must hold those samples and the buffer numChannels channels of
    numSamples samples; anything less ends the call with a Lua error before anything is written.
*/
class ZarvoLuaAudioConverter final
{
public:
    ZarvoLuaAudioConverter() = default;

    /** From signed 8-bit samples (v / 128). */
    void convertInt8 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** From unsigned 8-bit samples ((v - 128) / 128). */
    void convertUInt8 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** From signed 16-bit samples (v / 32768). */
    void convertInt16 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** From unsigned 16-bit samples (v / 65536, see ZarvoUInt16). */
    void convertUInt16 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** From signed 24-bit samples packed in 3 bytes (v / 8388608). */
    void convertInt24 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** From signed 32-bit samples (v / 2147483648). */
    void convertInt32 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const;

    /** numSamples unsigned 8-bit bytes of the reader's first channel from readerStartSample
        (0x80 is silence); numSamples zero bytes when the reader is null. Only channel 0 exists. */
    juce::MemoryBlock convertToUInt8 (juce::AudioFormatReader* reader, int numSamples, int readerStartSample, int channel, bool interleaved) const;

    /** Registers the class in the state and publishes a converter as the global "converter". */
    static void wrapForLua (lua_State* state);

private:
    JUCE_LEAK_DETECTOR (ZarvoLuaAudioConverter)
};
