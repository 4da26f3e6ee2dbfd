/*
 * Converts blocks of integer samples to float channels, and a reader's audio to unsigned 8-bit
 * bytes, for Lua scripts. The conversions to float differ only in the sample format they hand to
 * one template, which checks the sizes before it touches the buffer. The way back reads through a
 * temporary float buffer and returns a new block, which a free function wraps for Lua. The
 * converter keeps no state, so one global object can serve a whole Lua state.
 */
#include "Bindings/ZarvoLuaAudioConverter.h"
#include "Bindings/LMemoryBlock.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoUInt16.h"
#include "Foundation/ZarvoLuabind.h"

namespace
{
using juce::AudioData;

// The format supplies both the decoding and bytesPerSample, so another format needs only another
// instantiation. The argument what is the script's name for the call and starts each error text.
template <typename SourceFormat>
void convertToFloat (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels,
                     bool interleaved, const char* what)
{
    using Source = AudioData::Pointer<SourceFormat, AudioData::NativeEndian, AudioData::NonInterleaved, AudioData::Const>;
    using Destination = AudioData::Pointer<AudioData::Float32, AudioData::NativeEndian, AudioData::NonInterleaved, AudioData::NonConst>;

    // The counts come straight from a script and the buffer is not resized to fit them. Zero
    // channels or zero samples pass and write nothing.
    if (numChannels < 0 || numChannels > destination.getNumChannels())
        ZarvoBindingLimits::refuse (std::string (what) + ": " + std::to_string (numChannels) + " channels, but the buffer has "
                                    + std::to_string (destination.getNumChannels()));

    if (numSamples < 0 || numSamples > destination.getNumSamples())
        ZarvoBindingLimits::refuse (std::string (what) + ": " + std::to_string (numSamples) + " samples, but the buffer's channels hold "
                                    + std::to_string (destination.getNumSamples()));

    // Taken in 64 bits because the product of two large ints could overflow. Two channels of 1000
    // samples need 2000 samples, or 4000 bytes at 16 bits; with interleaved set they need 1000
    // samples, or 2000 bytes, as both channels read the same ones.
    const auto samplesNeeded = (juce::int64) numSamples * (interleaved ? 1 : numChannels);

    if (samplesNeeded * SourceFormat::bytesPerSample > (juce::int64) source.getSize())
        ZarvoBindingLimits::refuse (std::string (what) + ": the block of " + std::to_string (source.getSize()) + " bytes holds fewer than "
                                    + std::to_string (samplesNeeded) + " samples of " + std::to_string ((int) SourceFormat::bytesPerSample)
                                    + " bytes");

    const auto* bytes = static_cast<const char*> (source.getData());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Both pointer types step one sample at a time, so interleaved only changes where a
        // channel starts. Without it, channel 1 of 1000-sample channels in 24 bits starts at
        // sample 1000, which is byte 3000.
        const auto firstSample = interleaved ? 0 : (juce::int64) channel * numSamples;
        Destination (destination.getWritePointer (channel))
            .convertSamples (Source (bytes + firstSample * SourceFormat::bytesPerSample), numSamples);
    }
}
} // namespace

void ZarvoLuaAudioConverter::convertInt8 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    convertToFloat<AudioData::Int8> (source, destination, numSamples, numChannels, interleaved, "convertInt8");
}

void ZarvoLuaAudioConverter::convertUInt8 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    convertToFloat<AudioData::UInt8> (source, destination, numSamples, numChannels, interleaved, "convertUInt8");
}

void ZarvoLuaAudioConverter::convertInt16 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    convertToFloat<AudioData::Int16> (source, destination, numSamples, numChannels, interleaved, "convertInt16");
}

void ZarvoLuaAudioConverter::convertUInt16 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    // The framework's AudioData has no unsigned 16-bit format, so this one is the program's own
    // and must offer what the template uses, bytesPerSample included.
    convertToFloat<ZarvoUInt16> (source, destination, numSamples, numChannels, interleaved, "convertUInt16");
}

void ZarvoLuaAudioConverter::convertInt24 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    convertToFloat<AudioData::Int24> (source, destination, numSamples, numChannels, interleaved, "convertInt24");
}

void ZarvoLuaAudioConverter::convertInt32 (const juce::MemoryBlock& source, juce::AudioBuffer<float>& destination, int numSamples, int numChannels, bool interleaved) const
{
    convertToFloat<AudioData::Int32> (source, destination, numSamples, numChannels, interleaved, "convertInt32");
}

juce::MemoryBlock ZarvoLuaAudioConverter::convertToUInt8 (juce::AudioFormatReader* reader, int numSamples, int readerStartSample, int channel, bool) const
{
    // Has to come before the cast to size_t below, which would turn a negative count into an
    // enormous one.
    ZarvoBindingLimits::checkAudioSize (1, numSamples, "convertToUInt8");

    // Tested before the reader is, so a wrong channel is an error even when the reader is nil.
    if (channel != 0)
        ZarvoBindingLimits::refuse ("convertToUInt8: the samples are read into one channel, channel 0, not " + std::to_string (channel));

    // Zero-filled for the early return below: without a reader the script gets zero bytes, the
    // lowest level, and not the 0x80 of silence.
    juce::MemoryBlock bytes ((size_t) numSamples, true);

    if (reader == nullptr || numSamples == 0)
        return bytes;

    juce::AudioBuffer<float> samples (1, numSamples);
    // AudioBuffer does not initialise its samples. Cleared first, whatever the reader leaves
    // unfilled comes out as silence, 0x80, and not as noise.
    samples.clear();
    reader->read (&samples, 0, numSamples, readerStartSample, true, false);

    using Source = AudioData::Pointer<AudioData::Float32, AudioData::NativeEndian, AudioData::NonInterleaved, AudioData::Const>;
    using Destination = AudioData::Pointer<AudioData::UInt8, AudioData::NativeEndian, AudioData::NonInterleaved, AudioData::NonConst>;
    Destination (bytes.getData()).convertSamples (Source (samples.getReadPointer (0)), numSamples);
    return bytes;
}

namespace
{
// Takes the converter as its first parameter, so luabind can register it like a member. It exists
// to hand scripts the result as an LMemoryBlock.
LMemoryBlock convertToUInt8ForLua (const ZarvoLuaAudioConverter& converter, juce::AudioFormatReader* reader, int numSamples,
                                   int readerStartSample, int channel, bool interleaved)
{
    return LMemoryBlock (converter.convertToUInt8 (reader, numSamples, readerStartSample, channel, interleaved));
}
} // namespace

void ZarvoLuaAudioConverter::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoLuaAudioConverter> ("ZarvoLuaAudioConverter")
            .def (constructor<>())
            .def ("convertInt8", &ZarvoLuaAudioConverter::convertInt8)
            .def ("convertUInt8", &ZarvoLuaAudioConverter::convertUInt8)
            .def ("convertInt16", &ZarvoLuaAudioConverter::convertInt16)
            .def ("convertUInt16", &ZarvoLuaAudioConverter::convertUInt16)
            .def ("convertInt24", &ZarvoLuaAudioConverter::convertInt24)
            .def ("convertInt32", &ZarvoLuaAudioConverter::convertInt32)
            .def ("convertToUInt8", &convertToUInt8ForLua)
    ];

    // Must follow the registration above, since luabind can only turn the object into a Lua value
    // once its class is known. Lua keeps its own copy of the temporary.
    luabind::globals (state)["converter"] = ZarvoLuaAudioConverter();
}
