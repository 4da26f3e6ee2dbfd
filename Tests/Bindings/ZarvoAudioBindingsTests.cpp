/*
 * Drives the audio bindings from Lua: files and zip streams are read through readers and formats,
 * and sample buffers are changed and measured. C++ writes the files from a formula that Lua
 * computes again, so samples can be compared for equality with no tolerance. Snippets run on one
 * panel share its globals, so a reader or buffer made in one is used, or dropped and collected, in
 * a later one, and their order matters. The file tests are built only where FLAC and Ogg Vorbis
 * are available; the buffer test is built regardless.
 */
#include "Support/LuaSnippets.h"
#include "Support/ScopedTemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

using namespace ZarvoTest;

// The Windows build has neither FLAC nor Ogg Vorbis.
#if JUCE_USE_FLAC && JUCE_USE_OGGVORBIS
namespace
{
constexpr int numTestSamples = 1000;

// Sample i of channel c of the test files: whole steps of 16-bit audio, so that both formats
// keep them exactly. Lua computes the same formula when it compares.
float testSample (int channel, int index)
{
    // Sample 0 of channel 0 is (0 - 32768) / 32768 = -1, the largest magnitude there is; sample
    // 999 of channel 1 is (36963 + 1000 - 32768) / 32768 = 5195 / 32768. Dividing by a power of
    // two is exact in a float, so Lua's doubles give equal values.
    return (float) ((index * 37 + channel * 1000) % 65536 - 32768) / 32768.0f;
}

// Has to stay in step with testSample above: a change to one alone makes the comparisons fail.
const char* const luaTestSample = "function testSample (c, i) return ((i * 37 + c * 1000) % 65536 - 32768) / 32768 end";

// Writes a stereo 16-bit file of the test samples with the framework's writer of the format.
void writeTestFile (juce::AudioFormat& format, const juce::File& file)
{
    juce::AudioBuffer<float> buffer (2, numTestSamples);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numTestSamples; ++i)
            buffer.setSample (channel, i, testSample (channel, i));

    // The writer takes over the stream and completes the file when it is destroyed at the end of
    // this function, so the file can be read once the call returns.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr) << format.getFormatName();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, numTestSamples));
}

// The file's path as a Lua string, in a long bracket that keeps a Windows path's backslashes.
juce::String luaPath (const juce::File& file)
{
    return "[[" + file.getFullPathName() + "]]";
}
} // namespace

