#pragma once

#include "Components/Base/ZarvoValueMapButton.h"
#include "Components/Widgets/ZarvoCustomButtonInternal.h"

/** A button drawn from a film strip of the panel's resources (`uiImageButton`). Like the push
    button its value is the index of an entry of its value map and each click steps to the next
    entry (wrapping) and sends that index; the frame drawn follows `uiImageButtonMode`: 0 the
    value's frame (toggling on and off with a two-entry map), 1 momentary (frame 1 while pressed),
    2 and 3 the same with a frame of its own for the mouse over it. The entry's text is drawn in a
    strip beside the image. It can repeat its click while held. Message thread only.
*/
class ZarvoImageButton final : public ZarvoValueMapButton,
                               public juce::SettableTooltipClient,
                               public juce::Button::Listener,
                               private juce::Timer
{
public:
    /** Makes the image button of a modulator with its defaults, 96 by 32, showing no image. */
    explicit ZarvoImageButton (ZarvoModulator& owner);

    /** Stops the repeat and listening before the inner button goes. */
    ~ZarvoImageButton() override;

    /** Makes the truncated value the current entry and shows its text; a toggling button is on
        for any entry but the first. With sendChangeMessage the index goes to the modulator
        (source changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Makes the entry whose mapped value is the MIDI value current (-1 when none has it), as
        setComponentValue does with that entry's index; the index is what goes to the modulator. */
    void setComponentMidiValue (int newValue, bool sendChangeMessage) override;

    /** Returns the inner button's on/off state. */
    bool getToggleState() const override;

    /** Switches the inner button, with the framework's notification when asked. */
    void setToggleState (bool shouldBeOn, bool sendChangeMessage) override;

    /** True when a click flips the inner button (mode 0 with a two-entry map). */
    bool isToggleButton() const override;

    /** Clicks the inner button from the message loop. */
    void click() override;

    /** Loads the strip again when one of the resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The button keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the button's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return getItems().getValueMap(); }

    /** Returns the inner framework button. */
    ZarvoCustomButtonInternal& getOwnedButton() noexcept            { return button; }

    /** Gives the inner button the usable area. */
    void resized() override;

    /** With `uiButtonRepeat`, a press on the inner button starts the repeat; then the base's handling. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Runs the click cycle: the internal function, the radio group, then the next entry. */
    void buttonClicked (juce::Button* clickedButton) override;

    /** Handles the button's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    const juce::Button& getShownButton() const override             { return button; }

    void timerCallback() override;
    void showEntry (int index);
    void loadImage();
    void applyMode();

    ZarvoCustomButtonInternal button { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoImageButton)
};
