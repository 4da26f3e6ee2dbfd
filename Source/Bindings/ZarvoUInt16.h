#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The sample format of unsigned 16-bit integers for the framework's audio-data pointers and
    converters: 2 bytes in the machine's byte order, read as the integer divided by 65536 (0 is
    0.0, 32768 is 0.5, 65535 is 0.9999847). Unlike the framework's unsigned 8-bit format the value
    is not centred: it never reads as negative.
*/
class ZarvoUInt16
{
public:
    inline ZarvoUInt16 (void* d) noexcept  : data (static_cast<juce::uint16*> (d))  {}

    inline void advance() noexcept                          { ++data; }
    inline void skip (int numSamples) noexcept              { data += numSamples; }
    inline float getAsFloatLE() const noexcept              { return (float) (juce::ByteOrder::swapIfBigEndian (*data) / 65536.0); }
    inline float getAsFloatBE() const noexcept              { return (float) (juce::ByteOrder::swapIfLittleEndian (*data) / 65536.0); }
    inline void setAsFloatLE (float newValue) noexcept      { *data = juce::ByteOrder::swapIfBigEndian (fromFloat (newValue)); }
    inline void setAsFloatBE (float newValue) noexcept      { *data = juce::ByteOrder::swapIfLittleEndian (fromFloat (newValue)); }
    inline juce::int32 getAsInt32LE() const noexcept        { return (juce::int32) ((juce::uint32) juce::ByteOrder::swapIfBigEndian (*data) << 15); }
    inline juce::int32 getAsInt32BE() const noexcept        { return (juce::int32) ((juce::uint32) juce::ByteOrder::swapIfLittleEndian (*data) << 15); }
    inline void setAsInt32LE (juce::int32 newValue) noexcept { *data = juce::ByteOrder::swapIfBigEndian (fromInt32 (newValue)); }
    inline void setAsInt32BE (juce::int32 newValue) noexcept { *data = juce::ByteOrder::swapIfLittleEndian (fromInt32 (newValue)); }
    inline void clear() noexcept                            { *data = 0; }
    inline void clearMultiple (int num) noexcept            { juce::zeromem (data, (size_t) (num * bytesPerSample)); }
    template <class SourceType> inline void copyFromLE (SourceType& source) noexcept  { setAsFloatLE (source.getAsFloat()); }
    template <class SourceType> inline void copyFromBE (SourceType& source) noexcept  { setAsFloatBE (source.getAsFloat()); }
    inline void copyFromSameType (ZarvoUInt16& source) noexcept  { *data = *source.data; }

    juce::uint16* data;
    enum { bytesPerSample = 2, maxValue = 0xffff, resolution = (1 << 15), isFloat = 0 };

private:
    static juce::uint16 fromFloat (float value) noexcept
    {
        return (juce::uint16) juce::jlimit (0, 0xffff, juce::roundToInt (value * 65536.0));
    }

    // The integer form of the framework's converters: 0 to 0.99998 of the positive int32 range.
    static juce::uint16 fromInt32 (juce::int32 value) noexcept
    {
        return (juce::uint16) (juce::jmax (0, value) >> 15);
    }
};
