/*
 * Maps between a bound value and the entries of a drop-down, in one of two modes fixed at
 * construction. The numeric mode pairs texts and values by position, the other uses the text
 * itself.
 */
#include "Editor/Properties/ZarvoChoicePropertyComponent.h"

ZarvoChoicePropertyComponent::ZarvoChoicePropertyComponent (const juce::Value& propertyValue, const juce::StringArray& choiceTexts,
                                                            const juce::Array<juce::var>& choiceValues, bool storesValues)
    : value (propertyValue), values (choiceValues), choices (choiceTexts), numeric (storesValues)
{
    addAndMakeVisible (combo);
    combo.setEditableText (false);
    combo.setJustificationType (juce::Justification::centredLeft);
    combo.setTextWhenNothingSelected ({});
    combo.setTextWhenNoChoicesAvailable ("(no choices)");
    combo.addListener (this);

    // Item ids start at 1 because a combo box keeps id 0 for no selection.
    for (int i = 0; i < choices.size(); ++i)
        combo.addItem (choices[i], i + 1);

    if (! choices.isEmpty())
        combo.setTextWhenNothingSelected (choices[0]);

    // Without values each entry stands for its position, so the third text stores 2.
    if (values.isEmpty())
        for (int i = 0; i < choices.size(); ++i)
            values.add (i);

    setSize (256, 25);
    refresh();
    value.addListener (this);
}

ZarvoChoicePropertyComponent::~ZarvoChoicePropertyComponent()
{
    value.removeListener (this);
    combo.removeListener (this);
}

void ZarvoChoicePropertyComponent::refresh()
{
    // The lookup compares as text, so a stored 2 or "2" both find the generated value 2. No match
    // gives index -1, which clears the selection without notifying.
    if (numeric)
        combo.setSelectedItemIndex (values.indexOf (value.toString()), juce::dontSendNotification);
    else
        combo.setText (value.toString(), juce::dontSendNotification);
}

void ZarvoChoicePropertyComponent::comboBoxChanged (juce::ComboBox*)
{
    if (numeric)
    {
        const auto index = combo.getSelectedItemIndex();
        // No selection, or an entry with no value at its position, stores a void value.
        value = juce::isPositiveAndBelow (index, values.size()) ? values.getReference (index) : juce::var();
    }
    else
    {
        value = combo.getText();
    }

    sendChangeMessage();
}

void ZarvoChoicePropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoChoicePropertyComponent::resized()
{
    combo.setBounds (getLocalBounds());
}
