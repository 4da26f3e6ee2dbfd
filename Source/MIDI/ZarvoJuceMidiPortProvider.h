#pragma once

#include "MIDI/ZarvoMidiPortProvider.h"

/** The system's MIDI ports through the framework's MidiInput and MidiOutput (ALSA on Linux).

    The framework offers no notice of unplugged ports, so this provider never reports one;
    a refresh of the device lists drops them.
*/
class ZarvoJuceMidiPortProvider final : public ZarvoMidiPortProvider
{
public:
    ZarvoJuceMidiPortProvider() = default;

    /** Returns the framework's MIDI input ports. */
    juce::Array<juce::MidiDeviceInfo> getInputPorts() override;

    /** Returns the framework's MIDI output ports. */
    juce::Array<juce::MidiDeviceInfo> getOutputPorts() override;

    /** Opens a framework MIDI input that calls the callback on the framework's MIDI thread. */
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;

    /** Opens a framework MIDI output. */
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoJuceMidiPortProvider)
};
