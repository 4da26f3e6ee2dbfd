#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The form that adds one message to a list of MIDI messages: its type, how its number and value
    are taken from the modulator, the two numbers and a SysEx formula. It is shown inside a dialog
    and keeps its fields between uses; its "OK" button closes the dialog with the result 1.
*/
class ZarvoMultiMidiAlert final : public juce::AlertWindow
{
public:
    ZarvoMultiMidiAlert();
    ~ZarvoMultiMidiAlert() override;

    /** The list item the fields describe, e.g. "CC,ByteValue,ByteValue,-1,-1,F0 00 F7". */
    juce::String getMessage() const;

private:
    juce::Slider numberSlider, valueSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMultiMidiAlert)
};
