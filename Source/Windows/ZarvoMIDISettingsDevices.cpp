/*
 * Lets the user edit a panel's device, channel, host and OSC properties through lists, toggles and
 * one editable label. The constructor creates the controls, lays them out, then loads the stored
 * values, mostly without notification so that loading does not count as an edit. After that,
 * control flows the other way: each listener callback finds the property that belongs to the
 * changed control and sets it on the panel. Device and channel lists exchange their text with the
 * panel, the protocol list its item index, so reading and writing must keep to the same form.
 */
#include "Windows/ZarvoMIDISettingsDevices.h"

#include "Foundation/ZarvoIDs.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

namespace
{
// Stands for "no device" in the stored properties and is also the default when a property is
// missing.
const juce::String noDevice ("-- None");
} // namespace

ZarvoMIDISettingsDevices::ZarvoMIDISettingsDevices (ZarvoPanel& owner)
    : panel (owner)
{
    // The members set from here on are plain pointers into `owned`. They have no value before
    // this, so all of them must be set before `setSize` below triggers `resized`, which
    // dereferences them.
    inputTitle = &addTitle ("Input device", 16.0f, true);
    inputDevice = &addList ({});
    controllerTitle = &addTitle ("Controller device", 16.0f, true);
    controllerDevice = &addList ({});
    outputTitle = &addTitle ("Output device", 16.0f, true);
    outputDevice = &addList ({});
    channelTitle = &addTitle ("MIDI Channel", 16.0f, true);
    inputChannel = &addList ({});
    controllerChannel = &addList ({});
    outputChannel = &addList ({});
    hostTitle = &addTitle ("Plugin", 16.0f, true);
    // The toggles and the port label are direct members, not entries of `owned`, so they need
    // their own listener calls here and in the destructor.
    addAndMakeVisible (outputToHost);
    hostOutputChannel = &addList ({});
    addAndMakeVisible (inputFromHost);
    hostInputChannel = &addList ({});
    oscTitle = &addTitle ("OSC Server settings", 16.0f, true);
    oscEnableTitle = &addTitle ("Enable", 14.0f, false);
    oscPortTitle = &addTitle ("Port/Socket path", 14.0f, false);
    oscProtocolTitle = &addTitle ("Protocol", 14.0f, false);
    oscEnabled.setName ("OSC Enabled");
    addAndMakeVisible (oscEnabled);

    addAndMakeVisible (oscPort);
    oscPort.setTooltip ("OSC Port");
    oscPort.setFont (juce::Font (24.0f, juce::Font::plain));
    oscPort.setJustificationType (juce::Justification::centred);
    // Editable by single or double click; the last argument keeps the typed text when the label
    // loses focus instead of discarding it.
    oscPort.setEditable (true, true, false);
    oscPort.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    oscPort.setColour (juce::Label::outlineColourId, juce::Colour (0x84000000));
    oscPort.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    oscPort.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    oscPort.addListener (this);

    oscProtocol = &addList ("OSC Protocol");
    // Item IDs run from 1 to 4, but the panel stores the index from 0 to 3: "UDP" has ID 2 and is
    // stored as 1. Reordering the items would change the meaning of stored values.
    oscProtocol->addItemList ({ "Default", "UDP", "Local/UNIX", "TCP" }, 1);
    oscProtocol->setTextWhenNothingSelected ("TCP");
    oscProtocol->setTextWhenNoChoicesAvailable ("(no choices)");

    for (auto* list : { inputDevice, controllerDevice, outputDevice })
    {
        list->setTextWhenNothingSelected ("No device selected");
        list->setTextWhenNoChoicesAvailable ("No devices available");
    }

    for (auto* list : { inputChannel, controllerChannel, outputChannel, hostOutputChannel, hostInputChannel })
    {
        // ID 0 means "nothing selected" in a combo box, so "All" takes 1 and each channel its
        // number plus one, up to ID 17 for channel 16. The panel never sees these IDs, only the
        // item text.
        list->addItem ("All", 1);

        for (int channel = 1; channel <= 16; ++channel)
            list->addItem (juce::String (channel), channel + 1);

        list->setTextWhenNothingSelected ("All");
        list->setTextWhenNoChoicesAvailable ({});
    }

    for (auto* toggle : { &outputToHost, &inputFromHost, &oscEnabled })
        toggle->addListener (this);

    // Calls `resized` at once, so every control must exist by now.
    setSize (400, 500);

    // The device lists select the panel's devices with a change message of their own, which
    // writes each found device back unchanged.
    auto& devices = panel.getOwner().getMIDIDeviceManager();
    const auto& panelTree = panel.getObjectTree();
    devices.fillDeviceCombo (*inputDevice, ZarvoMIDIDeviceType::inputDevice, panelTree);
    devices.fillDeviceCombo (*controllerDevice, ZarvoMIDIDeviceType::controllerDevice, panelTree);
    devices.fillDeviceCombo (*outputDevice, ZarvoMIDIDeviceType::outputDevice, panelTree);

    const std::pair<juce::ComboBox*, juce::Identifier> devicesAndProperties[] = {
        { inputDevice, Ids::panelMidiInputDevice }, { controllerDevice, Ids::panelMidiControllerDevice },
        { outputDevice, Ids::panelMidiOutputDevice }
    };

    // A missing property or the "none" text selects the item with ID 1; in other cases the
    // selection left by `fillDeviceCombo` stands.
    for (const auto& [list, property] : devicesAndProperties)
        if (panel.getProperty (property, noDevice).toString() == noDevice)
            list->setSelectedId (1, juce::dontSendNotification);

    // The listeners are already attached, so these values are set without notification; otherwise
    // building the page would write them back to the panel.
    oscEnabled.setToggleState ((bool) panel.getProperty (Ids::panelOSCEnabled, false), juce::dontSendNotification);
    // Replaces the label's initial text; a panel without a stored port shows -1.
    oscPort.setText (panel.getProperty (Ids::panelOSCPort, -1).toString(), juce::dontSendNotification);
    oscProtocol->setSelectedItemIndex ((int) panel.getProperty (Ids::panelOSCProtocol, 0), juce::dontSendNotification);

    const std::pair<juce::ComboBox*, juce::Identifier> channelsAndProperties[] = {
        { inputChannel, Ids::panelMidiInputChannelDevice }, { controllerChannel, Ids::panelMidiControllerChannelDevice },
        { outputChannel, Ids::panelMidiOutputChannelDevice }, { hostOutputChannel, Ids::panelMidiOutputChannelHost },
        { hostInputChannel, Ids::panelMidiInputChannelHost }
    };

    // `setText` selects the item whose text matches: a stored 3 picks item "3" with ID 4, "All"
    // picks ID 1, and a missing property counts as 1 and picks channel 1.
    for (const auto& [list, property] : channelsAndProperties)
        list->setText (panel.getProperty (property, 1).toString(), juce::dontSendNotification);

    outputToHost.setToggleState ((bool) panel.getProperty (Ids::panelMidiOutputToHost, false), juce::dontSendNotification);
    inputFromHost.setToggleState ((bool) panel.getProperty (Ids::panelMidiInputFromHost, false), juce::dontSendNotification);
}

