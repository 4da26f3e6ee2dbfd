#pragma once

#include <juce_core/juce_core.h>

class ZarvoMidiMessage;

/** What the MIDI utilities read of a modulator: its name, value, component texts and messages. */
class ZarvoModulatorInfo
{
public:
    virtual ~ZarvoModulatorInfo() = default;

    /** Returns the `name` property, or "<unnamed>". */
    virtual juce::String getName() const = 0;

    /** Returns the current value. */
    virtual int getModulatorValue() const = 0;

    /** Returns `modulatorCustomNameGroup` as text. */
    virtual juce::String getCustomNameGroup() const = 0;

    /** True when the modulator has a component. */
    virtual bool hasComponent() const = 0;

    /** Returns the component's `componentVisibleName`; empty without a component. */
    virtual juce::String getComponentVisibleName() const = 0;

    /** Returns the text that the component shows; empty without a component. */
    virtual juce::String getComponentText() const = 0;

    /** Returns the controller message for device type 2, else the main message; null for a static modulator. */
    virtual ZarvoMidiMessage* getMidiMessage (int deviceType) const = 0;
};
