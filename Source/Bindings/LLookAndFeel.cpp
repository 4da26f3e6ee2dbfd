#include "Bindings/LLookAndFeel.h"
#include "Bindings/LookAndFeelBase.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/make_instance.hpp>

#include <memory>

namespace
{
template <typename Base>
using Made = LookAndFeelBase::FactoryMade<Base>;

bool isRegistered (lua_State* state, const std::type_info& type)
{
    return luabind::detail::class_registry::get_registry (state)->find_class (luabind::type_id (type)) != nullptr;
}

// The new object goes to Lua, which owns it, as the first of the classes that has a Lua class
// (the framework's widget classes may have none in a state, the component class always has one).
template <typename Shown, typename... Others, typename Object>
luabind::object toLua (lua_State* state, std::unique_ptr<Object> object)
{
    if constexpr (sizeof... (Others) > 0)
        if (! isRegistered (state, typeid (Shown)))
            return toLua<Others...> (state, std::move (object));

    // luabind's holders that give up their object (as a create method's result does) are auto_ptrs.
    const juce::Component* component = object.get();
    luabind::detail::make_instance (state, std::auto_ptr<Shown> (object.release()));
    LookAndFeelBase::FactoryObject::setLuaOwner (component, luabind::detail::get_instance (state, -1));
    luabind::object result (luabind::from_stack (state, -1));
    lua_pop (state, 1);
    return result;
}

template <typename Base, typename... Shown>
luabind::object make (lua_State* state)
{
    return toLua<Shown...> (state, std::make_unique<Made<Base>>());
}

luabind::object makeImageButton (lua_State* state)
{
    return toLua<juce::Button, juce::Component> (state, std::make_unique<Made<juce::ImageButton>> (juce::String()));
}

luabind::object makeLabel (lua_State* state)
{
    return toLua<juce::Label, juce::Component> (state, std::make_unique<Made<juce::Label>> (juce::String(), juce::String()));
}

// Scripts call these on the look-and-feel's Lua object, the call's first argument, which the
// look-and-feel notes so as to hold it while it calls the functions stored.
void setMethod (LookAndFeelBase& lookAndFeel, lua_State* state, const juce::String& name, const luabind::object& value)
{
    lookAndFeel.setLuaObject (state, 1);
    lookAndFeel.setMethod (name, value);
}

void setImplementation (LookAndFeelBase& lookAndFeel, lua_State* state, const luabind::object& table)
{
    lookAndFeel.setLuaObject (state, 1);
    lookAndFeel.setImplementation (table);
}

void refuseEffect (const char* name)
{
    ZarvoBindingLimits::refuse (std::string (name) + ": image effects have no Lua class, so no script can hold one");
}
} // namespace

void LLookAndFeel::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Button;
    using juce::Component;
    using juce::Drawable;

    module (state)
    [
        def ("createDrawableText", &make<juce::DrawableText, Drawable>),
        def ("createDrawableRectangle", &make<juce::DrawableRectangle, Drawable>),
        def ("createDrawablePath", &make<juce::DrawablePath, Drawable>),
        def ("createDrawableImage", &make<juce::DrawableImage, Drawable>),
        def ("createDrawableComposite", &make<juce::DrawableComposite, juce::DrawableComposite>),
        def ("createGlowEffect", +[] { refuseEffect ("createGlowEffect"); }),
        def ("createDropShadowEffect", +[] { refuseEffect ("createDropShadowEffect"); }),
        def ("createToggleButton", &make<juce::ToggleButton, juce::ToggleButton, Button, Component>),
        def ("createImageButton", &makeImageButton),
        def ("createTextButton", &make<juce::TextButton, juce::TextButton, Button, Component>),
        def ("createLabel", &makeLabel),

        class_<LookAndFeelBase> ("LookAndFeel")
            .def (constructor<>())
            .def ("setMethod", &setMethod)
            .def ("setImplementation", &setImplementation)
    ];
}
