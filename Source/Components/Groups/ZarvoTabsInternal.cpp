/*
 * Puts the tab bar at the top and turns each tab change the framework reports into a property
 * write on the owner.
 */
#include "Components/Groups/ZarvoTabsInternal.h"

#include "Components/Groups/ZarvoTabsComponent.h"
#include "Foundation/ZarvoIDs.h"

ZarvoTabsInternal::ZarvoTabsInternal (ZarvoTabsComponent& ownerTabs)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      owner (ownerTabs)
{
}

void ZarvoTabsInternal::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    owner.setProperty (Ids::uiTabsCurrentTab, newCurrentTabIndex, false);
}
