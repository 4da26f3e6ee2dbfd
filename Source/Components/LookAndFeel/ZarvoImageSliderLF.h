#pragma once

#include "Components/LookAndFeel/ZarvoFilmStripPainter.h"

class ZarvoComponent;
class ZarvoPanelResource;

/** The look of the image sliders: in place of track, thumb or dial it draws the frame of the
    slider's value from a film strip of the owner panel's resources; the text box is the slider
    widgets' own, everything else the framework's version-2 look. It reads the strip's resource,
    frame size, orientation and placement from the owning component's tree.
*/
class ZarvoImageSliderLF final : public ZarvoFilmStripPainter,
                                 public juce::LookAndFeel_V2
{
public:
    /** Makes the look of a component, reading the given tree (the component's own); no strip yet. */
    ZarvoImageSliderLF (ZarvoComponent& owner, const juce::ValueTree& componentTree);

    /** Takes a change of one of the strip's properties (resource, frame size, orientation,
        placement, and the text box font, justification and button colours, which make the
        slider's text box anew) and repaints the slider; returns false, doing nothing, for
        any other property. */
    bool applyProperty (juce::Slider& slider, const juce::Identifier& property);

    /** Loads the strip again when one of the changed resources is the one the tree names. */
    void reloadResources (juce::Slider& slider, const juce::Array<ZarvoPanelResource*>& changedResources);

    /** Draws the frame of the value into the slider's body. */
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Draws nothing: the frame is the whole slider. */
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;

    /** Draws nothing: the frame is the whole slider. */
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;

    /** Draws the frame of the value into the slider's body. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Makes the value text box with the tree's font and justification; the slider owns it. */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

private:
    void loadFilmStrip();
    void sliceFilmStrip();

    ZarvoComponent& owner;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoImageSliderLF)
};
