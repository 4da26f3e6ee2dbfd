/*
 * Paints the page of one tab from its tree and keeps the picture in step with it. The image is
 * fetched when the page is made or its name changes, then kept, while the colour, layout and alpha
 * are read from the tree at each paint.
 */
#include "Components/Groups/ZarvoTabsContentComponent.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/Groups/ZarvoTabsComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"

ZarvoTabsContentComponent::ZarvoTabsContentComponent (const juce::ValueTree& tree, ZarvoTabsComponent& ownerTabs)
    : tabTree (tree),
      owner (ownerTabs)
{
    tabTree.addListener (this);
    loadImage();
}

ZarvoTabsContentComponent::~ZarvoTabsContentComponent()
{
    tabTree.removeListener (this);
}

void ZarvoTabsContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromString (tabTree[Ids::uiTabsTabContentBackgroundColour].toString()));

    drawBackgroundImage (g, backgroundImage, getLocalBounds(), (int) tabTree[Ids::uiTabsTabBackgroundImageLayout],
                         (int) tabTree[Ids::uiTabsTabBackgroundImageAlpha]);
}

void ZarvoTabsContentComponent::loadImage()
{
    backgroundImage = owner.getOwnerPanel().getResourceManager().getResourceAsImage (tabTree[Ids::uiTabsTabBackgroundImage].toString());
}

void ZarvoTabsContentComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree's listener also hears of changes in the trees nested below it, which do not alter
    // this page.
    if (tree != tabTree)
        return;

    // Only the image is cached, so for any other property the repaint alone is enough.
    if (property == Ids::uiTabsTabBackgroundImage)
        loadImage();

    repaint();
}
