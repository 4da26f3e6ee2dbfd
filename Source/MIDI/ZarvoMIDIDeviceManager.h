#pragma once

#include "MIDI/ZarvoJuceMidiPortProvider.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceType.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct lua_State;

/** The program's MIDI devices: one object per input and per output port of a port provider.

    Type arguments are ZarvoMIDIDeviceType values: 0 names the output list, 1 and 2 the input list,
    other types have no devices. The lists change only on the message thread. A refresh keeps the
    objects of ports still present (open, with their listeners) and deletes the others; a port that
    goes away while listed leaves its device closed until the next refresh.
*/
class ZarvoMIDIDeviceManager final : private ZarvoMidiPortProvider::Listener
{
public:
    /** The device states scripts see; a device is only ever closed or opened. */
    enum DeviceState
    {
        closed = 0,
        opened = 1,
        error = 2
    };

    /** Lists the provider's ports; the owner gets a change message whenever setDeviceState is used. */
    explicit ZarvoMIDIDeviceManager (juce::ChangeBroadcaster& owner,
                                     std::shared_ptr<ZarvoMidiPortProvider> portProvider
                                         = std::make_shared<ZarvoJuceMidiPortProvider>());

    /** Forgets every listener and deletes every device. */
    ~ZarvoMIDIDeviceManager() override;

    /** Brings both lists in line with the provider's ports, in enumeration order. */
    void refreshDevices();

    /** Returns the size of the type's list; 0 for a type without devices. */
    int getNumDevices (int type) const;

    /** Returns the name of a device, or "-- None" when there is none at that index. */
    juce::String getDeviceName (int index, int type) const;

    /** Returns the state of an output (type 0) or input (any other type) device; false when absent. */
    bool isDeviceOpened (int index, int type) const;

    /** Returns the device at an index of the type's list, or null. */
    ZarvoMIDIDevice* getDeviceByIndex (int index, int type) const;

    /** Returns the first device of the type's list with exactly that name, or null; opens it when asked
        (a failed open logs a WARN line and still returns the closed device). */
    ZarvoMIDIDevice* getDeviceByName (const juce::String& name, int type, bool openIfClosed);

    /** Returns the names of the type's devices in list order. */
    juce::StringArray getManagedDevices (int type) const;

    /** Takes nothing from a saved device list: the lists always come from the ports. */
    void restoreState (const juce::ValueTree&) {}

    /** Fills a combo box with "-- None" (id 1) and the type's devices (id index + 2), and selects the
        device a panel names in its device property for that type, when a panel tree is given. */
    void fillDeviceCombo (juce::ComboBox& comboBox, int type, const juce::ValueTree& panelTree) const;

    /** Sends the owner's change message, then opens or closes a device; false when there is no such device. */
    bool setDeviceState (int index, int type, bool open);

    /** Removes a listener from every input device. */
    void removeListenerFromInputDevices (ZarvoMIDIDevice::Listener* listener);

    /** Hands a non-empty buffer of host MIDI to every listener of the manager. */
    void handleHostMidi (const juce::MidiBuffer& buffer);

    /** Adds a listener for host MIDI; callable from any thread. */
    void addListener (ZarvoMIDIDevice::Listener* listener);

    /** Removes a listener for host MIDI. */
    void removeListener (ZarvoMIDIDevice::Listener* listener);

    /** Returns the `midiDeviceManager` tree holding one `midiDev` child per device. */
    juce::ValueTree getManagerTree() const  { return managerTree; }

    /** Returns the provider the ports come from. */
    ZarvoMidiPortProvider& getPortProvider() const  { return *provider; }

    /** Registers the Lua class "ZarvoMIDIDeviceManager" with its enumerations ZarvoMIDIDeviceType and DeviceState. */
    static void wrapForLua (lua_State* state);

private:
    using DeviceList = juce::OwnedArray<ZarvoMIDIDevice, juce::CriticalSection>;

    DeviceList* getList (int type) const;
    void rebuildList (DeviceList& list, const juce::Array<juce::MidiDeviceInfo>& ports, bool isInput);
    void midiPortGone (const juce::MidiDeviceInfo& port, bool isInput) override;

    std::shared_ptr<ZarvoMidiPortProvider> provider;
    ZarvoMIDIDevice::LockedListenerList listeners;
    mutable DeviceList inputDevices;
    mutable DeviceList outputDevices;
    juce::ValueTree managerTree;
    juce::ChangeBroadcaster& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDIDeviceManager)
};
