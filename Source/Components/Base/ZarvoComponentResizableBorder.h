#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;

/** The border shown around a component the panel editor has selected; dragging it resizes the
    component. It is its own look-and-feel, which draws the frame in translucent orange.
*/
class ZarvoComponentResizableBorder final : public juce::ResizableBorderComponent,
                                            public juce::LookAndFeel_V2
{
public:
    /** Makes the border of a component (which owns it), without a size constrainer. */
    explicit ZarvoComponentResizableBorder (ZarvoComponent& owner);

    /** Takes the look-and-feel off the border before it goes. */
    ~ZarvoComponentResizableBorder() override;

    /** Paints nothing while the owner restores, else the frame. */
    void paint (juce::Graphics& g) override;

    /** Fills the four border strips and outlines the inner edge. */
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& borders) override;

private:
    ZarvoComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentResizableBorder)
};
