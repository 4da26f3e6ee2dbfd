#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoTabsComponent;

/** The look of a `ZarvoTabsComponent`'s tab bar: the framework's version-2 drawing with the
    captions in the tabs' own fonts (`uiTabsFrontTabFont` for the current tab, `uiTabsTabFont`
    for the others) and the outlines in their own widths. */
class ZarvoTabsLF final : public juce::LookAndFeel_V2
{
public:
    /** Makes the look of a tabs component, which outlives it. */
    explicit ZarvoTabsLF (ZarvoTabsComponent& owner);

    void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool isMouseOver,
                             bool isMouseDown) override;

private:
    ZarvoTabsComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTabsLF)
};
