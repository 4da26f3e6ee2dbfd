/*
 * Drives the script-side converter object from Lua and compares each result with values worked out
 * by hand. Every test makes its own LuaSnippetPanel, whose globals live from one snippet to the
 * next, so later rows can use buffers and readers that earlier rows made, and the order of rows
 * matters. The first two tests turn raw bytes into float samples, and the last goes the other way,
 * from an audio file's reader to unsigned bytes. Refused calls are checked by a part of their
 * error text.
 */
#include "Support/LuaSnippets.h"
#include "Support/ScopedTemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

using namespace ZarvoTest;

TEST (ZarvoLuaAudioConverter, IntegerSamplesConvertToTheHandComputedFloats)
{
    LuaSnippetPanel lua;
    // The helper looks the method up by name, so the converter is passed explicitly as the object.
    // Nine significant digits are enough to tell any two floats apart, so a result off by one
    // rounding step fails.
    lua.run ("function convert (kind, bytes, numSamples) local b = AudioSampleBuffer (1, numSamples) "
             "converter[kind] (converter, MemoryBlock (bytes), b, numSamples, 1, true) "
             "local values = {} for i = 0, numSamples - 1 do values[#values + 1] = string.format ('%.9g', b:getSample (0, i)) end "
             "return table.concat (values, ' ') end");

    // Multi-byte samples are little-endian: 0x00, 0x00, 0x40 is 0x400000, and divided by 0x800000
    // gives 0.5. Unsigned 8-bit data is centred on 128, so 0xFF is (255 - 128) / 128 = 0.9921875,
    // while unsigned 16-bit data is not centred: 0x8000 / 65536 = 0.5.
    lua.expectAll ({
        { "convert ('convertUInt16', { 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF }, 3)", "0 0.5 0.999984741" },
        { "convert ('convertInt16', { 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF }, 3)", "0 -1 -3.05175781e-05" },
        { "convert ('convertUInt8', { 0x00, 0x80, 0xFF }, 3)", "-1 0 0.9921875" },
        { "convert ('convertInt8', { 0x00, 0x80, 0xFF }, 3)", "0 -1 -0.0078125" },
        { "convert ('convertInt24', { 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80 }, 3)", "0.5 -1.1920929e-07 -1" },
        { "convert ('convertInt32', { 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40 }, 2)", "-1 0.5" },
        { "class_info (converter).name, class_info (ZarvoLuaAudioConverter ()).name", "ZarvoLuaAudioConverter, ZarvoLuaAudioConverter" },
    });
}

