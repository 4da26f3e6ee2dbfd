/*
 * Builds the three pages and the filter box, then keeps the pages in step with the editor's
 * selection. A change message from the selection reaches `changeListenerCallback()`, which picks
 * the panel, one modulator or a merged set by the number of selected components and passes it to
 * the "General" and "Utility" pages. The tabs own the pages; `general` and `utilities` are plain
 * pointers to two of them.
 */
#include "Editor/Properties/ZarvoPanelProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Properties/ZarvoPanelComponentProperties.h"
#include "Editor/Properties/ZarvoPanelFindProperty.h"
#include "Editor/Properties/ZarvoPanelResourceEditor.h"
#include "Editor/Properties/ZarvoPanelUtilities.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"

ZarvoPanelProperties::ZarvoPanelProperties (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
    JUCE_ASSERT_MESSAGE_THREAD
    setName ("Properties");
    tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtRight);
    addAndMakeVisible (*tabs);
    tabs->setTabBarDepth (getTabBarDepth());
    tabs->setCurrentTabIndex (-1, true);
    tabs->setOutline (0);

    auto generalPage = std::make_unique<ZarvoPanelComponentProperties> (owner);
    // The pointer is taken before `release()` hands the page to the tabs, which delete it along
    // with its tab (the last argument of `addTab`).
    general = generalPage.get();
    auto utilityPage = std::make_unique<ZarvoPanelUtilities> (owner);
    utilities = utilityPage.get();
    tabs->addTab ("General", juce::Colours::lightgrey, generalPage.release(), true);
    tabs->addTab ("Resources", juce::Colours::lightgrey, new ZarvoPanelResourceEditor (owner), true);
    tabs->addTab ("Utility", juce::Colours::lightgrey, utilityPage.release(), true);

    findProperty = std::make_unique<ZarvoPanelFindProperty> (*general);
    addAndMakeVisible (*findProperty);
    layoutChanged();
    // Setting the size calls `resized()`, which uses both `tabs` and `findProperty`, so it has to
    // come after both are made.
    setSize (216, 364);

    if (auto* selection = owner.getSelection())
        selection->addChangeListener (this);
}

ZarvoPanelProperties::~ZarvoPanelProperties()
{
    // The listener goes first, so that no selection change reaches pages that are being destroyed.
    if (auto* selection = owner.getSelection())
        selection->removeChangeListener (this);

    // The filter box refers to the "General" page, which the tabs own, so it goes before them.
    findProperty.reset();
    tabs.reset();
}

int ZarvoPanelProperties::getTabBarDepth() const
{
    return (int) owner.getOwnerPanel().getOwner().getProperty (Ids::zarvoTabBarDepth);
}

void ZarvoPanelProperties::showPropertiesOf (ZarvoModulator* modulator)
{
    general->showPropertiesOf (modulator);
    utilities->showPropertiesOf (modulator);
}

void ZarvoPanelProperties::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto& selection = *owner.getSelection();

    if (selection.getNumSelected() == 0)
    {
        showPropertiesOf (nullptr);
    }
    else if (selection.getNumSelected() == 1)
    {
        showPropertiesOf (&selection.getSelectedItem (0)->getOwner());
    }
    else
    {
        general->showMultipleSelection (selection.getItemArray());
        utilities->showPropertiesOf (nullptr);
    }
}

void ZarvoPanelProperties::refreshAll()
{
    general->refreshAll();
}

void ZarvoPanelProperties::layoutChanged()
{
    tabs->setOrientation ((bool) owner.getProperty (Ids::uiPanelPropertiesOnRight) ? juce::TabbedButtonBar::TabsAtLeft
                                                                                    : juce::TabbedButtonBar::TabsAtRight);
}

void ZarvoPanelProperties::resized()
{
    // The box stops short by the depth of the tab bar. The tabs begin below it at 32, which leaves
    // them 332 of the initial height of 364.
    findProperty->setBounds (0, 0, getWidth() - getTabBarDepth(), 32);
    tabs->setBounds (0, 32, getWidth(), getHeight() - 32);
}
