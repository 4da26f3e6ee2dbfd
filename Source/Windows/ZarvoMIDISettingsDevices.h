#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;

/** The "Devices" page of a panel's MIDI settings: the panel's input, controller and output
    devices with their channels, the exchange with the plug-in host and its channels, and the
    OSC settings that are only stored with the panel. It shows the panel's values as they were
    when it was built and writes each change of the user back to the panel undoably. Message
    thread only.
*/
class ZarvoMIDISettingsDevices final : public juce::Component,
                                       private juce::ComboBox::Listener,
                                       private juce::Label::Listener,
                                       private juce::Button::Listener
{
public:
    /** Builds the controls and reads the panel's settings once. */
    explicit ZarvoMIDISettingsDevices (ZarvoPanel& panel);
    ~ZarvoMIDISettingsDevices() override;

    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;

    juce::Label& addTitle (const juce::String& text, float height, bool bold);
    juce::ComboBox& addList (const juce::String& name);

    ZarvoPanel& panel;
    juce::OwnedArray<juce::Component> owned;
    juce::Label *inputTitle, *controllerTitle, *outputTitle, *channelTitle, *hostTitle, *oscTitle, *oscEnableTitle,
        *oscPortTitle, *oscProtocolTitle;
    juce::ComboBox *inputDevice, *controllerDevice, *outputDevice;
    juce::ComboBox *inputChannel, *controllerChannel, *outputChannel, *hostOutputChannel, *hostInputChannel;
    juce::ComboBox* oscProtocol;
    juce::ToggleButton outputToHost { "Enable output to plugin host" }, inputFromHost { "Enable input from plugin host" };
    juce::ToggleButton oscEnabled { "" };
    juce::Label oscPort { {}, "7770" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDISettingsDevices)
};
