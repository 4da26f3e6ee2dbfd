/*
 * Builds the entry form and turns its state into one comma-separated list item. The constructor
 * creates the fields with their defaults, and getMessage() reads them back by the same component
 * names, so a renamed field must change in both places. The mapping choices pass through a pair of
 * arrays that swap the shown word for the stored one.
 */
#include "Editor/Properties/ZarvoMultiMidiAlert.h"

namespace
{
const juce::StringArray mappingChoices { "Direct", "LSB7bit", "MSB7bit", "LSB4bit", "MSB4bit" };
// Matched to mappingChoices by position, so both arrays must keep the same order: "MSB7bit" at
// index 2 gives "MSB7bitValue".
const juce::StringArray mappingNames { "ByteValue", "LSB7bitValue", "MSB7bitValue", "LSB4bitValue", "MSB4bitValue" };

juce::String mappingName (juce::ComboBox* combo)
{
    // A text that is not listed has index -1, which jmax lifts to 0, so the result falls back to
    // "ByteValue".
    return combo != nullptr ? mappingNames[juce::jmax (0, mappingChoices.indexOf (combo->getText()))] : mappingNames[0];
}
} // namespace

ZarvoMultiMidiAlert::ZarvoMultiMidiAlert()
    : juce::AlertWindow ({}, "Add a new message to the multi list\n[-1 for parent value setting, -2 for parent number setting. "
                             "For SysEx message the formula is the same as in the SysEx editor.]",
                         juce::MessageBoxIconType::QuestionIcon)
{
    addComboBox ("messageType", { "CC", "Aftertouch", "ChannelPressure", "NoteOn", "NoteOff", "SysEx", "--", "ProgramChange", "PitchWheel" },
                 "Midi message type");
    addComboBox ("value", mappingChoices, "Value mapping");
    addComboBox ("number", mappingChoices, "Number mapping");
    addTextEditor ("sysexFormula", "F0 00 F7", "SysEx Formula", false);

    for (auto* slider : { &numberSlider, &valueSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearBar);
        slider->setSize (300, 32);
        slider->setRange (-2.0, 127.0, 1.0);
        slider->setValue (-1.0, juce::dontSendNotification);
    }

    numberSlider.setName ("Controller Number");
    valueSlider.setName ("Controller Value");
    addCustomComponent (&numberSlider);
    addCustomComponent (&valueSlider);
    addButton ("OK", 1);

    // Shown inside a dialog, the form ends that dialog's modal state.
    for (auto* child : getChildren())
        if (auto* ok = dynamic_cast<juce::TextButton*> (child); ok != nullptr && ok->getButtonText() == "OK")
            ok->onClick = [this]
            {
                if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
                    dialog->exitModalState (1);
            };
}

ZarvoMultiMidiAlert::~ZarvoMultiMidiAlert()
{
    // The sliders are members and are destroyed before the base class, so they leave the window
    // first. Index 1 goes before index 0 because removing 0 would shift the other slider down.
    removeCustomComponent (1);
    removeCustomComponent (0);
}

juce::String ZarvoMultiMidiAlert::getMessage() const
{
    juce::StringArray fields;
    fields.add (getComboBoxComponent ("messageType")->getText());
    // The number mapping comes before the value mapping, the reverse of the form. With MSB7bit
    // chosen for the value and the rest left alone, the item is
    // "CC,ByteValue,MSB7bitValue,-1,-1,F0 00 F7".
    fields.add (mappingName (getComboBoxComponent ("number")));
    fields.add (mappingName (getComboBoxComponent ("value")));
    fields.add (juce::String ((int) numberSlider.getValue()));
    fields.add (juce::String ((int) valueSlider.getValue()));
    fields.add (getTextEditorContents ("sysexFormula"));
    return fields.joinIntoString (",");
}
