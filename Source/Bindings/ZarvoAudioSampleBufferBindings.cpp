/*
 * Gives Lua scripts a multichannel buffer of float samples with bounds checks that the framework
 * itself makes only in debug builds. Each wrapper follows the same order: check the sizes, indices
 * or ranges, then call the framework's method of the same purpose. The checks rely on a refusal
 * not returning, so a refused call leaves the buffer untouched. Several C++ wrappers share one Lua
 * name, and the name passed to a check is the Lua one, so that a script's error message names the
 * method it called.
 */
#include "Bindings/ZarvoAudioSampleBufferBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using Buffer = juce::AudioBuffer<float>;

// Takes the Lua object under construction instead of returning a buffer. This lets the size check
// run before any memory is allocated, which a plain luabind constructor would not allow.
void constructBuffer (const luabind::argument& self, int numChannels, int numSamples)
{
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "AudioSampleBuffer");
    // The framework leaves a new buffer's samples as the heap had them.
    ZarvoCheckedConstruction::construct<Buffer> (self, numChannels, numSamples).clear();
}

// With keepExistingContent, the samples that fit both the old and the new size survive; otherwise
// their values are not to be relied on.
void setSize (Buffer& buffer, int numChannels, int numSamples, bool keepExistingContent, bool clearExtraSpace)
{
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "setSize");
    buffer.setSize (numChannels, numSamples, keepExistingContent, clearExtraSpace);
}

// For access to a single sample. Unlike checkRange it gives -1 no special meaning and refuses it.
void checkIndex (const Buffer& buffer, int channel, int sample, const char* what)
{
    // With 2 channels of 512 samples, channel 1 and sample 511 is the last valid pair; sample 512
    // is refused. A buffer with no channels or no samples refuses every pair.
    if (! juce::isPositiveAndBelow (channel, buffer.getNumChannels()) || ! juce::isPositiveAndBelow (sample, buffer.getNumSamples()))
        ZarvoBindingLimits::refuse (std::string (what) + ": channel " + std::to_string (channel) + ", sample "
                                    + std::to_string (sample) + " is outside the buffer");
}

// A channel's range of samples (every channel with channel -1) that must lie inside the buffer.
void checkRange (const Buffer& buffer, int channel, int startSample, int numSamples, const char* what)
{
    ZarvoBindingLimits::checkSampleRange (buffer.getNumChannels(), buffer.getNumSamples(), channel, startSample, numSamples, what);
}

// Sample pointers have no Lua form: the only value a script can give for them is nil, which the
// framework would read through or write to.
void constructFromPointers (const luabind::argument& self, float** data, int numChannels, int numSamples)
{
    // Comes before the construction, as the framework reads the channel pointers while it builds
    // the buffer.
    ZarvoBindingLimits::checkNotNil (data, "AudioSampleBuffer");
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "AudioSampleBuffer");
    ZarvoCheckedConstruction::construct<Buffer> (self, data, numChannels, numSamples);
}

// Differs from the constructor above by an offset into each channel, which makes five arguments
// and lets luabind tell the two apart.
void constructFromPointersAt (const luabind::argument& self, float** data, int numChannels, int startSample, int numSamples)
{
    ZarvoBindingLimits::checkNotNil (data, "AudioSampleBuffer");
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "AudioSampleBuffer");
    ZarvoCheckedConstruction::construct<Buffer> (self, data, numChannels, startSample, numSamples);
}

float getSample (const Buffer& buffer, int channel, int sample)
{
    // The framework indexes straight into the channel's memory, so this is what stops a read
    // outside it.
    checkIndex (buffer, channel, sample, "getSample");
    return buffer.getSample (channel, sample);
}

void setSample (Buffer& buffer, int channel, int sample, float value)
{
    // Matters more than in getSample: a wrong index here would overwrite foreign memory.
    checkIndex (buffer, channel, sample, "setSample");
    buffer.setSample (channel, sample, value);
}

// The extra flag lets the framework keep its present memory block when the new size fits in it,
// which spares an allocation for buffers that shrink and grow again.
void setSizeAvoiding (Buffer& buffer, int numChannels, int numSamples, bool keepExistingContent, bool clearExtraSpace,
                      bool avoidReallocating)
{
    ZarvoBindingLimits::checkAudioSize (numChannels, numSamples, "setSize");
    buffer.setSize (numChannels, numSamples, keepExistingContent, clearExtraSpace, avoidReallocating);
}

