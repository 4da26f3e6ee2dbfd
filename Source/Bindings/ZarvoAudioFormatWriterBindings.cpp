/*
 * Lets Lua scripts write audio to a file through an existing writer, taking samples from a reader,
 * a source or a buffer. For a reader the count is shortened to what is left in it; for a buffer a
 * range that does not fit is refused instead. No constructor is bound, so a script can only use a
 * writer it is handed.
 */
#include "Bindings/ZarvoAudioFormatWriterBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using juce::AudioFormatWriter;
using juce::int64;

juce::String getFormatName (const AudioFormatWriter& writer)
{
    return writer.getFormatName();
}

// The framework reads (and writes) the whole count, with silence past the reader's end: the
// count stays inside the reader.
bool writeFromAudioReader (AudioFormatWriter& writer, juce::AudioFormatReader& reader, int64 startSample, int64 numSamplesToRead)
{
    // Also keeps the subtraction below from going negative. A start at the very end passes and
    // leaves nothing to write.
    if (startSample < 0 || startSample > reader.lengthInSamples)
        ZarvoBindingLimits::refuse ("writeFromAudioReader: the start must be from 0 to the reader's length");

    const auto available = reader.lengthInSamples - startSample;
    // A negative count means the rest of the reader. With a length of 1000 and a start of 900,
    // both -1 and 500 write 100 samples, and 40 writes 40.
    return writer.writeFromAudioReader (reader, startSample, numSamplesToRead < 0 ? available : juce::jmin (numSamplesToRead, available));
}

bool writeFromAudioSampleBuffer (AudioFormatWriter& writer, const juce::AudioBuffer<float>& source, int startSample, int numSamples)
{
    // The -1 checks the range against all channels, as the writer takes its samples from the whole
    // buffer.
    ZarvoBindingLimits::checkSampleRange (source.getNumChannels(), source.getNumSamples(), -1, startSample, numSamples,
                                          "writeFromAudioSampleBuffer");
    return writer.writeFromAudioSampleBuffer (source, startSample, numSamples);
}
} // namespace

void ZarvoAudioFormatWriterBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<AudioFormatWriter> ("AudioFormatWriter")
            .def ("getFormatName", &getFormatName)
            .def ("writeFromAudioReader", &writeFromAudioReader)
            .def ("writeFromAudioSource", &AudioFormatWriter::writeFromAudioSource)
            .def ("writeFromAudioSampleBuffer", &writeFromAudioSampleBuffer)
            .def ("getSampleRate", &AudioFormatWriter::getSampleRate)
            .def ("getNumChannels", &AudioFormatWriter::getNumChannels)
            .def ("getBitsPerSample", &AudioFormatWriter::getBitsPerSample)
            .def ("isFloatingPoint", &AudioFormatWriter::isFloatingPoint)
    ];
}
