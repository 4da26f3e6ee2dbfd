#pragma once

/** Told by a panel, after it stored the new state, that a MIDI routing option or channel setting changed. */
class ZarvoPanelMidiProcessor
{
public:
    virtual ~ZarvoPanelMidiProcessor() = default;

    /** Called after the routing option with that bit changed. */
    virtual void midiOptionChanged (int optionBit) = 0;

    /** Called after the channel setting of that kind (0 to 4) changed. */
    virtual void midiChannelChanged (int channelKind) = 0;
};
