#pragma once

#include "MIDI/ZarvoMidiMessage.h"

/** A modulator's message: channel, SysEx processor and global variables come from its owner. */
class ZarvoOwnedMidiMessage final : public ZarvoMidiMessage
{
public:
    /** Makes a None message in a `midi` tree for an owner that outlives it. */
    explicit ZarvoOwnedMidiMessage (ZarvoMidiMessageOwner& owner);

    /** Makes a None message in a tree of the given type for an owner that outlives it. */
    ZarvoOwnedMidiMessage (ZarvoMidiMessageOwner& owner, const juce::Identifier& treeType);

    /** Applies the owned channel; the argument is ignored. */
    void setChannel (int channel) override;

    /** Returns `midiMessageChannel` when the message overrides the channel, else the owner's channel clamped to 1 to 16. */
    int getChannel() override;

    /** Returns the owner's global variables. */
    ZarvoGlobalVariables& getGlobalVariables() override;

    /** Returns the owner's SysEx processor. */
    ZarvoSysexProcessor* getSysexProcessor() override;

private:
    ZarvoMidiMessageOwner& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoOwnedMidiMessage)
};
