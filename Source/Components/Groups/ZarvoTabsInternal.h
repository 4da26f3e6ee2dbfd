#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoTabsComponent;

/** The framework's tabbed component inside a `ZarvoTabsComponent`, tab bar at the top: each
    change of its current tab is written into the owner's `uiTabsCurrentTab`. */
class ZarvoTabsInternal final : public juce::TabbedComponent
{
public:
    /** Makes the inner tabs of an owner, which outlives them. */
    explicit ZarvoTabsInternal (ZarvoTabsComponent& owner);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    ZarvoTabsComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTabsInternal)
};
