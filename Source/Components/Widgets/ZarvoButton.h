#pragma once

#include "Components/Base/ZarvoValueMapButton.h"

/** The push button of a panel (`uiButton`): every click steps to the next entry of its value map
    (wrapping), shows that entry's text and sends the entry's index to the modulator, which sends
    the entry's mapped value as MIDI. It can act as an on/off toggle whose on state is the entry
    whose mapped value is `uiButtonTrueValue`, fire on mouse-down and repeat while held. Message
    thread only.
*/
class ZarvoButton final : public ZarvoValueMapButton,
                          public juce::Button::Listener,
                          private juce::Timer
{
public:
    /** Makes the button of a modulator with its defaults, 88 by 32. */
    explicit ZarvoButton (ZarvoModulator& owner);

    /** Stops the repeat and listening before the inner button goes. */
    ~ZarvoButton() override;

    /** Makes the truncated value the current entry and shows it; in toggle mode the button is on
        when that entry's mapped value is `uiButtonTrueValue`. With sendChangeMessage the index goes
        to the modulator (source changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Makes the entry that the text names current (by its text, else as an index; -1 when it
        names none), without a change message. */
    void setComponentText (const juce::String& newText) override;

    /** Returns the inner button's on/off state. */
    bool getToggleState() const override;

    /** Switches the inner button, with the framework's notification when asked. */
    void setToggleState (bool shouldBeOn, bool sendChangeMessage) override;

    /** True when `uiButtonIsToggle` makes a click flip the button. */
    bool isToggleButton() const override;

    /** Clicks the inner button from the message loop. */
    void click() override;

    /** The button keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the button's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return getItems().getValueMap(); }

    /** Returns the inner framework button. */
    juce::TextButton& getOwnedButton() noexcept                     { return button; }

    /** Gives the inner button the usable area. */
    void resized() override;

    /** With `uiButtonTriggerOnMouseDown`, clicks at once (and starts the repeat); then the base's handling. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Runs the click cycle: the internal function, the radio group, then the next entry. */
    void buttonClicked (juce::Button* clickedButton) override;

    /** Handles the button's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    const juce::Button& getShownButton() const override             { return button; }

    void timerCallback() override;
    void applyColours();
    void applyConnectedEdges();

    juce::TextButton button { "zarvoButton" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoButton)
};
