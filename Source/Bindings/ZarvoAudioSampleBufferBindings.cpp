#include "Bindings/ZarvoAudioSampleBufferBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using Buffer = juce::AudioBuffer<float>;

void constructBuffer (const luabind::argument& self, int numChannels, int numSamples)
{
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "AudioSampleBuffer");
    ZarvoCheckedConstruction::construct<Buffer> (self, numChannels, numSamples);
}

void setSize (Buffer& buffer, int numChannels, int numSamples, bool keepExistingContent, bool clearExtraSpace)
{
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "setSize");
    buffer.setSize (numChannels, numSamples, keepExistingContent, clearExtraSpace);
}

void checkIndex (const Buffer& buffer, int channel, int sample, const char* what)
{
    if (! juce::isPositiveAndBelow (channel, buffer.getNumChannels()) || ! juce::isPositiveAndBelow (sample, buffer.getNumSamples()))
        ZarvoBindingLimits::refuse (std::string (what) + ": channel " + std::to_string (channel) + ", sample "
                                    + std::to_string (sample) + " is outside the buffer");
}

float getSample (const Buffer& buffer, int channel, int sample)
{
    checkIndex (buffer, channel, sample, "getSample");
    return buffer.getSample (channel, sample);
}

void setSample (Buffer& buffer, int channel, int sample, float value)
{
    checkIndex (buffer, channel, sample, "setSample");
    buffer.setSample (channel, sample, value);
}

void clear (Buffer& buffer)
{
    buffer.clear();
}

float getMagnitude (const Buffer& buffer, int channel, int startSample, int numSamples)
{
    if (! juce::isPositiveAndBelow (channel, buffer.getNumChannels()) || startSample < 0 || numSamples < 0
        || startSample > buffer.getNumSamples() - numSamples)
        ZarvoBindingLimits::refuse ("getMagnitude: the range is outside the buffer");

    return buffer.getMagnitude (channel, startSample, numSamples);
}
} // namespace

void ZarvoAudioSampleBufferBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<Buffer> ("AudioSampleBuffer")
            .def (ZarvoCheckedConstruction::constructorName, &constructBuffer)
            .def ("getNumChannels", &Buffer::getNumChannels)
            .def ("getNumSamples", &Buffer::getNumSamples)
            .def ("setSize", &setSize)
            .def ("getSample", &getSample)
            .def ("setSample", &setSample)
            .def ("getMagnitude", &getMagnitude)
            .def ("clear", &clear)
    ];
}
