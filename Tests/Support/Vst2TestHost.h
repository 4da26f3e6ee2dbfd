/*
 * Loads a plug-in library, makes its effect through the exported entry function and drives it with
 * dispatcher calls and processReplacing. Once constructed, the host is checked with hasHeader,
 * then started, then fed through process. The plug-in's MIDI comes back by another path: it calls
 * hostCallback, which finds the host through the effect's user pointer and has receive append to
 * the list that process returns. The effect stays null when loading fails, and dispatch and
 * process use it unchecked, so hasHeader comes first.
 */
#pragma once

#include "Support/PluginTestHosting.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace ZarvoTest
{
/** A VST2 host of our own: loads a library as the platform does and drives it through the raw ABI. */
class Vst2TestHost final
{
public:
    explicit Vst2TestHost (const char* path)
    {
        if (! library.open (path))
            return;

        using Entry = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

        // The plug-in may call hostCallback while entry still runs, before effect is assigned, so
        // the callback answers the version question without needing the host object.
        if (auto entry = reinterpret_cast<Entry> (library.getFunction ("VSTPluginMain")))
            effect = entry (&hostCallback);

        // The static callback has no other way back to this object; events sent before this
        // assignment are dropped.
        if (effect != nullptr)
            effect->user = this;
    }

    ~Vst2TestHost()
    {
        // Runs before the members are destroyed, so the plug-in's code is still loaded when it
        // closes its effect.
        if (effect != nullptr)
            dispatch (Vst2::effClose);
    }

    /** Calls the plug-in's dispatcher. */
    Vst2::VstIntPtr dispatch (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** Asks for a text through an opcode that fills a buffer. */
    std::string askString (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0)
    {
        // The plug-in has to fit its text and the final zero into these 256 bytes. The zero fill
        // makes an opcode that writes nothing give an empty string.
        char text[256] = {};
        dispatch (opcode, index, 0, text);
        return text;
    }

    /** Opens the plug-in and starts processing at the rate and block size. */
    void start (float sampleRate, int blockSize)
    {
        // The order matters: the rate and block size are given after opening and while processing
        // is still off, and the last call switches it on.
        dispatch (Vst2::effOpen);
        dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (Vst2::effSetBlockSize, 0, blockSize);
        dispatch (Vst2::effMainsChanged, 0, 1);
    }

    std::vector<juce::uint8> getChunk()
    {
        // The plug-in puts the address of its own memory here and returns the size. The bytes are
        // copied, so the result stays valid when the plug-in reuses that memory; an address left
        // null gives an empty vector.
        void* data = nullptr;
        const auto size = dispatch (Vst2::effGetChunk, 0, 0, &data);
        return data == nullptr ? std::vector<juce::uint8>() : std::vector<juce::uint8> ((const juce::uint8*) data, (const juce::uint8*) data + size);
    }

    // Taken by value because the dispatcher wants a writable pointer; the copy lives until the
    // call returns. Index 0 means the whole bank, as in getChunk.
    void setChunk (std::vector<juce::uint8> chunk)
    {
        dispatch (Vst2::effSetChunk, 0, (Vst2::VstIntPtr) chunk.size(), chunk.data());
    }

    /** Checks what the effect's header says: the library loaded and gave an effect of the VST2
        magic with that id, those parameter and program counts and channels, and of the flags in
        the mask just those given; the failure names every field that differs. */
    ::testing::AssertionResult hasHeader (Vst2::VstInt32 uniqueID, Vst2::VstInt32 numParams, Vst2::VstInt32 numPrograms,
                                          Vst2::VstInt32 numInputs, Vst2::VstInt32 numOutputs,
                                          Vst2::VstInt32 flagMask, Vst2::VstInt32 flags) const
    {
        if (library.getNativeHandle() == nullptr || effect == nullptr)
            return ::testing::AssertionFailure() << "no effect loaded";

        std::string differences;
        const auto check = [&differences] (const char* field, Vst2::VstInt32 expected, Vst2::VstInt32 actual)
        {
            if (expected != actual)
                differences += std::string (field) + " is " + std::to_string (actual) + ", not " + std::to_string (expected) + "; ";
        };

        check ("magic", 0x56737450, effect->magic);
        check ("uniqueID", uniqueID, effect->uniqueID);
        check ("numParams", numParams, effect->numParams);
        check ("numPrograms", numPrograms, effect->numPrograms);
        check ("numInputs", numInputs, effect->numInputs);
        check ("numOutputs", numOutputs, effect->numOutputs);
        // Bits outside the mask are ignored: with mask 0x30 and expected flags 0x10, an effect
        // with 0x110 passes. Expected flags must lie within the mask, or they can't match.
        check ("flags in the mask", flags, effect->flags & flagMask);

        if (differences.empty())
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << differences;
    }

    /** Sends the messages with effProcessEvents, runs processReplacing and returns what the plug-in sent back. */
    std::vector<TimedMidi> process (const std::vector<TimedMidi>& in, int numFrames)
    {
        // Both vectors get their full size at once, so the addresses stored in the event list stay
        // valid. Message i uses slot i of one vector and leaves the other's unused.
        std::vector<Vst2::VstMidiEvent> shortEvents (in.size());
        std::vector<Vst2::VstMidiSysexEvent> sysexEvents (in.size());
        // The event list ends in a pointer array that has to be longer than the struct declares,
        // so its size is worked out by hand: three messages get the header plus four pointers, one
        // of them spare.
        std::vector<char> block (offsetof (Vst2::VstEvents, events) + (in.size() + 1) * sizeof (Vst2::VstEvent*));
        auto* events = reinterpret_cast<Vst2::VstEvents*> (block.data());
        events->numEvents = (Vst2::VstInt32) in.size();

        for (size_t i = 0; i < in.size(); ++i)
        {
            auto& bytes = in[i].bytes;
            Vst2::VstEvent* event = nullptr;

            // Each message needs at least one byte, since the first one picks the event type.
            if (bytes.front() == 0xf0)
            {
                auto& e = sysexEvents[i];
                // Points at the caller's bytes without copying them; they stay in place for the
                // whole call.
                e = { Vst2::kVstSysExType, (Vst2::VstInt32) sizeof (e), in[i].position, 0,
                      (Vst2::VstInt32) bytes.size(), 0, (char*) bytes.data(), 0 };
                event = reinterpret_cast<Vst2::VstEvent*> (&e);
            }
            else
            {
                auto& e = shortEvents[i];
                e = {};
                e.type = Vst2::kVstMidiType;
                e.byteSize = sizeof (e);
                e.deltaFrames = in[i].position;
                // The field holds four bytes, so a message that isn't SysEx may not be longer; a
                // three-byte note leaves the fourth at zero.
                std::copy (bytes.begin(), bytes.end(), e.midiData);
                event = reinterpret_cast<Vst2::VstEvent*> (&e);
            }

            (&events->events[0])[i] = event;
        }

        const auto numChannels = (size_t) (effect->numInputs + effect->numOutputs);
        // One block of silence holds all channels, inputs first. With two inputs, two outputs and
        // 64 frames it has 256 floats, and the first output starts at 128.
        std::vector<float> audio (numChannels * (size_t) numFrames);
        std::vector<float*> channels;

        for (size_t c = 0; c < numChannels; ++c)
            channels.push_back (audio.data() + c * (size_t) numFrames);

        // Cleared before the events go out, because a plug-in may already answer during
        // effProcessEvents and not just while it renders.
        received.clear();

        if (! in.empty())
            dispatch (Vst2::effProcessEvents, 0, 0, events);

        effect->processReplacing (effect, channels.data(), channels.data() + effect->numInputs, numFrames);
        return received;
    }

    juce::DynamicLibrary library;
    // Made by the plug-in's entry function and given back with effClose, so it is not deleted
    // here.
    Vst2::AEffect* effect = nullptr;

private:
    static Vst2::VstIntPtr VSTCALLBACK hostCallback (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32,
                                                     Vst2::VstIntPtr, void* ptr, float)
    {
        if (opcode == Vst2::audioMasterVersion)
            return kVstVersion;

        if (opcode == Vst2::audioMasterProcessEvents && effect != nullptr && effect->user != nullptr)
            static_cast<Vst2TestHost*> (effect->user)->receive (*static_cast<const Vst2::VstEvents*> (ptr));

        return 0;
    }

    // Copies each message out, as the plug-in's event memory need not outlast the callback.
    void receive (const Vst2::VstEvents& events)
    {
        for (int i = 0; i < events.numEvents; ++i)
        {
            const auto* event = (&events.events[0])[i];

            if (event->type == Vst2::kVstSysExType)
            {
                const auto* e = reinterpret_cast<const Vst2::VstMidiSysexEvent*> (event);
                const auto* data = (const juce::uint8*) e->sysexDump;
                received.push_back ({ e->deltaFrames, std::vector<juce::uint8> (data, data + e->dumpBytes) });
            }
            else if (event->type == Vst2::kVstMidiType)
            {
                // A SysEx message of up to four bytes comes as a short event.
                const auto* e = reinterpret_cast<const Vst2::VstMidiEvent*> (event);
                const auto* data = (const juce::uint8*) e->midiData;
                // The event has no length for the message itself, so the status byte decides: 0x90
                // gives three bytes and 0xC0 two, which keeps the padding out of the result.
                auto size = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);

                if (data[0] == 0xf0)
                    size = (int) (std::find (data, data + 4, 0xf7) - data) + 1;

                received.push_back ({ e->deltaFrames, std::vector<juce::uint8> (data, data + size) });
            }
        }
    }

    std::vector<TimedMidi> received;

    JUCE_DECLARE_NON_COPYABLE (Vst2TestHost)
};
} // namespace ZarvoTest