TEST (ZarvoLuaAudioConverter, ChannelsAreFilledFromOneBlockOrOneAfterTheOtherAndNothingOutsideIsTouched)
{
    LuaSnippetPanel lua;
    // The buffer n from the second row serves the error rows and the last one. The 64-byte blocks
    // hold 16 samples of 32 bits, so those calls fail on the channel or sample count and not on
    // the block's size. In the last row 0xFF would become 0.9921875 if a sample were converted; n
    // still reads 0, so zero samples write nothing.
    lua.expectAll ({
        // Interleaved: one mono block into every channel.
        { "b = AudioSampleBuffer (2, 2) converter:convertInt16 (MemoryBlock ({ 0x00, 0x40, 0x00, 0xC0 }), b, 2, 2, true) "
          "return b:getSample (0, 0), b:getSample (0, 1), b:getSample (1, 0), b:getSample (1, 1)", "0.5, -0.5, 0.5, -0.5" },
        // Not interleaved: channel c from sample c * numSamples.
        { "n = AudioSampleBuffer (2, 2) converter:convertUInt8 (MemoryBlock ({ 0x80, 0xC0, 0x40, 0x00 }), n, 2, 2, false) "
          "return n:getSample (0, 0), n:getSample (0, 1), n:getSample (1, 0), n:getSample (1, 1)", "0, 0.5, -0.5, -1" },
        { "w = AudioSampleBuffer (2, 4) w:clear () converter:convertUInt8 (MemoryBlock ({ 0xFF, 0xFF }), w, 1, 2, false) "
          "return w:getSample (0, 0), w:getSample (1, 0), w:getSample (1, 1), w:getSample (0, 1)", "0.9921875, 0.9921875, 0, 0" },
        { "converter:convertUInt8 (MemoryBlock ({ 0x80, 0xC0, 0x40 }), n, 2, 2, false)", luaError ("the block of 3 bytes holds fewer than 4 samples of 1 bytes") },
        { "converter:convertInt24 (MemoryBlock ({ 1, 2, 3, 4, 5 }), n, 2, 1, true)", luaError ("holds fewer than 2 samples of 3 bytes") },
        { "converter:convertInt32 (MemoryBlock (64, true), n, 2, 3, true)", luaError ("3 channels, but the buffer has 2") },
        { "converter:convertInt32 (MemoryBlock (64, true), n, 3, 1, true)", luaError ("3 samples, but the buffer's channels hold 2") },
        { "converter:convertInt8 (MemoryBlock (64, true), n, -1, 1, true)", luaError ("-1 samples") },
        { "converter:convertInt8 (MemoryBlock (64, true), n, 1, -1, true)", luaError ("-1 channels") },
        { "converter:convertInt8 (ZarvoLuaMemoryBlock (4, true), n, 1, 1, true)", luaError ("No matching overload found") },
        { "converter:convertInt8 (MemoryBlock (4, true), n, 1, 1)", luaError ("No matching overload found") },
        { "converter:convertUInt8 (MemoryBlock ({ 0xFF }), n, 0, 2, false) return n:getSample (0, 0)", "0" },
    });
}

TEST (ZarvoLuaAudioConverter, ReadersBecomeUnsignedBytes)
{
    ScopedTemporaryFolder folder;
    const auto file = folder.getFolder().getChildFile ("levels.wav");
    {
        // The inner scope destroys the writer, which completes and closes the file, before a
        // reader opens it.
        const float levels[] = { 0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f };
        juce::AudioBuffer<float> buffer (1, 6);

        for (int i = 0; i < 6; ++i)
            buffer.setSample (0, i, levels[i]);

        juce::WavAudioFormat wav;
        // The writer takes over the stream. With 32 bits JUCE stores floats, so 2.0 reaches the
        // file unclipped and its limiting is left to the conversion.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 6));
    }

    LuaSnippetPanel lua;
    // A long bracket keeps the backslashes of a Windows path.
    const auto open = "r = afm:createReaderFor (File ([[" + file.getFullPathName() + "]])) return r.lengthInSamples";
    // The global r is used by the rows below, so the test stops here if the file did not open with
    // all six samples.
    ASSERT_EQ (lua.run (open), "6");
    // Silence is 0x80 and full scale is limited: 0.5 gives c0, and both 1.0 and 2.0 give ff. Five
    // samples from position 3 run past the end of the six, so two bytes of 80 follow. A nil reader
    // gives zero bytes instead.
    lua.expectAll ({
        { "converter:convertToUInt8 (r, 6, 0, 0, true):toHexString (1)", "80 ff 00 c0 40 ff" },
        { "converter:convertToUInt8 (r, 6, 0, 0, false):toHexString (1)", "80 ff 00 c0 40 ff" },
        { "converter:convertToUInt8 (r, 5, 3, 0, true):toHexString (1)", "c0 40 ff 80 80" },
        { "converter:convertToUInt8 (nil, 4, 0, 0, true):toHexString (1), class_info (converter:convertToUInt8 (nil, 1, 0, 0, true)).name", "00 00 00 00, MemoryBlock" },
        { "converter:convertToUInt8 (r, 0, 0, 0, true):getSize()", "0" },
        { "converter:convertToUInt8 (r, 4, 0, 1, true)", luaError ("channel 0, not 1") },
        { "converter:convertToUInt8 (r, -4, 0, 0, true)", luaError ("an audio buffer must have") },
        { "converter:convertToUInt8 (r, 2147483647, 0, 0, true)", luaError ("an audio buffer must have") },
    });
}
