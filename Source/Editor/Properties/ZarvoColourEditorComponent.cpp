/*
 * Shows a colour in a label and lets the user change it by typing or through a selector in a
 * call-out box. The field holds the current colour; the selector pane passes its choices to
 * takeSelectedColour, and typed text arrives in labelTextChanged. Both ways end in a change
 * message, after which listeners read the new colour with getColour. The pane refers to the field
 * through a safe pointer because the box has its own lifetime.
 */
#include "Editor/Properties/ZarvoColourEditorComponent.h"

ZarvoColourEditorComponent::ZarvoColourSelectorComp::ZarvoColourSelectorComp (ZarvoColourEditorComponent& editor, bool canReset)
    : owner (&editor),
      selector (juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace, 4, 7)
{
    selector.setName ("Colour");
    addAndMakeVisible (selector);
    // Set before the listener is added, so the starting colour is not reported back as a choice.
    selector.setCurrentColour (editor.getColour(), juce::sendNotification);
    selector.addChangeListener (this);

    if (canReset)
    {
        resetButton = std::make_unique<juce::TextButton> ("Reset to Default");
        resetButton->addListener (this);
        addAndMakeVisible (*resetButton);
    }

    setSize (300, 400);
}

ZarvoColourEditorComponent::ZarvoColourSelectorComp::~ZarvoColourSelectorComp()
{
    selector.removeChangeListener (this);
}

void ZarvoColourEditorComponent::ZarvoColourSelectorComp::resized()
{
    if (resetButton == nullptr)
    {
        selector.setBounds (getLocalBounds());
        return;
    }

    // The bottom 30 pixels belong to the button: at a height of 400 the selector ends at 370 and
    // the button, 22 high, runs from 374 to 396.
    selector.setBounds (0, 0, getWidth(), getHeight() - 30);
    resetButton->changeWidthToFitText (22);
    resetButton->setTopLeftPosition (10, getHeight() - 26);
}

void ZarvoColourEditorComponent::ZarvoColourSelectorComp::buttonClicked (juce::Button*)
{
    if (owner == nullptr)
        return;

    owner->setColour (juce::Colour (0xff000000), true);
    // Moves the selector to the reset colour; its own change message then brings a colour the
    // field already has, which takeSelectedColour drops.
    selector.setCurrentColour (owner->getColour(), juce::sendNotification);
}

void ZarvoColourEditorComponent::ZarvoColourSelectorComp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The call-out box may outlive the field (its row rebuilt while the box is open).
    if (owner != nullptr)
        owner->takeSelectedColour (selector.getCurrentColour());
}

ZarvoColourEditorComponent::ZarvoColourEditorComponent (juce::ChangeListener* changeListener)
    : listener (changeListener)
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
    // When typing is off the label lets clicks through, so they reach the field's mouseUp and open
    // the selector.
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

    // The message is delivered later, so the colour must be stored first; several changes in quick
    // succession may arrive as one.
    if (sendChange)
        sendChangeMessage();
}

void ZarvoColourEditorComponent::updateLabel()
{
    label.setColour (juce::Label::backgroundColourId, colour);
    label.setColour (juce::Label::textColourId, colour.contrasting (1.0f).darker (0.25f));
    // The text includes alpha, so opaque black reads "FF000000". It is set without notification to
    // keep labelTextChanged for the user's own edits.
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

    // On a mouse-up the modifiers still name the button just released. A left click on typeable
    // text belongs to the label's editor, so only the popup button opens the selector there.
    const auto wanted = textTypeable ? event.mods.isPopupMenu() : event.mods.isLeftButtonDown();

    if (wanted)
        openSelector();
}

void ZarvoColourEditorComponent::openSelector()
{
    // The call-out box takes ownership of the pane and returns at once; with no parent given, the
    // area it points to is in screen coordinates.
    juce::CallOutBox::launchAsynchronously (std::make_unique<ZarvoColourSelectorComp> (*this, true),
                                            getScreenBounds(), nullptr)
        .setName ("Colour");
}

void ZarvoColourEditorComponent::takeSelectedColour (juce::Colour chosen)
{
    if (chosen != colour)
        setColour (chosen, true);
}

void ZarvoColourEditorComponent::resized()
{
    label.setBounds (getLocalBounds());
}
