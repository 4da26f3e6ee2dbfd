#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct lua_State;

/** The framework's popup menu for scripts ("PopupMenu", with the framework's class as its base
    "JPopupMenu"): items, coloured items, sub-menus, separators and headings, shown in a modal loop
    through the panel's dialogs, so that the chosen item's id (0 for none) reaches the script.
*/
class LPopupMenu final : public juce::PopupMenu
{
public:
    LPopupMenu() = default;

    /** Appends a copy of the sub-menu, with the icon (an invalid image for none). */
    void addSubMenu (const juce::String& name, const juce::PopupMenu& subMenu, bool isEnabled, const juce::Image& icon,
                     bool isTicked, int itemResultId);

    /** Shows the menu at the mouse and returns the id of the item chosen, 0 when none was; -1
        leaves a setting the framework's. */
    int show (lua_State* state, int itemIdThatMustBeVisible, int minimumWidth, int maximumNumColumns, int standardItemHeight);

    /** Shows the menu next to the component (refused for none); the chosen id, 0 for none. */
    int showAt (lua_State* state, juce::Component* attachTo, int standardItemHeight);

    /** Shows the menu at the area of the screen; the chosen id, 0 for none. */
    int showAt (lua_State* state, const juce::Rectangle<int>& screenArea, int standardItemHeight);

    /** Registers "JPopupMenu" and "PopupMenu" in the state. */
    static void wrapForLua (lua_State* state);

private:
    int showWith (lua_State* state, juce::PopupMenu::Options options, int standardItemHeight);

    JUCE_LEAK_DETECTOR (LPopupMenu)
};
