#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoPanel;

/** A colour field: a label filled with the colour that shows the colour's text. A click asks the
    user for a new colour in a colour selector (a modal dialog of the panel's dialogs); a choice
    that differs from the shown colour is shown and broadcast to the listener. Message thread.
*/
class ZarvoColourEditorComponent final : public juce::Component,
                                         public juce::ChangeBroadcaster
{
public:
    /** Starts black; the listener (not owned, may be null) hears of the user's choices. */
    ZarvoColourEditorComponent (ZarvoPanel& panel, juce::ChangeListener* listener);
    ~ZarvoColourEditorComponent() override;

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

    ZarvoPanel& panel;
    juce::ChangeListener* const listener;
    juce::Colour colour { juce::Colours::black };
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourEditorComponent)
};