void clear (Buffer& buffer)
{
    buffer.clear();
}

// Works on all channels, hence the -1 in the check. Scripts reach it as clear with two arguments,
// and the version for one channel with three.
void clearRange (Buffer& buffer, int startSample, int numSamples)
{
    checkRange (buffer, -1, startSample, numSamples, "clear");
    buffer.clear (startSample, numSamples);
}

void clearChannelRange (Buffer& buffer, int channel, int startSample, int numSamples)
{
    checkRange (buffer, channel, startSample, numSamples, "clear");
    buffer.clear (channel, startSample, numSamples);
}

// The channel comes first: applyGain (0, 0, 512, 0.5) halves channel 0, while applyGain (0, 512,
// 0.5) halves every channel.
void applyGainToChannel (Buffer& buffer, int channel, int startSample, int numSamples, float gain)
{
    checkRange (buffer, channel, startSample, numSamples, "applyGain");
    buffer.applyGain (channel, startSample, numSamples, gain);
}

void applyGain (Buffer& buffer, int startSample, int numSamples, float gain)
{
    checkRange (buffer, -1, startSample, numSamples, "applyGain");
    buffer.applyGain (startSample, numSamples, gain);
}

// The framework copies with the vector operations, which take no overlapping ranges: a buffer
// copied or added into itself works from a copy.
void addFromBuffer (Buffer& buffer, int destChannel, int destStartSample, const Buffer& source, int sourceChannel,
                    int sourceStartSample, int numSamples, float gain)
{
    // Both ranges are checked before the copy is made, so a refused call never duplicates a large
    // buffer.
    checkRange (buffer, destChannel, destStartSample, numSamples, "addFrom");
    checkRange (source, sourceChannel, sourceStartSample, numSamples, "addFrom");
    // Compares addresses, not contents. For two different buffers this is an empty buffer that
    // costs no sample memory; for the same one it is a full copy, even if the ranges do not
    // overlap.
    const Buffer copy (&buffer == &source ? source : Buffer());
    // Both branches are const lvalues, so the source is passed by reference and not copied once
    // more.
    buffer.addFrom (destChannel, destStartSample, &buffer == &source ? copy : source, sourceChannel, sourceStartSample, numSamples, gain);
}

void copyFromBuffer (Buffer& buffer, int destChannel, int destStartSample, const Buffer& source, int sourceChannel,
                     int sourceStartSample, int numSamples)
{
    checkRange (buffer, destChannel, destStartSample, numSamples, "copyFrom");
    checkRange (source, sourceChannel, sourceStartSample, numSamples, "copyFrom");
    // Copying samples 0 to 99 of a channel to position 50 of the same channel overlaps at 50 to
    // 99. Reading from the copy gives the target the old values there.
    const Buffer copy (&buffer == &source ? source : Buffer());
    buffer.copyFrom (destChannel, destStartSample, &buffer == &source ? copy : source, sourceChannel, sourceStartSample, numSamples);
}

void addFromPointer (Buffer& buffer, int destChannel, int destStartSample, const float* source, int numSamples, float gain)
{
    // Pointer first, range second: a range can be checked only for the destination, as a bare
    // pointer carries no length.
    ZarvoBindingLimits::checkNotNil (source, "addFrom");
    checkRange (buffer, destChannel, destStartSample, numSamples, "addFrom");
    buffer.addFrom (destChannel, destStartSample, source, numSamples, gain);
}

void addFromWithRamp (Buffer& buffer, int destChannel, int destStartSample, const float* source, int numSamples,
                      float startGain, float endGain)
{
    ZarvoBindingLimits::checkNotNil (source, "addFromWithRamp");
    checkRange (buffer, destChannel, destStartSample, numSamples, "addFromWithRamp");
    buffer.addFromWithRamp (destChannel, destStartSample, source, numSamples, startGain, endGain);
}

void copyFromPointer (Buffer& buffer, int destChannel, int destStartSample, const float* source, int numSamples)
{
    ZarvoBindingLimits::checkNotNil (source, "copyFrom");
    checkRange (buffer, destChannel, destStartSample, numSamples, "copyFrom");
    buffer.copyFrom (destChannel, destStartSample, source, numSamples);
}