ZarvoMIDISettingsDevices::~ZarvoMIDISettingsDevices()
{
    for (auto* toggle : { &outputToHost, &inputFromHost, &oscEnabled })
        toggle->removeListener (this);

    oscPort.removeListener (this);

    // `owned` holds titles as well as lists; the cast skips the titles, which have no listener.
    // The lists still exist here, since members are destroyed after this body.
    for (auto* component : owned)
        if (auto* list = dynamic_cast<juce::ComboBox*> (component))
            list->removeListener (this);
}

// Creates a fixed caption. `owned` deletes it, so the returned reference holds as long as the page
// does.
juce::Label& ZarvoMIDISettingsDevices::addTitle (const juce::String& text, float height, bool bold)
{
    auto* title = new juce::Label ({}, text);
    owned.add (title);
    addAndMakeVisible (*title);
    title->setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setEditable (false, false, false);
    return *title;
}

// Creates a list from which the user can pick but not type. `owned` deletes it, and this page
// listens to it from the start, so later code that selects an item must suppress the notification
// unless a write to the panel is wanted.
juce::ComboBox& ZarvoMIDISettingsDevices::addList (const juce::String& name)
{
    auto* list = new juce::ComboBox (name);
    owned.add (list);
    addAndMakeVisible (*list);
    list->setEditableText (false);
    list->setJustificationType (juce::Justification::centredLeft);
    list->addListener (this);
    return *list;
}

