#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"
#include "Support/RecordingMidiListener.h"

#include <memory>
#include <vector>

namespace ZarvoTest
{
/** A started panel with real components, reading the loopback port "In" and writing "Out": the
    test writes what the panel receives and reads the bytes the panel sends. */
class ComponentTestPanel final
{
public:
    using Bytes = std::vector<juce::uint8>;

    /** Adds the panel of the tree, wired to the ports "In" and "Out". */
    explicit ComponentTestPanel (PanelTreeBuilder builder)
    {
        ensureGuiDisplay();

        for (auto name : { "In", "Out" })
            manager.ports->addPort (name);

        devices().refreshDevices();
        out = devices().getDeviceByName ("Out", ZarvoMIDIDeviceType::inputDevice, true);
        out->addListener (&sent);
        // Opened here, on the message thread, so that a test writing from a thread of its own
        // never opens a device there.
        in = devices().getDeviceByName ("In", ZarvoMIDIDeviceType::outputDevice, true);

        builder.property (Ids::panelMidiInputDevice, "In").property (Ids::panelMidiOutputDevice, "Out");
        panel = manager->addPanel (builder.tree, true);
        runMessageLoopFor (20);
    }

    ~ComponentTestPanel()
    {
        if (auto* device = out.get())
            device->removeListener (&sent);
    }

    /** Returns the modulator of that name. */
    ZarvoModulator& modulator (const juce::String& name) const  { return *panel->getModulatorByName (name); }

    /** Returns the component of a modulator, as its class. */
    template <typename ComponentType>
    ComponentType& component (const juce::String& name) const
    {
        return *dynamic_cast<ComponentType*> (modulator (name).getComponent());
    }

    /** Writes bytes into the panel's input port. */
    void write (const Bytes& bytes)
    {
        in->sendMidiMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()), 0.0);
    }

    /** Waits until the modulator's tree holds the value; false after the timeout. */
    bool waitForValue (const juce::String& name, int value, int timeoutMs = 3000) const
    {
        return runMessageLoopUntil ([this, name, value]
                                    {
                                        const auto& saved = modulator (name).getObjectTree()[Ids::modulatorValue];
                                        return ! saved.isVoid() && (int) saved == value;
                                    }, timeoutMs);
    }

    /** Returns the bytes the panel sent so far, after letting the loopback deliver them. */
    std::vector<Bytes> getSent() const
    {
        runMessageLoopFor (50);
        return sent.getMessages();
    }

    ZarvoMIDIDeviceManager& devices()  { return manager->getMIDIDeviceManager(); }

    HeadlessManager manager;
    juce::WeakReference<ZarvoMIDIDevice> out;
    juce::WeakReference<ZarvoMIDIDevice> in;
    RecordingMidiListener sent;
    ZarvoPanel* panel = nullptr;
};

/** The bytes of a controller message. */
inline std::vector<juce::uint8> ccBytes (int channel, int controller, int value)
{
    return bytesOf (juce::MidiMessage::controllerEvent (channel, controller, value));
}

/** True when the colour is mostly the one given: each channel within the tolerance, alpha above half. */
inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 60)
{
    return actual.getAlpha() > 128 && std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}
} // namespace ZarvoTest