TEST (ZarvoAudioBindings, WavAndFlacFilesReadBackSampleForSampleThroughThePanelsFormatManager)
{
    ScopedTemporaryFolder folder;
    const auto wav = folder.getFolder().getChildFile ("tone.wav");
    const auto flac = folder.getFolder().getChildFile ("tone.flac");
    juce::WavAudioFormat wavFormat;
    juce::FlacAudioFormat flacFormat;
    writeTestFile (wavFormat, wav);
    writeTestFile (flacFormat, flac);

    LuaSnippetPanel lua;
    lua.run (luaTestSample);

    for (const auto& file : { wav, flac })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        // r is a global on purpose: the snippets after this one go on using the reader.
        const auto open = "r = afm:createReaderFor (File (" + luaPath (file) + ")) return r.numChannels, r.sampleRate, r.lengthInSamples, type (r.lengthInSamples), r.bitsPerSample";
        EXPECT_EQ (lua.run (open), "2, 44100, 1000, number, 16");

        // Read in two pieces, the second into the buffer's middle, and compared sample for sample.
        EXPECT_EQ (lua.run ("b = AudioSampleBuffer (2, 1000) r:read (b, 0, 400, 0, true, true) r:read (b, 400, 600, 400, true, true) "
                            "local wrong = 0 for c = 0, 1 do for i = 0, 999 do if b:getSample (c, i) ~= testSample (c, i) then wrong = wrong + 1 end end end "
                            "return wrong, b:getMagnitude (0, 0, 1000) == 1, b:getMagnitude (0, 1000) == 1"),
                   "0, true, true");
    }

    // r and b are left from the last pass of the loop, so r reads the FLAC file and b has 2
    // channels of 1000 samples. A read of 1001 samples exceeds b by one and is an error, while a
    // search that runs past the file's ends simply finds nothing and gives -1. Format indices
    // start at 0, with FLAC at 2, and an index outside the list gives nil.
    lua.expectAll ({
        { "afm:getNumKnownFormats(), class_info (afm:getDefaultFormat()).name", "4, WavAudioFormat" },
        { "class_info (afm:getKnownFormat (2)).name, class_info (afm:findFormatForFileExtension ('.ogg')).name", "FlacAudioFormat, OggVorbisAudioFormat" },
        { "afm:getKnownFormat (99), afm:getKnownFormat (-1)", "nil, nil" },
        { "afm:getWildcardForAllFormats():find ('*.flac') ~= nil", "true" },
        { "afm:createReaderFor (File ('/no/such/file.wav'))", "nil" },
        { "r:read (b, 0, 1001, 0, true, true)", luaError ("outside a buffer of 2 channels and 1000 samples") },
        { "r:read (b, -1, 10, 0, true, true)", luaError ("outside a buffer") },
        { "r:read (b, 999, -5, 0, true, true)", luaError ("outside a buffer") },
        { "r:read (nil, 0, 10, 0, true, true)", luaError ("the buffer must not be nil") },
        { "r:read (nil, 2, 0, 10, true)", luaError ("the raw data must not be nil") },
        { "r:readMaxLevels (0, 10, 0, 0, 0, 0)", luaError ("No matching overload found") },
        { "r:searchForLevel (0, 1000, 0.99, 1.01, 0) >= 0, r:searchForLevel (500, -1e15, 2, 3, 0), r:searchForLevel (0, 1e15, 2, 3, 0)", "true, -1, -1" },
        { "r:searchForLevel (-5, 10, 0, 1, 0)", luaError ("the start must be from 0") },
        { "r:getFormatName(), class_info (r.input).name, r.metadataValues:size() >= 0", "FLAC file, InputStream, true" },
        { "AudioSampleBuffer (nil, 2, 10)", luaError ("the raw data must not be nil") },
    });

    // A reader's stream keeps its reader, which keeps its file open.
    EXPECT_EQ (lua.run ("s = AudioFormatManager ():createReaderFor (File (" + luaPath (flac) + ")).input collectgarbage () collectgarbage () "
                        "local z = FlacAudioFormat ():createReaderFor (s, true) return class_info (s).name, z"),
               "InputStream, nil");

    const auto wavPath = luaPath (wav);
    // Ten readers of one file are ten objects, each usable after the manager that made it is gone;
    // their files close when Lua collects them.
    EXPECT_EQ (lua.run ("m = AudioFormatManager () t = {} for i = 1, 10 do t[i] = m:createReaderFor (File (" + wavPath + ")) end "
                        "m = nil collectgarbage () collectgarbage () "
                        "local sum = 0 for i = 1, 10 do sum = sum + t[i].lengthInSamples end return sum, t[1] ~= t[2], m"),
              "10000, true, nil");
    // Reads the file's last ten samples, 990 to 999, so index 9 of x is sample 999. x holds its
    // own samples and stays usable after the readers are dropped.
    EXPECT_EQ (lua.run ("x = AudioSampleBuffer (2, 10) t[10]:read (x, 0, 10, 990, true, true) t = nil collectgarbage () return x:getSample (1, 9) == testSample (1, 999)"), "true");
    // The format came from a manager that nothing refers to any more and still has to work after
    // the collections. No file a.aiff is needed, as the name's extension decides.
    EXPECT_EQ (lua.run ("f = AudioFormatManager ():getKnownFormat (1) collectgarbage () collectgarbage () return class_info (f).name, f:canDoMono(), f:canHandleFile (File ('a.aiff'))"),
               "AiffAudioFormat, true, true");
}

