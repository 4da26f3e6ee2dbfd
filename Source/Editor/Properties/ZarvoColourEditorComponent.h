#pragma once

#include "Editor/Properties/ZarvoColourLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

/** A colour field: a label filled with the colour that shows the colour as eight hexadecimal
    digits, alpha first. A click opens a colour selector in a call-out box beside the field; a
    field whose text is typeable starts editing its digits on a click instead and opens the
    selector on a right click. Every move in the selector, "Reset to Default" and typed text that
    differs from the shown colour are shown and broadcast to the listener at once. Message thread.
*/
class ZarvoColourEditorComponent final : public juce::Component,
                                         public juce::ChangeBroadcaster,
                                         private juce::Label::Listener
{
public:
    /** The selector pane the call-out box shows and owns: the framework's colour selector and,
        when asked for, a "Reset to Default" button that makes the colour opaque black. It hands
        each colour to the field for as long as the field lives; a field deleted while the box is
        open hears nothing. */
    class ZarvoColourSelectorComp final : public juce::Component,
                                          private juce::Button::Listener,
                                          private juce::ChangeListener
    {
    public:
        ZarvoColourSelectorComp (ZarvoColourEditorComponent& owner, bool canReset);
        ~ZarvoColourSelectorComp() override;

        void resized() override;
        void mouseDown (const juce::MouseEvent&) override {}

    private:
        void buttonClicked (juce::Button*) override;
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        const juce::Component::SafePointer<ZarvoColourEditorComponent> owner;
        juce::ColourSelector selector;
        std::unique_ptr<juce::TextButton> resetButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourSelectorComp)
    };

    /** Starts black; the listener (not owned, may be null) hears of the user's choices. */
    explicit ZarvoColourEditorComponent (juce::ChangeListener* listener);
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
    void openSelector();
    void takeSelectedColour (juce::Colour chosen);

    juce::ChangeListener* const listener;
    juce::Colour colour { juce::Colours::black };
    ZarvoColourLabel label;
    bool textTypeable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourEditorComponent)
};
