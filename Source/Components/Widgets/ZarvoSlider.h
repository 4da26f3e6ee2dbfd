#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"
#include "Components/Widgets/ZarvoSliderInternal.h"

/** The continuous control of a panel (`uiSlider`): a framework slider in any of its styles, drawn
    by the program's own look-and-feel. Moving it sends its modulator the value truncated to an
    integer; a value that reaches the modulator from elsewhere moves it without sending again.
    Its range is written back to the modulator. Message thread only.
*/
class ZarvoSlider : public ZarvoComponent,
                    public juce::SettableTooltipClient,
                    public juce::Slider::Listener
{
public:
    /** Makes the slider of a modulator with its defaults, 64 by 64. */
    explicit ZarvoSlider (ZarvoModulator& owner);

    /** Stops listening to the tree before the inner slider and then the look-and-feel go. */
    ~ZarvoSlider() override;

    /** Moves the inner slider silently; with sendChangeMessage the truncated value goes to the
        modulator (source changedByGUI, not forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the inner slider's value. */
    double getComponentValue() const override;

    /** Returns the inner slider's value truncated toward zero. */
    int getComponentMidiValue() const override;

    /** Returns the inner slider's maximum. */
    double getComponentMaxValue() const override;

    /** Returns the inner slider's value as plain text. */
    juce::String getComponentText() const override;

    /** Puts the look-and-feel on the inner slider, or the slider's own when null. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the inner framework slider. */
    juce::Slider& getOwnedSlider() noexcept                         { return slider; }

    /** Runs the base layout, then gives the inner slider the usable area unless the component restores. */
    void resized() override;

    /** With spring mode on, returns the slider to its spring value, which then reaches the modulator. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Sends a user's change of the inner slider to the modulator, except in edit mode. */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

protected:
    /** Rebuilds the inner slider's text box and buttons once, if its restore held that back. */
    void restoreEnded() override;

private:
    void resetLookAndFeel();

    ZarvoSliderLookAndFeel_V2 lookAndFeel;
    ZarvoSliderInternal slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSlider)
};
