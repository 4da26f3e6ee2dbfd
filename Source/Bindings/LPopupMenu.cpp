/*
 * Lets a Lua script build a popup menu and wait for the user's choice. The items are kept by the
 * framework's menu class; the code here adds the showing. Each way to show a menu first describes
 * its place and sizes in an Options value, then meets the others in showWith, which gets the
 * dialogs for the Lua state, sets the item height and returns the chosen id.
 */
#include "Bindings/LPopupMenu.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoLuaDialogs.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace
{
using juce::PopupMenu;
using juce::String;

// The framework's own sizes go to a menu that a script asks for with -1 (or any other value
// below 1, which the framework would take as a size of nothing).
PopupMenu::Options withSizes (PopupMenu::Options options, int itemIdThatMustBeVisible, int minimumWidth, int maximumNumColumns)
{
    // Each with... call returns a changed copy, so its result must be assigned back or the setting
    // is lost. The arguments -1, 200 and -1 set a minimum width of 200 and nothing else.
    if (itemIdThatMustBeVisible != -1)
        options = options.withItemThatMustBeVisible (itemIdThatMustBeVisible);

    if (minimumWidth > 0)
        options = options.withMinimumWidth (minimumWidth);

    if (maximumNumColumns > 0)
        options = options.withMaximumNumColumns (maximumNumColumns);

    return options;
}
} // namespace

void LPopupMenu::addSubMenu (const String& name, const PopupMenu& subMenu, bool isEnabled, const juce::Image& icon,
                             bool isTicked, int itemResultId)
{
    // The qualified name is needed: without it this method would call itself without end.
    PopupMenu::addSubMenu (name, subMenu, isEnabled, icon, isTicked, itemResultId);
}

int LPopupMenu::show (lua_State* state, int itemIdThatMustBeVisible, int minimumWidth, int maximumNumColumns, int standardItemHeight)
{
    return showWith (state, withSizes ({}, itemIdThatMustBeVisible, minimumWidth, maximumNumColumns), standardItemHeight);
}

int LPopupMenu::showAt (lua_State* state, juce::Component* attachTo, int standardItemHeight)
{
    // Refused before any Options are made, as the menu would have no component to take its
    // position from.
    if (attachTo == nullptr)
        ZarvoBindingLimits::refuse ("PopupMenu:showAt: no component to show the menu at");

    return showWith (state, PopupMenu::Options().withTargetComponent (attachTo), standardItemHeight);
}

int LPopupMenu::showAt (lua_State* state, const juce::Rectangle<int>& screenArea, int standardItemHeight)
{
    return showWith (state, PopupMenu::Options().withTargetScreenArea (screenArea), standardItemHeight);
}

int LPopupMenu::showWith (lua_State* state, PopupMenu::Options options, int standardItemHeight)
{
    // Comes first, so that a call this lookup refuses stops before a menu appears.
    const auto& dialogs = ZarvoLuaDialogs::onMessageThread (state, "PopupMenu");

    // A height of 0 or below keeps the framework's own, and 5000 is cut to 1000.
    if (standardItemHeight > 0)
        options = options.withStandardItemHeight (juce::jmin (standardItemHeight, 1000));

    return dialogs.showPopupMenuWithOptions (*this, options);
}

void LPopupMenu::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Image;

    // luabind supplies the lua_State parameter itself, so a script calls show with either four
    // numbers or just the item height; the short form passes -1 for the rest. The casts pick one
    // showAt overload each.
    module (state)
    [
        class_<PopupMenu> ("JPopupMenu"),

        class_<LPopupMenu, PopupMenu> ("PopupMenu")
            .def (constructor<>())
            .def ("clear", &PopupMenu::clear)
            .def ("addItem", +[] (LPopupMenu& menu, int id, const String& text, bool isEnabled, bool isTicked, const Image& icon)
                             { menu.addItem (id, text, isEnabled, isTicked, icon); })
            .def ("addItem", +[] (LPopupMenu& menu, int id, const String& text, bool isEnabled, bool isTicked)
                             { menu.addItem (id, text, isEnabled, isTicked); })
            .def ("addColouredItem", +[] (LPopupMenu& menu, int id, const String& text, juce::Colour colour, bool isEnabled, bool isTicked,
                                          const Image& icon)
                                     { menu.addColouredItem (id, text, colour, isEnabled, isTicked, icon); })
            .def ("addSubMenu", &LPopupMenu::addSubMenu)
            .def ("addSeparator", &PopupMenu::addSeparator)
            .def ("addSectionHeader", +[] (LPopupMenu& menu, const String& title) { menu.addSectionHeader (title); })
            .def ("getNumItems", &PopupMenu::getNumItems)
            .def ("show", &LPopupMenu::show)
            .def ("show", +[] (lua_State* s, LPopupMenu& menu, int standardItemHeight) { return menu.show (s, -1, -1, -1, standardItemHeight); })
            .def ("showAt", (int (LPopupMenu::*) (lua_State*, juce::Component*, int)) &LPopupMenu::showAt)
            .def ("showAt", (int (LPopupMenu::*) (lua_State*, const juce::Rectangle<int>&, int)) &LPopupMenu::showAt)
    ];
}
