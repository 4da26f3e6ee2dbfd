#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoValueMapWidget.h"

/** The on/off check button of a panel (`uiToggleButton`) with its text beside the tick. Its value
    is 0 (off) or 1 (on); its two-entry value map gives the numbers the device sees for off and on
    (`uiButtonFalseValue`, `uiButtonTrueValue`). Toggles of one `componentRadioGroupId` above 0
    keep one member on through the panel. Message thread only.
*/
class ZarvoToggleButton final : public ZarvoComponent,
                                public juce::Button::Listener
{
public:
    /** Makes the toggle of a modulator with its defaults, 88 by 32. */
    explicit ZarvoToggleButton (ZarvoModulator& owner);

    /** Stops listening before the inner button goes. */
    ~ZarvoToggleButton() override;

    /** Switches on for a value other than 0 (switching the rest of its radio group off), else off;
        with sendChangeMessage the truncated value goes to the modulator (changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Switches on unless the MIDI value is the off entry's; with sendChangeMessage the entry's
        index goes to the modulator (changedByGUI, forced). */
    void setComponentMidiValue (int newValue, bool sendChangeMessage) override;

    /** Returns 1 when on, else 0. */
    double getComponentValue() const override;

    /** Returns the mapped value of the on or off entry. */
    int getComponentMidiValue() const override;

    /** Returns 1. */
    double getComponentMaxValue() const override;

    /** Returns the inner button's on/off state. */
    bool getToggleState() const override;

    /** Switches the inner button, with the framework's notification when asked. */
    void setToggleState (bool shouldBeOn, bool sendChangeMessage) override;

    /** Always true. */
    bool isToggleButton() const override;

    /** Clicks the inner button from the message loop. */
    void click() override;

    /** The toggle keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the toggle's two-entry value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return items.getValueMap(); }

    /** Returns the inner framework button. */
    juce::ToggleButton& getOwnedButton() noexcept                   { return button; }

    /** Gives the inner button the whole component. */
    void resized() override;

    /** Runs the click: the internal function, the radio group, then the new value. */
    void buttonClicked (juce::Button* clickedButton) override;

    /** Handles the toggle's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void applyColours();

    ZarvoValueMapWidget items;
    juce::ToggleButton button { "zarvoButton" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoToggleButton)
};
