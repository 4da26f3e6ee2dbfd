#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/LookAndFeel/ZarvoImageSliderLF.h"
#include "Components/Widgets/ZarvoSliderInternal.h"

/** The slider drawn from a film strip of the panel's resources (`uiImageSlider`): the style
    decides how it is dragged, the frame of the value is all it draws. Its value is a whole
    number between `uiSliderMin` and `uiSliderMax`, which it also gives the modulator as its
    range. Message thread only.
*/
class ZarvoImageSlider final : public ZarvoComponent,
                               public juce::SettableTooltipClient,
                               public juce::Slider::Listener
{
public:
    /** Makes the image slider of a modulator with its defaults (no strip), 64 by 64. */
    explicit ZarvoImageSlider (ZarvoModulator& owner);

    /** Stops listening to the tree before the inner slider and then the look-and-feel go. */
    ~ZarvoImageSlider() override;

    /** Moves the inner slider silently; with sendChangeMessage the truncated value goes to the
        modulator (source changedByGUI, not forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the value truncated toward zero. */
    double getComponentValue() const override;

    /** Returns the value truncated toward zero. */
    int getComponentMidiValue() const override;

    /** Returns the maximum truncated toward zero. */
    double getComponentMaxValue() const override;

    /** Returns the value as text. */
    juce::String getComponentText() const override;

    /** Loads the strip again when one of the changed resources is the one it shows. */
    void reloadResources (juce::Array<ZarvoPanelResource*> changedResources) override;

    /** The image slider keeps its own drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the inner framework slider. */
    juce::Slider& getOwnedSlider() noexcept                         { return slider; }

    /** Runs the base layout, then gives the inner slider the usable area unless the component restores. */
    void resized() override;

    /** With spring mode on, returns the slider to its spring value, which then reaches the modulator. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Sends a change of the inner slider to the modulator as a whole number. */
    void sliderValueChanged (juce::Slider* changedSlider) override;

    /** Handles the slider's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

protected:
    /** Rebuilds the inner slider's text box and buttons once, if its restore held that back. */
    void restoreEnded() override;

private:
    ZarvoImageSliderLF lookAndFeel;
    ZarvoSliderInternal slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoImageSlider)
};
