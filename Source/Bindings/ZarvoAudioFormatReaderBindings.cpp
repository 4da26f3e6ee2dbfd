/*
 * Gives Lua scripts access to open audio files: their properties, their samples and a search by
 * level. Samples reach a script through an audio buffer, whose target range is checked before the
 * framework writes to it. The level search is cut to the length of the file before it starts. The
 * properties are read-only, which matters because that search relies on the reader's length.
 */
#include "Bindings/ZarvoAudioFormatReaderBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <luabind/dependency_policy.hpp>

namespace
{
using juce::AudioFormatReader;
using juce::int64;

// Returns the name by value, so the string given to Lua does not depend on the reader's lifetime.
juce::String getFormatName (const AudioFormatReader& reader)
{
    return reader.getFormatName();
}

// Sample arrays have no Lua form: the only value a script can give for them is nil.
bool readIntoArrays (AudioFormatReader& reader, int** destChannels, int numDestChannels, int64 startSampleInSource,
                     int numSamplesToRead, bool fillLeftoverChannelsWithCopies)
{
    // Has to precede the read, which would write through the array.
    ZarvoBindingLimits::checkNotNil (destChannels, "read");
    return reader.read (destChannels, numDestChannels, startSampleInSource, numSamplesToRead, fillLeftoverChannelsWithCopies);
}

// Only the destination range is checked. The position in the file may lie outside it, since the
// framework fills the missing part with silence.
void readIntoBuffer (AudioFormatReader& reader, juce::AudioBuffer<float>* buffer, int startSampleInDestBuffer,
                     int numSamples, int64 readerStartSample, bool useReaderLeftChan, bool useReaderRightChan)
{
    // Must come before the range check, which already asks the buffer for its size.
    if (buffer == nullptr)
        ZarvoBindingLimits::refuse ("read: the buffer must not be nil");

    // The -1 stands for all channels. In a buffer of 512 samples, a start of 500 leaves room for
    // 12 samples, and 13 would be refused.
    ZarvoBindingLimits::checkSampleRange (buffer->getNumChannels(), buffer->getNumSamples(), -1,
                                          startSampleInDestBuffer, numSamples, "read");
    reader.read (buffer, startSampleInDestBuffer, numSamples, readerStartSample, useReaderLeftChan, useReaderRightChan);
}

// The framework reads block after block until the count runs out, going on past the start of
// the file with silence when it searches backwards: the search stays inside the file.
int64 searchForLevel (AudioFormatReader& reader, int64 startSample, int64 numSamplesToSearch,
                      double magnitudeRangeMinimum, double magnitudeRangeMaximum, int minimumConsecutiveSamples)
{
    // A start equal to the length is allowed, because a backward search may begin at the very end.
    if (startSample < 0 || startSample > reader.lengthInSamples)
        ZarvoBindingLimits::refuse ("searchForLevel: the start must be from 0 to the reader's length");

    // A negative count searches backwards. With a length of 1000 and a start of 300 the count is
    // held between -300 and 700, so 5000 becomes 700 and -5000 becomes -300. The check above keeps
    // the lower limit from exceeding the upper one.
    numSamplesToSearch = juce::jlimit (-startSample, reader.lengthInSamples - startSample, numSamplesToSearch);
    return reader.searchForLevel (startSample, numSamplesToSearch, magnitudeRangeMinimum, magnitudeRangeMaximum,
                                  minimumConsecutiveSamples);
}
} // namespace

void ZarvoAudioFormatReaderBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The cast picks one overload of readMaxLevels. The dependency policy on input keeps the
    // reader alive while a script holds the stream, which the reader owns and would delete.
    module (state)
    [
        class_<AudioFormatReader> ("AudioFormatReader")
            .def ("getFormatName", &getFormatName)
            .def ("read", &readIntoArrays)
            .def ("read", &readIntoBuffer)
            .def ("readMaxLevels", static_cast<void (AudioFormatReader::*) (int64, int64, float&, float&, float&, float&)> (&AudioFormatReader::readMaxLevels))
            .def ("searchForLevel", &searchForLevel)
            .def_readonly ("sampleRate", &AudioFormatReader::sampleRate)
            .def_readonly ("bitsPerSample", &AudioFormatReader::bitsPerSample)
            .def_readonly ("lengthInSamples", &AudioFormatReader::lengthInSamples)
            .def_readonly ("numChannels", &AudioFormatReader::numChannels)
            .def_readonly ("usesFloatingPointData", &AudioFormatReader::usesFloatingPointData)
            .def_readonly ("metadataValues", &AudioFormatReader::metadataValues)
            .def_readonly ("input", &AudioFormatReader::input, dependency (result, _1))
    ];
}