void ZarvoMIDISettingsDevices::resized()
{
    // Takes fractions of the page size and rounds to whole pixels. At 400 x 500 the input device
    // list gets x 32, y 55, width 240 and height 30.
    const auto place = [this] (juce::Component& component, float x, float y, float w, float h)
    {
        component.setBounds (juce::roundToInt (x * (float) getWidth()), juce::roundToInt (y * (float) getHeight()),
                             juce::roundToInt (w * (float) getWidth()), juce::roundToInt (h * (float) getHeight()));
    };

    // A channel list shares the y and height of the device or toggle it belongs to, so both values
    // of a row must change together.
    place (*inputTitle, 0.0803f, 0.049f, 0.6004f, 0.0597f);
    place (*inputDevice, 0.0803f, 0.1109f, 0.6004f, 0.0597f);
    place (*inputChannel, 0.741f, 0.1109f, 0.2008f, 0.0597f);
    place (*controllerTitle, 0.0803f, 0.177f, 0.7992f, 0.0597f);
    place (*controllerDevice, 0.0803f, 0.2409f, 0.6004f, 0.0597f);
    place (*controllerChannel, 0.741f, 0.2409f, 0.2008f, 0.0597f);
    place (*outputTitle, 0.0803f, 0.3028f, 0.7992f, 0.0597f);
    place (*outputDevice, 0.0803f, 0.3689f, 0.6004f, 0.0597f);
    place (*outputChannel, 0.741f, 0.3689f, 0.2008f, 0.0597f);
    place (*channelTitle, 0.7209f, 0.049f, 0.241f, 0.0597f);
    place (*hostTitle, 0.0803f, 0.4307f, 0.7992f, 0.0597f);
    place (outputToHost, 0.0803f, 0.4968f, 0.6004f, 0.0597f);
    place (*hostOutputChannel, 0.741f, 0.4968f, 0.2008f, 0.0597f);
    place (inputFromHost, 0.0803f, 0.6226f, 0.6004f, 0.0597f);
    place (*hostInputChannel, 0.741f, 0.6226f, 0.2008f, 0.0597f);
    place (*oscTitle, 0.0803f, 0.7313f, 0.7992f, 0.081f);
    // The captions and controls of the OSC block form two rows: 0.8124 plus the caption height
    // 0.049 gives 0.8614, where the controls start.
    place (*oscEnableTitle, 0.0803f, 0.8124f, 0.1506f, 0.049f);
    place (*oscPortTitle, 0.2309f, 0.8124f, 0.2992f, 0.049f);
    place (*oscProtocolTitle, 0.6305f, 0.8124f, 0.2992f, 0.049f);
    place (oscEnabled, 0.0803f, 0.8614f, 0.0502f, 0.081f);
    place (oscPort, 0.2309f, 0.8614f, 0.2992f, 0.081f);
    place (*oscProtocol, 0.6305f, 0.8614f, 0.2008f, 0.081f);
}

void ZarvoMIDISettingsDevices::comboBoxChanged (juce::ComboBox* list)
{
    // Pairs each list with the same property as the constructor's two tables; a list added to one
    // side only would not load or not save.
    const std::pair<juce::ComboBox*, juce::Identifier> textLists[] = {
        { inputDevice, Ids::panelMidiInputDevice }, { controllerDevice, Ids::panelMidiControllerDevice },
        { outputDevice, Ids::panelMidiOutputDevice }, { inputChannel, Ids::panelMidiInputChannelDevice },
        { controllerChannel, Ids::panelMidiControllerChannelDevice }, { outputChannel, Ids::panelMidiOutputChannelDevice },
        { hostOutputChannel, Ids::panelMidiOutputChannelHost }, { hostInputChannel, Ids::panelMidiInputChannelHost }
    };

    for (const auto& [textList, property] : textLists)
    {
        if (list == textList)
        {
            // Stores the visible text, not the item ID: channel 5 is written as "5" although its
            // ID is 6, which is what `setText` looks up when the page is built again.
            panel.setProperty (property, list->getText(), true);
            return;
        }
    }

    // The protocol alone is stored by index, matching `setSelectedItemIndex` in the constructor.
    if (list == oscProtocol)
        panel.setProperty (Ids::panelOSCProtocol, list->getSelectedItemIndex(), true);
}

void ZarvoMIDISettingsDevices::labelTextChanged (juce::Label* label)
{
    // The port is stored as an integer read from the start of the text: "7770" gives 7770, and
    // text that does not begin with a number gives 0.
    if (label == &oscPort)
        panel.setProperty (Ids::panelOSCPort, oscPort.getText().getIntValue(), true);
}

// A toggle button has already switched when this is called, so `getToggleState` returns the new
// state.
void ZarvoMIDISettingsDevices::buttonClicked (juce::Button* button)
{
    if (button == &oscEnabled)
        panel.setProperty (Ids::panelOSCEnabled, oscEnabled.getToggleState(), true);
    else if (button == &outputToHost)
        panel.setProperty (Ids::panelMidiOutputToHost, outputToHost.getToggleState(), true);
    else if (button == &inputFromHost)
        panel.setProperty (Ids::panelMidiInputFromHost, inputFromHost.getToggleState(), true);
}
