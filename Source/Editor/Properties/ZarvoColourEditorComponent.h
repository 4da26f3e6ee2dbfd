#pragma once

#include "Editor/Properties/ZarvoColourLabel.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A colour field: a label filled with the colour that shows the colour as eight hexadecimal
    digits, alpha first. A click asks the user for a new colour in a colour selector (a modal
    dialog of the dialogs given); a field whose text is typeable starts editing its digits on a
    click instead and asks with the selector on a right click. A choice or typed text that differs
    from the shown colour is shown and broadcast to the listener. Message thread.
*/
class ZarvoColourEditorComponent final : public juce::Component,
                                         public juce::ChangeBroadcaster,
                                         private juce::Label::Listener
{
public:
    /** Starts black; the listener (not owned, may be null) hears of the user's choices; the
        dialogs (not owned) must outlive the field. */
    ZarvoColourEditorComponent (const ZarvoUserInterface::Dialogs& dialogs, juce::ChangeListener* listener);
    ~ZarvoColourEditorComponent() override;

    /** Lets the user type the colour's digits (a click edits them, a right click opens the
        selector), or not (a click opens the selector). Off at first. */
    void setTextTypeable (bool typeable);

    /** Stores and shows the colour; broadcasts a change only with sendChange. */
    void setColour (juce::Colour newColour, bool sendChange);

    /** The colour shown. */
    juce::Colour getColour() const noexcept  { return colour; }

    /** Draws the label again from the colour: its background, a readable text colour and the
        colour's text. */
    void updateLabel();

    void resized() override;

private:
    void mouseUp (const juce::MouseEvent& event) override;
    void labelTextChanged (juce::Label*) override;
    void askForColour();

    const ZarvoUserInterface::Dialogs& dialogs;
    juce::ChangeListener* const listener;
    juce::Colour colour { juce::Colours::black };
    ZarvoColourLabel label;
    bool textTypeable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourEditorComponent)
};
