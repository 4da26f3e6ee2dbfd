/*
 * Gives Lua the framework's MIDI buffer and an iterator over it. Both range members compute the
 * end of the range in 64 bits and gather events in a local buffer before they touch the script's
 * own, so a refused copy leaves that one unchanged. A requested size is checked as a double before
 * it becomes a byte count.
 */
#include "Bindings/ZarvoMidiBufferBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <luabind/dependency_policy.hpp>

#include <limits>
#include <stdexcept>

namespace MidiBufferMembers
{
using juce::MidiBuffer;

void clearAll (MidiBuffer& buffer)                                 { buffer.clear(); }

// The framework's range members add the numbers without a check; these keep to 64-bit sums.
void clearRange (MidiBuffer& buffer, int start, int numSamples)
{
    // The range includes start but not end: start 10 with 5 samples drops positions 10 to 14 and
    // keeps 15. With a length of zero or less no position lies inside it, so every event is kept.
    const auto end = (juce::int64) start + numSamples;
    MidiBuffer kept;

    for (const auto metadata : buffer)
        if (metadata.samplePosition < start || metadata.samplePosition >= end)
            kept.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    buffer.swapWith (kept);
}

// Reads a copy of the source, which may be the buffer itself (growing it would move its events).
void addEvents (MidiBuffer& buffer, const MidiBuffer& other, int startSample, int numSamples, int sampleDeltaToAdd)
{
    const MidiBuffer source (other);
    const auto end = (juce::int64) startSample + numSamples;
    MidiBuffer added;

    for (const auto metadata : source)
    {
        if (metadata.samplePosition < startSample)
            continue;

        // A negative numSamples means no end. Otherwise the first event at or past end finishes
        // the loop, because a MidiBuffer iterates in order of position.
        if (numSamples >= 0 && metadata.samplePosition >= end)
            break;

        const auto position = (juce::int64) metadata.samplePosition + sampleDeltaToAdd;

        // Tested before the cast to int could change the value, and before the buffer gets its
        // first event. The cast below relies on refuse not returning.
        if (position < std::numeric_limits<int>::min() || position > std::numeric_limits<int>::max())
            ZarvoBindingLimits::refuse ("MidiBuffer:addEvents: an event would move beyond the sample positions an int holds");

        added.addEvent (metadata.data, metadata.numBytes, (int) position);
    }

    for (const auto metadata : added)
        buffer.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
}

void addEvent (MidiBuffer& buffer, const juce::MidiMessage& message, int samplePosition)  { buffer.addEvent (message, samplePosition); }


void ensureSize (MidiBuffer& buffer, double numBytes)
{
    // The negated form also refuses NaN, which fails both comparisons; converting NaN or a
    // negative double to size_t would be undefined.
    if (! (numBytes >= 0 && numBytes <= (double) ZarvoBindingLimits::maxMemoryBlockBytes))
        throw std::out_of_range ("MidiBuffer:ensureSize: the size must be from 0 to " + std::to_string (ZarvoBindingLimits::maxMemoryBlockBytes) + " bytes");

    buffer.ensureSize ((size_t) numBytes);
}
} // namespace MidiBufferMembers

void ZarvoMidiBufferBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::MidiBuffer;
    using juce::MidiMessage;
    using Iterator = MidiBuffer::Iterator;

    // The two clear members differ in their argument count, which is how luabind picks one. The
    // iterator refers to its buffer, so dependency keeps the buffer alive for as long as the
    // iterator exists.
    module (state)
    [
        class_<MidiBuffer> ("MidiBuffer")
            .def (constructor<>())
            .def (constructor<const MidiMessage&>())
            .def (constructor<const MidiBuffer&>())
            .def ("clear", &MidiBufferMembers::clearAll)
            .def ("clear", &MidiBufferMembers::clearRange)
            .def ("isEmpty", &MidiBuffer::isEmpty)
            .def ("getNumEvents", &MidiBuffer::getNumEvents)
            .def ("addEvent", &MidiBufferMembers::addEvent)
            .def ("addEvents", &MidiBufferMembers::addEvents)
            .def ("getFirstEventTime", &MidiBuffer::getFirstEventTime)
            .def ("getLastEventTime", &MidiBuffer::getLastEventTime)
            .def ("swapWith", &MidiBuffer::swapWith)
            .def ("ensureSize", &MidiBufferMembers::ensureSize),

        class_<Iterator> ("MidiBufferIterator")
            .def (constructor<const MidiBuffer&>(), dependency (_1, _2))
            .def ("setNextSamplePosition", &Iterator::setNextSamplePosition)
            .def ("getNextEvent", static_cast<bool (Iterator::*) (MidiMessage&, int&)> (&Iterator::getNextEvent))
    ];
}
