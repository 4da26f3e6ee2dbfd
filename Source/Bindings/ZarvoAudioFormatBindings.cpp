/*
 * Lets Lua scripts query audio formats and open readers on streams they own. The stream given to
 * createReaderFor is first copied into memory, up to a size limit; the format then builds its
 * reader on the copy, and Lua takes ownership of the reader. That leaves two separate owners: the
 * script for its stream, the reader for the copy. The base class is registered before the formats
 * that derive from it, and two formats depend on build switches.
 */
#include "Bindings/ZarvoAudioFormatBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <luabind/adopt_policy.hpp>

namespace
{
using juce::AudioFormatReader;

// The rest of the script's stream, read into a stream of the reader's own.
std::unique_ptr<juce::InputStream> copyOfStream (juce::InputStream* stream)
{
    // Tested before anything else because the read below goes through the pointer.
    if (stream == nullptr)
        ZarvoBindingLimits::refuse ("createReaderFor: the stream must not be nil");

    juce::MemoryBlock bytes;
    // Asks for one byte more than the limit, which tells a stream that just fits from one that is
    // too long without reading all of it. With a limit of 100, a stream of 100 bytes yields 100
    // and passes, and one of 5000 yields 101 and is refused. Reading starts at the stream's
    // current position, which is not put back afterwards.
    stream->readIntoMemoryBlock (bytes, (ssize_t) ZarvoBindingLimits::maxStreamCopyBytes + 1);

    if ((juce::int64) bytes.getSize() > ZarvoBindingLimits::maxStreamCopyBytes)
        ZarvoBindingLimits::refuse ("createReaderFor: the stream holds more than "
                                    + std::to_string (ZarvoBindingLimits::maxStreamCopyBytes) + " bytes");

    // The block is moved, so the new stream owns the bytes without a second copy of up to the full
    // limit.
    return std::make_unique<juce::MemoryInputStream> (std::move (bytes));
}

// A reader of the script's stream, owned by Lua. The flag of the framework, whether to delete
// the stream when no reader is made, concerns only the copy, which always goes then.
template <typename Format>
AudioFormatReader* createReaderFor (Format& format, juce::InputStream* stream, bool)
{
    // The release hands the copy to the format: a reader that is made deletes it in its own
    // destructor. Keeping the unique_ptr as owner here would delete it twice.
    return format.createReaderFor (copyOfStream (stream).release(), true);
}
} // namespace

void ZarvoAudioFormatBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AiffAudioFormat;
    using juce::AudioFormat;
    using juce::WavAudioFormat;

    // No constructor is bound, as the framework's class is abstract. This registration has to run
    // first, because luabind looks up the base when a derived class is registered.
    module (state)
    [
        class_<AudioFormat> ("AudioFormat")
            .def ("getFormatName", &AudioFormat::getFormatName)
            .def ("getFileExtensions", &AudioFormat::getFileExtensions)
            .def ("canHandleFile", &AudioFormat::canHandleFile)
            .def ("canDoStereo", &AudioFormat::canDoStereo)
            .def ("canDoMono", &AudioFormat::canDoMono)
            .def ("isCompressed", &AudioFormat::isCompressed)
            .def ("getQualityOptions", &AudioFormat::getQualityOptions)
    ];

    // The adopt policy makes Lua the owner of the returned reader, so collecting it frees the
    // reader and the copied stream with it. Without the policy neither would be freed.
    module (state)
    [
        class_<AiffAudioFormat, AudioFormat> ("AiffAudioFormat")
            .def (constructor<>())
            .def ("canDoStereo", &AiffAudioFormat::canDoStereo)
            .def ("canDoMono", &AiffAudioFormat::canDoMono)
            .def ("canHandleFile", &AiffAudioFormat::canHandleFile)
            .def ("createReaderFor", &createReaderFor<AiffAudioFormat>, adopt (result)),

        class_<WavAudioFormat, AudioFormat> ("WavAudioFormat")
            .def (constructor<>())
            .def ("canDoStereo", &WavAudioFormat::canDoStereo)
            .def ("canDoMono", &WavAudioFormat::canDoMono)
            .def ("canHandleFile", &WavAudioFormat::canHandleFile)
            .def ("createReaderFor", &createReaderFor<WavAudioFormat>, adopt (result))
            .def ("replaceMetadataInFile", &WavAudioFormat::replaceMetadataInFile)
            .def ("createBWAVMetadata", &WavAudioFormat::createBWAVMetadata)
    ];

    // The Windows build has neither codec.
   #if JUCE_USE_OGGVORBIS
    using juce::OggVorbisAudioFormat;

    // A build without this switch leaves the class name nil in Lua, so a portable script tests for
    // it before use.
    module (state)
    [
        class_<OggVorbisAudioFormat, AudioFormat> ("OggVorbisAudioFormat")
            .def (constructor<>())
            .def ("canDoStereo", &OggVorbisAudioFormat::canDoStereo)
            .def ("canDoMono", &OggVorbisAudioFormat::canDoMono)
            .def ("canHandleFile", &OggVorbisAudioFormat::canHandleFile)
            .def ("createReaderFor", &createReaderFor<OggVorbisAudioFormat>, adopt (result))
            .def ("isCompressed", &OggVorbisAudioFormat::isCompressed)
            .def ("getQualityOptions", &OggVorbisAudioFormat::getQualityOptions)
            .def ("estimateOggFileQuality", &OggVorbisAudioFormat::estimateOggFileQuality)
    ];
   #endif

   #if JUCE_USE_FLAC
    using juce::FlacAudioFormat;

    // Guarded by a switch of its own, so either codec can be built without the other.
    module (state)
    [
        class_<FlacAudioFormat, AudioFormat> ("FlacAudioFormat")
            .def (constructor<>())
            .def ("canDoStereo", &FlacAudioFormat::canDoStereo)
            .def ("canDoMono", &FlacAudioFormat::canDoMono)
            .def ("canHandleFile", &FlacAudioFormat::canHandleFile)
            .def ("createReaderFor", &createReaderFor<FlacAudioFormat>, adopt (result))
            .def ("isCompressed", &FlacAudioFormat::isCompressed)
            .def ("getQualityOptions", &FlacAudioFormat::getQualityOptions)
    ];
   #endif


}