// A wrapper apart from the one above because the framework's version with a gain is a separate
// overload.
void copyFromPointerWithGain (Buffer& buffer, int destChannel, int destStartSample, const float* source, int numSamples, float gain)
{
    ZarvoBindingLimits::checkNotNil (source, "copyFrom");
    checkRange (buffer, destChannel, destStartSample, numSamples, "copyFrom");
    buffer.copyFrom (destChannel, destStartSample, source, numSamples, gain);
}

void copyFromWithRamp (Buffer& buffer, int destChannel, int destStartSample, const float* source, int numSamples,
                       float startGain, float endGain)
{
    ZarvoBindingLimits::checkNotNil (source, "copyFromWithRamp");
    checkRange (buffer, destChannel, destStartSample, numSamples, "copyFromWithRamp");
    buffer.copyFromWithRamp (destChannel, destStartSample, source, numSamples, startGain, endGain);
}

juce::Range<float> findMinMax (const Buffer& buffer, int channel, int startSample, int numSamples)
{
    checkRange (buffer, channel, startSample, numSamples, "findMinMax");
    return buffer.findMinMax (channel, startSample, numSamples);
}

// The magnitude is the largest absolute value: samples between -0.8 and 0.5 give 0.8.
float getMagnitude (const Buffer& buffer, int channel, int startSample, int numSamples)
{
    checkRange (buffer, channel, startSample, numSamples, "getMagnitude");
    return buffer.getMagnitude (channel, startSample, numSamples);
}

// Takes the largest magnitude of all channels, not their sum: 0.3 in one and 0.8 in another give
// 0.8.
float getMagnitudeOfAll (const Buffer& buffer, int startSample, int numSamples)
{
    checkRange (buffer, -1, startSample, numSamples, "getMagnitude");
    return buffer.getMagnitude (startSample, numSamples);
}

// The root of the mean square: the two samples 0.6 and -0.8 give the root of (0.36 + 0.64) / 2,
// about 0.71. A count of zero gives 0, without a division.
float getRMSLevel (const Buffer& buffer, int channel, int startSample, int numSamples)
{
    checkRange (buffer, channel, startSample, numSamples, "getRMSLevel");
    return buffer.getRMSLevel (channel, startSample, numSamples);
}
} // namespace

void ZarvoAudioSampleBufferBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The three constructors are bound as methods under the name luabind calls for construction,
    // which is how the checks get in front of it. The readers and writers of audio files take this
    // same class, so their buffer methods need it registered in the state. Both names for the
    // channel array lead to one framework method.
    module (state)
    [
        class_<Buffer> ("AudioSampleBuffer")
            .def (ZarvoCheckedConstruction::constructorName, &constructBuffer)
            .def (ZarvoCheckedConstruction::constructorName, &constructFromPointers)
            .def (ZarvoCheckedConstruction::constructorName, &constructFromPointersAt)
            .def ("getNumChannels", &Buffer::getNumChannels)
            .def ("getNumSamples", &Buffer::getNumSamples)
            .def ("getArrayOfChannels", static_cast<float* const* (Buffer::*)() noexcept> (&Buffer::getArrayOfWritePointers))
            .def ("getArrayOfWritePointers", static_cast<float* const* (Buffer::*)() noexcept> (&Buffer::getArrayOfWritePointers))
            .def ("setSize", &setSize)
            .def ("setSize", &setSizeAvoiding)
            .def ("getSample", &getSample)
            .def ("setSample", &setSample)
            .def ("clear", &clear)
            .def ("clear", &clearRange)
            .def ("clear", &clearChannelRange)
            .def ("applyGain", &applyGainToChannel)
            .def ("applyGain", &applyGain)
            .def ("addFrom", &addFromBuffer)
            .def ("addFrom", &addFromPointer)
            .def ("addFromWithRamp", &addFromWithRamp)
            .def ("copyFrom", &copyFromBuffer)
            .def ("copyFrom", &copyFromPointer)
            .def ("copyFrom", &copyFromPointerWithGain)
            .def ("copyFromWithRamp", &copyFromWithRamp)
            .def ("findMinMax", &findMinMax)
            .def ("getMagnitude", &getMagnitude)
            .def ("getMagnitude", &getMagnitudeOfAll)
            .def ("getRMSLevel", &getRMSLevel)
    ];
}
