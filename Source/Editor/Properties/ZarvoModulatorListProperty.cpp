/*
 * Binds a drop-down to a juce::Value that holds a modulator's name; the text itself is what is
 * stored, not the item id. A change in the panel's modulators runs rebuild(), which refills the
 * list and ends in refresh(), while a change of the value runs refresh() alone. A choice by the
 * user is written back in comboBoxChanged(). Updates from code are made without notification, so
 * they don't come back as a choice.
 */
#include "Editor/Properties/ZarvoModulatorListProperty.h"

#include "Model/Modulator/ZarvoModulator.h"

ZarvoModulatorListProperty::ZarvoModulatorListProperty (const juce::Value& propertyValue, ZarvoPanel& ownerPanel)
    : value (propertyValue),
      panel (ownerPanel)
{
    combo.setEditableText (false);
    combo.setJustificationType (juce::Justification::centredLeft);
    combo.setTextWhenNothingSelected ("-- None");
    combo.setTextWhenNoChoicesAvailable ("No modulators");
    addAndMakeVisible (combo);
    rebuild();
    combo.addListener (this);
    panel.addPanelListener (this);
    value.addListener (this);
}

ZarvoModulatorListProperty::~ZarvoModulatorListProperty()
{
    value.removeListener (this);
    panel.removePanelListener (this);
    combo.removeListener (this);
}

void ZarvoModulatorListProperty::rebuild (const ZarvoModulator* leaving)
{
    names.clear();
    combo.clear (juce::dontSendNotification);
    names.add ("-- None");
    combo.addItem ("-- None", 1);

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        // The leaving modulator is skipped by address, so the list is right even while the panel
        // still counts it. Ids start at 2 because 1 is "-- None" and juce::ComboBox keeps 0 for no
        // choice: the modulator at index 0 gets id 2.
        if (auto* modulator = panel.getModulatorByIndex (i); modulator != nullptr && modulator != leaving)
        {
            names.add (modulator->getName());
            combo.addItem (modulator->getName(), i + 2);
        }
    }

    refresh();
}

void ZarvoModulatorListProperty::refresh()
{
    // A name of no modulator is shown as it is, in red, and no item is chosen.
    const auto text = value.toString();
    const auto listed = names.contains (text);
    combo.setColour (juce::ComboBox::textColourId, listed ? juce::Colours::black : juce::Colours::red);
    combo.setText (text, juce::dontSendNotification);
}

void ZarvoModulatorListProperty::comboBoxChanged (juce::ComboBox*)
{
    const auto text = combo.getText();

    if (value.toString() != text)
        value = text;

    // Turns a red, unknown name black as soon as a listed one is chosen, without waiting for the
    // value's own callback.
    refresh();
}

void ZarvoModulatorListProperty::modulatorAdded (ZarvoModulator&)
{
    rebuild();
}

void ZarvoModulatorListProperty::modulatorRemoved (ZarvoModulator& modulator)
{
    rebuild (&modulator);
}

void ZarvoModulatorListProperty::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoModulatorListProperty::resized()
{
    combo.setBounds (getLocalBounds());
}
