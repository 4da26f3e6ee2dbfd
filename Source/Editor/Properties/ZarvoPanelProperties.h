#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoModulator;
class ZarvoPanelComponentProperties;
class ZarvoPanelEditor;
class ZarvoPanelFindProperty;
class ZarvoPanelUtilities;

/** The property pane at the side of a panel editor: the pages "General" (the property rows),
    "Resources" (the resource editor) and "Utility" (the XML preview) in tabs that face the editor's outside edge, and the filter box
    above them. The pages follow the editor's selection: the panel's properties while nothing is
    selected, the modulator's of a single selected component, and a merged tree of those of
    several (the preview then shows the panel). Message thread only.
*/
class ZarvoPanelProperties final : public juce::Component,
                                   public juce::ChangeBroadcaster,
                                   private juce::ChangeListener
{
public:
    /** Makes the pages for the editor, which owns the pane and whose selection it follows. */
    explicit ZarvoPanelProperties (ZarvoPanelEditor& owner);
    ~ZarvoPanelProperties() override;

    /** Shows the properties of the modulator (the selected component's), or of the panel when it
        is null. */
    void showPropertiesOf (ZarvoModulator* modulator);

    /** Rebuilds the rows of the "General" page from the panel's current trees and names. */
    void refreshAll();

    /** Puts the tabs on the left edge when the editor shows the pane on its left, else on the right. */
    void layoutChanged();

    /** Returns the "General" page. */
    ZarvoPanelComponentProperties& getComponentProperties() const noexcept  { return *general; }

    void resized() override;

private:
    int getTabBarDepth() const;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    ZarvoPanelEditor& owner;
    std::unique_ptr<juce::TabbedComponent> tabs;
    ZarvoPanelComponentProperties* general = nullptr;
    ZarvoPanelUtilities* utilities = nullptr;
    std::unique_ptr<ZarvoPanelFindProperty> findProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelProperties)
};
