#pragma once

#include "Model/Matching/ZarvoPanelMidiProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

class ZarvoPanel;
class ZarvoProcessor;

/** A panel's end of the host's audio callback: registers the panel with the processor while one
    of its host routing options is on, and in each block passes host MIDI through to the panel's
    output device and back to the host, re-channelled when asked.
*/
class ZarvoPanelProcessor final : public ZarvoPanelMidiProcessor,
                                  private juce::ValueTree::Listener
{
public:
    /** Follows the panel's routing properties and registers at once when one is on. */
    ZarvoPanelProcessor (ZarvoPanel& owner, ZarvoProcessor& processor);

    /** Unregisters, waiting for a panel pass that is running on the audio thread. */
    ~ZarvoPanelProcessor() override;

    /** Registers or unregisters after a change of one of the registering options 2, 8, 16 or 64. */
    void midiOptionChanged (int option) override;

    /** Does nothing: the channels are read in every block. */
    void midiChannelChanged (int) override {}

    /** Hands a block of host MIDI to the panel's thru paths; adds host-to-host thru to the thru
        buffer at the same sample positions. Audio thread. */
    void processBlock (const juce::MidiBuffer& midi, juce::MidiBuffer& thru);

    /** Returns the panel. */
    ZarvoPanel& getPanel() const noexcept                           { return panel; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ZarvoPanel& panel;
    ZarvoProcessor& processor;
    juce::ValueTree panelTree;
    const juce::String inputLogName { "VST INPUT" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelProcessor)
};
