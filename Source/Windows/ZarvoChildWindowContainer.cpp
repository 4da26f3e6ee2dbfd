/*
 * Stacks a menu bar over a content and acts as the bar's menu model, asking the content first and
 * falling back to a File menu with Close. Picked items go to the content whichever source the menu
 * had, so the content also has to act on the fallback's id 1. The content pointer is borrowed from
 * the window.
 */
#include "Windows/ZarvoChildWindowContainer.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Windows/ZarvoMenuBarComponent.h"
#include "Windows/ZarvoWindowManager.h"

namespace
{
// A menu of nothing but separators counts as empty.
bool hasItems (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (! items.getItem().isSeparator)
            return true;

    return false;
}
} // namespace

ZarvoChildWindowContainer::ZarvoChildWindowContainer (ZarvoWindowManager& windowOwner)
    : owner (windowOwner),
      menuBar (std::make_unique<ZarvoMenuBarComponent> (this))
{
    addAndMakeVisible (*menuBar);
    setSize (600, 400);
}

ZarvoChildWindowContainer::~ZarvoChildWindowContainer()
{
    // The bar uses this object as its model, so it goes first.
    menuBar.reset();

    if (content != nullptr)
        removeChildComponent (content);
}

void ZarvoChildWindowContainer::setContent (ZarvoChildWindowContent* newContent)
{
    content = newContent;

    if (content != nullptr)
    {
        // The content pointer is already set, so the new bar is served the new content's menus.
        menuBar = std::make_unique<ZarvoMenuBarComponent> (this);
        addAndMakeVisible (*menuBar);
        addAndMakeVisible (*content);
        content->setContainer (this);
    }

    // Swapping the content does not change the container's size, so the new children get their
    // bounds only through this call.
    resized();
}

juce::StringArray ZarvoChildWindowContainer::getMenuBarNames()
{
    if (content != nullptr)
        if (const auto names = content->getMenuBarNames(); ! names.isEmpty())
            return names;

    return { "File" };
}

juce::PopupMenu ZarvoChildWindowContainer::getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName)
{
    if (content != nullptr)
        if (auto menu = content->getMenuForIndex (topLevelMenuIndex, menuName); hasItems (menu))
            return menu;

    juce::PopupMenu fallback;

    if (topLevelMenuIndex == 0)
        fallback.addItem (1, "Close");

    return fallback;
}

void ZarvoChildWindowContainer::menuItemSelected (int menuItemId, int topLevelMenuIndex)
{
    if (content != nullptr)
        content->menuItemSelected (menuItemId, topLevelMenuIndex);
}

void ZarvoChildWindowContainer::resized()
{
    const auto menuBarHeight = (int) owner.getManager().getProperty (Ids::zarvoMenuBarHeight);
    menuBar->setBounds (0, 0, getWidth(), menuBarHeight);

    if (content != nullptr)
        content->setBounds (0, menuBarHeight, getWidth(), getHeight() - menuBarHeight);
}
