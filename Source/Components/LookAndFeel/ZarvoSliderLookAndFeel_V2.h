#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;

/** The program's own slider drawing: the linear track and thumb, the text box and the
    increment/decrement buttons, read from the tree of the widget that owns the slider each time
    they are drawn or made, so one look-and-feel serves every slider widget (they share it through
    a juce::SharedResourcePointer). A slider that is not a widget's inner slider gets the
    framework's drawing. The rotary slider and the layout are the framework's version-2 ones.
*/
class ZarvoSliderLookAndFeel_V2 final : public juce::LookAndFeel_V2
{
public:
    ZarvoSliderLookAndFeel_V2() = default;

    /** Fills the linear track with a shaded rounded bar and outlines it. */
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;

    /** Draws the linear thumb as a glass lozenge sized and shaped by the thumb properties. */
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;

    /** Returns min (7, half height, half width) + 2. */
    int getSliderThumbRadius (juce::Slider& slider) override;

    /** Makes a "+" or "-" text button in the button colours of the tree; the slider owns it. */
    juce::Button* createSliderButton (juce::Slider& slider, bool isIncrement) override;

    /** Makes the value text box with the tree's font and justification; the slider owns it. */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** Makes the value text box of a slider widget with the font and justification of its tree,
        the slider's text box colours and, when the inner slider makes a box it did not have, the
        text of its value; the caller owns it. */
    static juce::Label* createTextBox (ZarvoComponent& component, const juce::ValueTree& componentTree, juce::Slider& slider);

    /** Returns the framework's default font. */
    juce::Font getSliderPopupFont (juce::Slider& slider) override;

    /** Returns 0: the framework chooses the side of the bubble. */
    int getSliderPopupPlacement (juce::Slider& slider) override;

private:
    static ZarvoComponent* getOwnerOf (juce::Slider& slider);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSliderLookAndFeel_V2)
};
