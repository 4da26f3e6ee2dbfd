/*
 * Picks the class id and matching pointer under which a component is handed to Lua: its dynamic
 * class when luabind has that registered, otherwise the first registered widget class that a cast
 * chain reaches.
 */
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
luabind::detail::class_rep* registeredClass (lua_State* state, luabind::detail::class_id id)
{
    lua_rawgetp (state, LUA_REGISTRYINDEX, &luabind::detail::class_map_tag);
    const auto& classes = *static_cast<luabind::detail::class_map*> (lua_touserdata (state, -1));
    // Popping is fine before the lookup: the registry still holds the map, so the reference stays
    // valid.
    lua_pop (state, 1);
    return classes.get (id);
}

// Writes the result only on success, so a failed try leaves the earlier one intact for the next
// widget class.
template <typename Widget>
bool findAs (lua_State* state, juce::Component* component, std::pair<luabind::detail::class_id, void*>& found)
{
    auto* widget = dynamic_cast<Widget*> (component);
    const auto id = luabind::detail::registered_class<Widget>::id;

    if (widget == nullptr || registeredClass (state, id) == nullptr)
        return false;

    // The pointer must come from the cast widget, as its address can differ from the component's
    // under multiple inheritance.
    found = { id, static_cast<void*> (widget) };
    return true;
}
} // namespace

std::pair<luabind::detail::class_id, void*> ZarvoLuaComponentClass::find (lua_State* state, juce::Component* component)
{
    auto found = luabind::detail::get_dynamic_class (state, component);

    if (registeredClass (state, found.first) != nullptr)
        return found;

    // A class of the program derived from a framework widget, without a Lua class of its own,
    // reaches Lua as that widget (the most derived widget classes first).
    findAs<juce::TextEditor> (state, component, found)
        || findAs<juce::ComboBox> (state, component, found)
        || findAs<juce::Slider> (state, component, found)
        || findAs<juce::Label> (state, component, found)
        || findAs<juce::ToggleButton> (state, component, found)
        || findAs<juce::TextButton> (state, component, found)
        || findAs<juce::Button> (state, component, found);

    // With no match this is still luabind's own id and pointer.
    return found;
}
