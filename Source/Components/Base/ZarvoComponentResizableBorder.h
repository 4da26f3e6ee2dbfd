#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;

/** The border shown around a component the panel editor has selected; dragging it resizes the
    component. It draws its frame in translucent orange itself, whatever the look-and-feel (every
    component has a border, and a look-and-feel of its own would be one more for each).
*/
class ZarvoComponentResizableBorder final : public juce::ResizableBorderComponent
{
public:
    /** Makes the border of a component (which owns it), without a size constrainer. */
    explicit ZarvoComponentResizableBorder (ZarvoComponent& owner);

    /** Paints nothing while the owner restores, else the frame: the four border strips filled
        and the inner edge outlined. */
    void paint (juce::Graphics& g) override;

private:
    ZarvoComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentResizableBorder)
};
