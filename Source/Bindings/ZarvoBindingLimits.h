#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

/*  The bounds that bound functions keep what a script asks for inside: sizes of images, counts
    of generated shapes, the accuracy of curve flattening. A request beyond them ends the call
    with a Lua error instead of an unbounded allocation or loop.
*/
namespace ZarvoBindingLimits
{
/** The largest width or height of an image that a script makes. */
constexpr int maxImageSide = 16384;

/** The most pixels of an image that a script makes (an ARGB image of 256 MB). */
constexpr juce::int64 maxImagePixels = (juce::int64) 8192 * 8192;

/** The most sides of a polygon or points of a star. */
constexpr int maxShapeCorners = 100000;

/** The most dashes that one dashed stroke makes. */
constexpr double maxDashes = 1000000.0;

/** The most channels of an audio buffer that a script makes or sizes. */
constexpr int maxAudioChannels = 64;

/** The most samples, over all channels, of an audio buffer that a script makes or sizes (128 MB of floats). */
constexpr juce::int64 maxAudioSamples = (juce::int64) 1 << 25;

/** The most bytes of a script's stream that a binding copies to keep for itself. */
constexpr juce::int64 maxStreamCopyBytes = (juce::int64) 1 << 28;

/** The most characters of a text that a script builds by padding or repeating (16 M: up to 64 MB). */
constexpr juce::int64 maxTextCharacters = (juce::int64) 1 << 24;

/** The most bytes of a memory block that a script sizes or grows (256 MB). */
constexpr juce::int64 maxMemoryBlockBytes = (juce::int64) 1 << 28;

/** The most bits of a big integer that a script sets or shifts (8 KB). */
constexpr int maxBigIntegerBits = 1 << 16;

/** Ends the bound call with a Lua error of the text. */
[[noreturn]] inline void refuse (const std::string& text)
{
    throw std::invalid_argument (text);
}

/** Refuses an image size that is empty or beyond the limits. */
inline void checkImageSize (int width, int height, const char* what)
{
    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide
        || (juce::int64) width * height > maxImagePixels)
        refuse (std::string (what) + ": an image must be 1 to " + std::to_string (maxImageSide)
                + " pixels wide and high, with at most " + std::to_string (maxImagePixels) + " pixels");
}

/** Refuses an audio buffer size beyond the limits: 1 to maxAudioChannels channels and at most
    maxAudioSamples samples over all of them. */
inline void checkAudioSize (int numChannels, double numSamples, const char* what)
{
    if (numChannels < 1 || numChannels > maxAudioChannels || ! (numSamples >= 0.0)
        || numSamples * numChannels > (double) maxAudioSamples)
        refuse (std::string (what) + ": an audio buffer must have 1 to " + std::to_string (maxAudioChannels)
                + " channels and at most " + std::to_string (maxAudioSamples) + " samples over all of them");
}

/** Refuses a range of samples that does not lie inside a buffer of the given size: a channel
    below numChannels (any channel when channel is -1), a start of 0 or more and a count of 0 or
    more that ends at or before numSamples. */
inline void checkSampleRange (int numChannels, int numSamples, int channel, int startSample, int count, const char* what)
{
    if ((channel != -1 && ! juce::isPositiveAndBelow (channel, numChannels)) || startSample < 0 || count < 0
        || (juce::int64) startSample + count > numSamples)
        refuse (std::string (what) + ": channel " + std::to_string (channel) + ", samples " + std::to_string (startSample)
                + " to " + std::to_string ((juce::int64) startSample + count) + " are outside a buffer of "
                + std::to_string (numChannels) + " channels and " + std::to_string (numSamples) + " samples");
}

/** Refuses a null pointer that a script passed (the only value it can give for raw data). */
inline void checkNotNil (const void* pointer, const char* what)
{
    if (pointer == nullptr)
        refuse (std::string (what) + ": the raw data must not be nil");
}

/** Refuses a text of more characters than maxTextCharacters. */
inline void checkTextLength (double numCharacters, const char* what)
{
    if (! (numCharacters <= (double) maxTextCharacters))
        refuse (std::string (what) + ": a text can have at most " + std::to_string (maxTextCharacters) + " characters");
}

/** The extra accuracy of curve flattening, kept where the flattening stays bounded. */
inline float checkedAccuracy (float extraAccuracy) noexcept
{
    if (! std::isfinite (extraAccuracy))
        return 1.0f;

    return juce::jlimit (0.01f, 100.0f, extraAccuracy);
}

/** The tolerance of curve flattening, kept where the flattening stays bounded. */
inline float checkedTolerance (float tolerance) noexcept
{
    if (! std::isfinite (tolerance))
        return 1.0f;

    return juce::jlimit (0.001f, 1.0e6f, tolerance);
}
} // namespace ZarvoBindingLimits
