#include "Editor/Properties/ZarvoColourEditorComponent.h"

#include "Model/ZarvoPanel.h"

#include <juce_gui_extra/juce_gui_extra.h>

ZarvoColourEditorComponent::ZarvoColourEditorComponent (ZarvoPanel& ownerPanel, juce::ChangeListener* changeListener)
    : panel (ownerPanel),
      listener (changeListener)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (12.0f));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    if (listener != nullptr)
        addChangeListener (listener);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    updateLabel();
}

ZarvoColourEditorComponent::~ZarvoColourEditorComponent()
{
    if (listener != nullptr)
        removeChangeListener (listener);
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
    label.setColour (juce::Label::textColourId, colour.contrasting());
    label.setText (colour.toString(), juce::dontSendNotification);
}

void ZarvoColourEditorComponent::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mouseWasClicked() || ! event.mods.isLeftButtonDown())
        return;

    juce::ColourSelector selector (juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour
                                   | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace);
    selector.setName ("Colour");
    selector.setCurrentColour (colour, juce::dontSendNotification);
    selector.setSize (300, 400);

    const juce::Component::SafePointer<ZarvoColourEditorComponent> self (this);
    const auto& dialogs = panel.getDialogs();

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