TEST (ZarvoAudioBindings, FormatsReadACopyOfTheScriptsStreamWhichStaysTheScripts)
{
    ScopedTemporaryFolder folder;
    const auto wav = folder.getFolder().getChildFile ("tone.wav");
    juce::WavAudioFormat wavFormat;
    writeTestFile (wavFormat, wav);

    const auto zip = folder.getFolder().getChildFile ("tone.zip");
    {
        // addFile only notes the entry; the data is written by writeToStream. The block then
        // closes the zip before Lua opens it.
        juce::ZipFile::Builder builder;
        builder.addFile (wav, 0, "tone.wav");
        juce::FileOutputStream out (zip);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    LuaSnippetPanel lua;
    lua.run (luaTestSample);
    // z is a global so that a later snippet can drop the zip while the reader made from it is
    // still in use.
    const auto openZip = "z = ZipFile (File (" + luaPath (zip) + ")) ";
    EXPECT_EQ (lua.run (openZip + "s = z:createStreamForEntry (0) w = WavAudioFormat ():createReaderFor (s, true) return w.lengthInSamples"), "1000");
    // The entry holds WAV data, which the FLAC format does not recognise, so the answer is nil and
    // not an error.
    EXPECT_EQ (lua.run (openZip + "return FlacAudioFormat ():createReaderFor (z:createStreamForEntry (0), false)"), "nil");
    // The first snippet drops the stream and the zip before w reads, which works only if the
    // reader does not depend on them. The second then drops the reader itself.
    lua.expectAll ({
        { "s = nil z = nil collectgarbage () collectgarbage () b = AudioSampleBuffer (2, 1000) w:read (b, 0, 1000, 0, true, true) return b:getSample (0, 123) == testSample (0, 123)", "true" },
        { "w = nil collectgarbage () return 'both gone'", "both gone" },
        { "WavAudioFormat ():createReaderFor (nil, true)", luaError ("the stream must not be nil") },
        { "AiffAudioFormat ():canDoStereo(), WavAudioFormat ():canHandleFile (File ('x.wav')), FlacAudioFormat ():isCompressed(), OggVorbisAudioFormat ():isCompressed()", "true, true, true, true" },
        { "OggVorbisAudioFormat ():getQualityOptions():size() > 0, FlacAudioFormat ():getQualityOptions():size() > 0", "true, true" },
        { "WavAudioFormat ().createBWAVMetadata ('take one', 'zarvo', 'ref', Time (), 5, 'history'):getValue ('bwav description', '')", "take one" },
    });
}

#endif

// The first six snippets change one buffer step by step and the later ones are meant to fail, so a
// new step in between alters the values that follow.
TEST (ZarvoAudioBindings, SampleBuffersKeepEveryRangeInsideThemselves)
{
    LuaSnippetPanel lua;
    // Traced: 0.5 alone among four samples gives an RMS of sqrt (0.25 / 4) = 0.25. Gains of 2 and
    // 0.5 bring channel 0 back to 0.5 and halve the -0.25 of channel 1. addFrom then adds twice
    // the sample at 2 to the one at 1: 0 + 2 * -0.125 = -0.25. After setSize there are 1 channel
    // and 8 samples, so a start of 6 with 3 samples ends at 9 and is refused. A start of
    // 2147483647 is the largest int, so adding the count must not wrap round to a valid range.
    lua.expectAll ({
        { "b = AudioSampleBuffer (2, 4) b:setSample (0, 1, 0.5) b:setSample (1, 2, -0.25) return b:getMagnitude (0, 4), b:getRMSLevel (0, 0, 4)", "0.5, 0.25" },
        { "b:applyGain (0, 0, 4, 2) b:applyGain (0, 4, 0.5) return b:getSample (0, 1), b:getSample (1, 2)", "0.5, -0.125" },
        { "b:copyFrom (0, 2, b, 0, 0, 2) return b:getSample (0, 3), b:getSample (0, 1)", "0.5, 0.5" },
        { "b:addFrom (1, 0, b, 1, 1, 3, 2) return b:getSample (1, 1), b:getSample (1, 2)", "-0.25, -0.125" },
        { "b:clear (1, 0, 4) b:clear (0, 1) return b:getSample (1, 1), b:getSample (0, 0), b:getSample (0, 1)", "0, 0, 0.5" },
        { "b:setSize (1, 8, true, true, false) return b:getNumChannels(), b:getNumSamples(), b:getSample (0, 3)", "1, 8, 0.5" },
        { "b:clear (0, 9)", luaError ("outside a buffer of 1 channels and 8 samples") },
        { "b:clear (1, 0, 1)", luaError ("outside a buffer") },
        { "b:applyGain (0, 6, 3, 2)", luaError ("outside a buffer") },
        { "b:copyFrom (0, 0, AudioSampleBuffer (1, 2), 0, 0, 3)", luaError ("outside a buffer of 1 channels and 2 samples") },
        { "b:addFrom (0, 7, b, 0, 0, 2, 1)", luaError ("outside a buffer") },
        { "b:getMagnitude (0, -1, 2)", luaError ("outside a buffer") },
        { "b:getRMSLevel (0, 2147483647, 2)", luaError ("outside a buffer") },
        { "b:addFrom (0, 0, nil, 4, 1)", luaError ("the raw data must not be nil") },
        { "b:addFromWithRamp (0, 0, nil, 4, 1, 0)", luaError ("the raw data must not be nil") },
        { "b:copyFrom (0, 0, nil, 4)", luaError ("the raw data must not be nil") },
        { "b:copyFrom (0, 0, nil, 4, 0.5)", luaError ("the raw data must not be nil") },
        { "b:copyFromWithRamp (0, 0, nil, 4, 1, 0)", luaError ("the raw data must not be nil") },
        { "AudioSampleBuffer (nil, 1, 0, 4)", luaError ("the raw data must not be nil") },
        { "b:getArrayOfWritePointers()", luaError ("unregistered class") },
        { "b:findMinMax (0, 0, 99)", luaError ("outside a buffer") },
        { "class_info (atc).name, AudioThumbnailCache, class_info (AudtioThumbnailCache (8)).name", "AudtioThumbnailCache, nil, AudtioThumbnailCache" },
        { "AudtioThumbnailCache (-1)", luaError ("the number of thumbnails must be from 0") },
    });
}
