#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoTabsComponent;

/** The page of one tab of a `ZarvoTabsComponent`, kept by its `uiTabsTab` tree: it fills itself
    with the tab's background colour and image and holds the components adopted into the tab.
    The inner tabbed component owns it. */
class ZarvoTabsContentComponent final : public juce::Component,
                                        private juce::ValueTree::Listener
{
public:
    /** Makes the page of a tab tree of the tabs component, loading its image. */
    ZarvoTabsContentComponent (const juce::ValueTree& tabTree, ZarvoTabsComponent& owner);

    ~ZarvoTabsContentComponent() override;

    /** Returns the tab's tree. */
    const juce::ValueTree& getTabTree() const noexcept              { return tabTree; }

    void paint (juce::Graphics& g) override;

private:
    void loadImage();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree tabTree;
    ZarvoTabsComponent& owner;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTabsContentComponent)
};
