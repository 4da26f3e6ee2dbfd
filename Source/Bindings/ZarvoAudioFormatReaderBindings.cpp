#include "Bindings/ZarvoAudioFormatReaderBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::String getFormatName (const juce::AudioFormatReader& reader)
{
    return reader.getFormatName();
}
} // namespace

void ZarvoAudioFormatReaderBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AudioFormatReader;

    module (state)
    [
        class_<AudioFormatReader> ("AudioFormatReader")
            .def ("getFormatName", &getFormatName)
            .def_readonly ("sampleRate", &AudioFormatReader::sampleRate)
            .def_readonly ("bitsPerSample", &AudioFormatReader::bitsPerSample)
            .def_readonly ("lengthInSamples", &AudioFormatReader::lengthInSamples)
            .def_readonly ("numChannels", &AudioFormatReader::numChannels)
            .def_readonly ("usesFloatingPointData", &AudioFormatReader::usesFloatingPointData)
    ];
}
