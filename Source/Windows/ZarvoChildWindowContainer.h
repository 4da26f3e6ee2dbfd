#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoChildWindowContent;
class ZarvoMenuBarComponent;
class ZarvoWindowManager;

/** What fills a tool window: a menu bar across the top, whose menus the content gives, and the
    content below it. The window owns the content; the container only shows it. */
class ZarvoChildWindowContainer final : public juce::Component,
                                        public juce::MenuBarModel
{
public:
    /** Makes the menu bar; 600 by 400 until a window sizes it. */
    explicit ZarvoChildWindowContainer (ZarvoWindowManager& owner);
    ~ZarvoChildWindowContainer() override;

    /** Shows the content (or none) below a new menu bar and tells the content its container. */
    void setContent (ZarvoChildWindowContent* newContent);

    /** Returns the content shown, or null. */
    ZarvoChildWindowContent* getContent() const noexcept  { return content; }

    /** Returns the window manager of the window. */
    ZarvoWindowManager& getOwner() const noexcept         { return owner; }

    /** The content's menu names, or "File" when it has none. */
    juce::StringArray getMenuBarNames() override;

    /** The content's menu of that index when it holds an item; otherwise "Close" (id 1) in the
        first menu and nothing in the others. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** Hands a picked item to the content. */
    void menuItemSelected (int menuItemId, int topLevelMenuIndex) override;

    /** The menu bar at the manager's `zarvoMenuBarHeight`, read at each layout, and the content below. */
    void resized() override;

private:
    ZarvoWindowManager& owner;
    ZarvoChildWindowContent* content = nullptr;
    std::unique_ptr<ZarvoMenuBarComponent> menuBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoChildWindowContainer)
};
