/*
 * Keeps a label and a juce::Value in step. Text goes from the value to the label through refresh,
 * without a notification, and from the label to the value when the label reports an edit to
 * textWasEdited. A write that changes the value comes back through valueChanged, which shows the
 * same text again.
 */
#include "Editor/Properties/ZarvoTextPropertyComponent.h"

ZarvoTextPropertyComponent::ZarvoTextPropertyComponent (const juce::Value& propertyValue, int maximumLength,
                                                        bool multiLine, bool editable)
    : value (propertyValue)
{
    textLabel = std::make_unique<ZarvoTextPropLabel> (*this, maximumLength, multiLine);
    addAndMakeVisible (*textLabel);

    if (multiLine)
        textLabel->setJustificationType (juce::Justification::topLeft);

    if (editable)
    {
        // One click opens the editor; the last false keeps the typed text when the focus is lost.
        textLabel->setEditable (true, false, false);
    }
    else
    {
        textLabel->setColour (juce::Label::backgroundColourId,
                              textLabel->findColour (juce::Label::backgroundColourId).withAlpha (0.5f));
        textLabel->setColour (juce::Label::textColourId, textLabel->findColour (juce::Label::textColourId).brighter (0.5f));
        textLabel->setEditable (false, false, false);
    }

    refresh();
    value.addListener (this);
}

ZarvoTextPropertyComponent::~ZarvoTextPropertyComponent()
{
    value.removeListener (this);
}

void ZarvoTextPropertyComponent::refresh()
{
    textLabel->setText (value.toString(), juce::dontSendNotification);
}

void ZarvoTextPropertyComponent::textWasEdited()
{
    value = textLabel->getText();
}

void ZarvoTextPropertyComponent::valueChanged (juce::Value&)
{
    refresh();
}

void ZarvoTextPropertyComponent::resized()
{
    textLabel->setBounds (getLocalBounds());
}
