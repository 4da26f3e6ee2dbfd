#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoChildWindowContainer;

/** The base of every tool-window content (and of the panel canvas): an ordinary component that
    also answers what its window asks: its window id, its name, its menus, whether the window may
    close, how it keeps its own state and what it does with key presses nothing inside consumed.
    Its state tree (`uiChildWindowContentState`) belongs to the content; a window manager keeps a
    reference to that very tree in its saved state, so it outlives the content. Message thread.
*/
class ZarvoChildWindowContent : public juce::Component
{
public:
    /** Starts with an empty state tree and no container. */
    ZarvoChildWindowContent();
    ~ZarvoChildWindowContent() override = default;

    /** The second half of the window's title; "Unknown" unless a content names itself. */
    virtual juce::String getContentName();

    /** The content's own state tree, which the window manager saves with the window. */
    virtual juce::ValueTree& getContentState();

    /** Takes the saved state back when the window opens again (the tree may be invalid); nothing
        for the base. */
    virtual void restoreState (const juce::ValueTree& savedState);

    /** The window id the content's manager knows it by. */
    virtual juce::uint8 getType() = 0;

    /** True when the window may close now; true for the base. */
    virtual bool canCloseWindow();

    /** The names of the window's top-level menus; none for the base. */
    virtual juce::StringArray getMenuBarNames();

    /** The menu of one top-level index; an empty menu for the base. */
    virtual juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName);

    /** Handles an item the user picked from one of the menus; nothing for the base. */
    virtual void menuItemSelected (int menuItemID, int topLevelMenuIndex);

    /** A key typed in the window that no component inside consumed; true when handled, false for
        the base. */
    virtual bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent);

    using juce::Component::keyPressed;

    /** Remembers the container that shows the content (not owned). */
    void setContainer (ZarvoChildWindowContainer* newContainer) noexcept  { container = newContainer; }

    /** The container that shows the content; null until one takes it. */
    ZarvoChildWindowContainer* getContainer() const noexcept              { return container; }

private:
    juce::ValueTree contentState;
    ZarvoChildWindowContainer* container = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoChildWindowContent)
};
