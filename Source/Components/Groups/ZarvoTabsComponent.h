#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoGrouppingComponent.h"
#include "Components/Groups/ZarvoTabsInternal.h"
#include "Components/Groups/ZarvoTabsLF.h"

class ZarvoTabsContentComponent;

/** A tabbed component on a panel (`uiTabs`): a tab bar with one page per `uiTabsTab` child tree
    of its component tree, each page holding components of its own. Adding or removing such a
    tree adds or removes the tab; after a removal the tabs and their members are numbered again by
    their places, so indexes always name the tabs shown. The current tab is kept in
    `uiTabsCurrentTab` and each change of it runs the Lua method `uiTabsCurrentTabChanged` with
    the modulator and the tab's index. A selection dropped on it joins the current tab. Its value
    is the current tab. Message thread only.
*/
class ZarvoTabsComponent final : public ZarvoComponent,
                                 public juce::DragAndDropTarget,
                                 public ZarvoGrouppingComponent
{
public:
    /** Makes the tabs of a modulator with their defaults, 256 by 256, with no tab. */
    explicit ZarvoTabsComponent (ZarvoModulator& owner);

    /** Stops listening and lets the pages go before the look-and-feel. */
    ~ZarvoTabsComponent() override;

    /** Makes the tab of the truncated value current (tab 0 for a value past the last tab); with
        sendChangeMessage the value goes to the modulator too. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the current tab's index. */
    double getComponentValue() const override;

    /** Returns the last tab's index. */
    double getComponentMaxValue() const override;

    /** Returns the current tab's index. */
    int getComponentMidiValue() const override;

    /** Writes the new name into the members of every page (not undoably). */
    void updateChildrenGroupName (const juce::String& newName) override;

    /** Returns the members, page by page in tab order, each page back to front. */
    juce::Array<juce::Component*> getOwnedChildren() override;

    /** Hands the look-and-feel on to the members. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Adopts the component into the tab of that index (add), or releases it to the canvas. */
    void setOwned (ZarvoComponent& component, int tabIndex, bool add) override;

    /** Adopts the components that record these tabs as theirs, each into its recorded tab. */
    void reparentChildren() override;

    /** Returns the number of tabs. */
    int getNumTabs() const;

    /** Returns the page of the tab at an index; null when there is none. */
    ZarvoTabsContentComponent* getPage (int tabIndex) const;

    /** Returns the inner framework tabs. */
    ZarvoTabsInternal& getOwnedTabs() noexcept                      { return tabs; }

    /** Lays the inner tabs over the usable area. */
    void resized() override;

    /** Handles the tabs' own properties (and those of their tab trees), then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Adds the tab of a `uiTabsTab` tree joining the component tree. */
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;

    /** Removes the tab of a `uiTabsTab` tree leaving the component tree, with its members. */
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override  { return false; }

private:
    void addTab (juce::ValueTree& tabTree);
    void removeTab (const juce::ValueTree& tabTree);
    void renumberTabs();
    int getTabPosition (const juce::ValueTree& tabTree) const;
    void askToRemoveTab();
    void applyColours();
    void applyLookAndFeel();
    void currentTabPropertyChanged();
    juce::Array<ZarvoComponent*> getMembersOf (int tabIndex) const;
    bool holds (const ZarvoComponent& component) const;

    ZarvoTabsLF lookAndFeel { *this };
    ZarvoTabsInternal tabs { *this };
    juce::WeakReference<ZarvoLuaMethod> tabChangedMethod;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTabsComponent)
};
