#include "Editor/Properties/ZarvoColourEditorComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

ZarvoColourEditorComponent::ZarvoColourEditorComponent (const ZarvoUserInterface::Dialogs& fieldDialogs,
                                                        juce::ChangeListener* changeListener)
    : dialogs (fieldDialogs),
      listener (changeListener)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (12.0f, juce::Font::bold));
    label.addListener (this);
    addAndMakeVisible (label);
    setTextTypeable (false);

    if (listener != nullptr)
        addChangeListener (listener);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    updateLabel();
}

ZarvoColourEditorComponent::~ZarvoColourEditorComponent()
{
    label.removeListener (this);

    if (listener != nullptr)
        removeChangeListener (listener);
}

void ZarvoColourEditorComponent::setTextTypeable (bool typeable)
{
    textTypeable = typeable;
    label.setEditable (typeable, false, false);
    label.setInterceptsMouseClicks (typeable, typeable);

    // The field hears the label's clicks too, for the right button.
    label.removeMouseListener (this);

    if (typeable)
        label.addMouseListener (this, true);
}

void ZarvoColourEditorComponent::setColour (juce::Colour newColour, bool sendChange)
{
    colour = newColour;
    updateLabel();

    if (sendChange)
        sendChangeMessage();
}

void ZarvoColourEditorComponent::updateLabel()
{
    label.setColour (juce::Label::backgroundColourId, colour);
    label.setColour (juce::Label::textColourId, colour.contrasting (1.0f).darker (0.25f));
    label.setText (colour.toDisplayString (true), juce::dontSendNotification);
}

void ZarvoColourEditorComponent::labelTextChanged (juce::Label*)
{
    // Every hexadecimal digit counts, the last eight make the colour: six digits leave alpha 0.
    colour = juce::Colour::fromString (label.getText());
    sendChangeMessage();
}

void ZarvoColourEditorComponent::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mouseWasClicked())
        return;

    const auto wanted = textTypeable ? event.mods.isPopupMenu() : event.mods.isLeftButtonDown();

    if (wanted)
        askForColour();
}

void ZarvoColourEditorComponent::askForColour()
{
    juce::ColourSelector selector (juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour
                                   | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace);
    selector.setName ("Colour");
    selector.setCurrentColour (colour, juce::dontSendNotification);
    selector.setSize (300, 400);

    const juce::Component::SafePointer<ZarvoColourEditorComponent> self (this);

    if (dialogs.runModalDialog != nullptr)
        dialogs.runModalDialog ("Colour", selector, true, this);

    // The dialog's loop may have closed the row that asked.
    if (self != nullptr && selector.getCurrentColour() != colour)
        setColour (selector.getCurrentColour(), true);
}

void ZarvoColourEditorComponent::resized()
{
    label.setBounds (getLocalBounds());
}
