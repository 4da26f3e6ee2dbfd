/*
 * Puts a checking layer between scripts and the waveform component. Calls that load or feed audio
 * go to the component, and a failed result becomes a Lua error through check; the loadFromFile
 * pair returns false instead. Display settings are written as properties of the component, while
 * the queries read its thumbnail. Large integers cross to Lua as doubles.
 */
#include "Bindings/ZarvoWaveformBindings.h"

#include "Bindings/ZarvoBindingLimits.h"
#include "Components/Widgets/ZarvoWaveform.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/ZarvoLuaObject.h"

#include <cmath>
#include <luabind/out_value_policy.hpp>

namespace
{
// Does nothing on success; on failure the script sees the component's own message as the error
// text.
void check (const juce::Result& result)
{
    if (result.failed())
        ZarvoBindingLimits::refuse (result.getErrorMessage().toStdString());
}

void setReader (ZarvoWaveform& waveform, juce::AudioFormatReader& reader, double hashCode)
{
    // Must precede the clamp: jlimit passes NaN through unchanged, and converting NaN to an
    // integer is undefined.
    if (! std::isfinite (hashCode))
        ZarvoBindingLimits::refuse ("setReader: the hash code must be a finite number");

    // Kept inside the 64-bit range, where the conversion is defined.
    check (waveform.setReader (reader, (juce::int64) juce::jlimit (-9.0e18, 9.0e18, hashCode)));
}

void reset (ZarvoWaveform& waveform, int numChannels, double sampleRate, double totalSamples)
{
    check (waveform.reset (numChannels, sampleRate, totalSamples));
}

void addBlock (ZarvoWaveform& waveform, double sampleNumber, const juce::AudioBuffer<float>& block, int startOffset, int numSamples)
{
    check (waveform.addBlock (sampleNumber, block, startOffset, numSamples));
}

bool loadFile (ZarvoWaveform& waveform, const juce::File& file)
{
    return waveform.loadFromFile (file);
}

bool loadPath (ZarvoWaveform& waveform, const juce::String& path)
{
    // A relative path such as "kick.wav" becomes an empty File, which doesn't exist, so the result
    // is false and loadFromFile is never called. A directory fails the existsAsFile test in the
    // same way.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    return file.existsAsFile() && waveform.loadFromFile (file);
}

juce::File getCurrentFile (const ZarvoWaveform& waveform)
{
    return waveform.getCurrentFile();
}

void setVerticalZoomFactor (ZarvoWaveform& waveform, float factor)
{
    waveform.setProperty (Ids::uiWaveFormVeritcalZoomFactor, factor, false);
}

void setSourceSamplesPerThumbnailSample (ZarvoWaveform& waveform, int samples)
{
    if (samples < 1)
        ZarvoBindingLimits::refuse ("setSourceSamplesPerThumbnailSample: a thumbnail sample stands for at least 1 source sample");

    // Reached with 1 or more; 0 and negative counts have been refused.
    waveform.setProperty (Ids::uiWaveformSourceSamplesPerThumbnailSample, samples, false);
}

void setStart (ZarvoWaveform& waveform, double seconds)
{
    waveform.setProperty (Ids::uiWaveFormDrawSecondsStart, seconds, false);
}

void setEnd (ZarvoWaveform& waveform, double seconds)
{
    waveform.setProperty (Ids::uiWaveFormDrawSecondsEnd, seconds, false);
}

int getNumChannels (ZarvoWaveform& waveform)                 { return waveform.getThumbnail().getNumChannels(); }
// A double holds integers exactly up to 2^53, so a larger hash may come back rounded:
// 9007199254740993 reads as 9007199254740992.
double getHashCode (ZarvoWaveform& waveform)                 { return (double) waveform.getThumbnail().getHashCode(); }
float getApproximatePeak (ZarvoWaveform& waveform)           { return waveform.getThumbnail().getApproximatePeak(); }
// An int would run out after 2147483647 samples, about 12.4 hours at 48000 Hz; the double stays
// exact far beyond that.
double getNumSamplesFinished (ZarvoWaveform& waveform)       { return (double) waveform.getThumbnail().getNumSamplesFinished(); }
bool isFullyLoaded (ZarvoWaveform& waveform)                 { return waveform.getThumbnail().isFullyLoaded(); }
double getTotalLength (ZarvoWaveform& waveform)              { return waveform.getThumbnail().getTotalLength(); }

void getApproximateMinMax (ZarvoWaveform& waveform, double startTime, double endTime, int channel, float& minimum, float& maximum)
{
    // Both results go back to the script even when the channel is out of range, so they need
    // values first: channel 2 of a stereo waveform gives 0 and 0.
    minimum = maximum = 0.0f;

    if (juce::isPositiveAndBelow (channel, waveform.getThumbnail().getNumChannels()))
        waveform.getThumbnail().getApproximateMinMax (startTime, endTime, channel, minimum, maximum);
}
} // namespace

void ZarvoWaveformBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // Both bases must be registered earlier. The placeholders count the waveform as _1, so _5 and
    // _6 are minimum and maximum: a script passes start, end and channel and receives two numbers.
    // Adding a parameter before them means renumbering these.
    module (state)
    [
        class_<ZarvoWaveform, bases<ZarvoComponent, ZarvoLuaObject>> ("ZarvoWaveform")
            .def ("setReader", &setReader)
            .def ("reset", &reset)
            .def ("addBlock", &addBlock)
            .def ("loadFromFile", &loadFile)
            .def ("loadFromFile", &loadPath)
            .def ("getCurrentFile", &getCurrentFile)
            .def ("getCurrentAudioBuffer", &ZarvoWaveform::getCurrentAudioBuffer)
            .def ("setVerticalZoomFactor", &setVerticalZoomFactor)
            .def ("setSourceSamplesPerThumbnailSample", &setSourceSamplesPerThumbnailSample)
            .def ("setStart", &setStart)
            .def ("setEnd", &setEnd)
            .def ("clear", &ZarvoWaveform::clear)
            .def ("getNumChannels", &getNumChannels)
            .def ("getHashCode", &getHashCode)
            .def ("getApproximateMinMax", &getApproximateMinMax, pure_out_value (_5) + pure_out_value (_6))
            .def ("getApproximatePeak", &getApproximatePeak)
            .def ("getNumSamplesFinished", &getNumSamplesFinished)
            .def ("isFullyLoaded", &isFullyLoaded)
            .def ("getTotalLength", &getTotalLength)
    ];
}
