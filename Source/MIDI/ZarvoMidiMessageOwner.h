#pragma once

#include <juce_core/juce_core.h>

class ZarvoSysexProcessor;

/** A panel's global variables: integers, read and written one element at a time under the array's lock. */
using ZarvoGlobalVariables = juce::Array<int, juce::CriticalSection>;

/** What an owned MIDI message takes from its owner: the channel, the SysEx processor and the
    global variables. Owners are never deleted through this interface.
*/
class ZarvoMidiMessageOwner
{
public:
    /** Returns the channel that owned messages use unless they override it. */
    virtual int getMidiChannelForOwnedMidiMessages() = 0;

    /** Returns the processor that writes the owner's SysEx formulas, or null. */
    virtual ZarvoSysexProcessor* getOwnedSysexProcessor() = 0;

    /** Returns the owner's global variables. */
    virtual ZarvoGlobalVariables& getGlobalVariables() = 0;

protected:
    ~ZarvoMidiMessageOwner() = default;
};
