#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <type_traits>
#include <utility>

/*  How a component that the program or the framework owns reaches Lua.

    luabind hands an object returned by pointer or by reference to Lua as a bare pointer, so a
    script that keeps such an object after its owner deleted it (a panel component whose modulator
    the user removed, a widget inside it) would call into freed memory. Every component goes to Lua
    instead through ZarvoLuaComponentHolder, which watches the component: once it is deleted, the
    Lua object no longer converts to any class, and the script's next call with it is refused with
    luabind's no-matching-overload error.

    The hook is luabind's own make_instance, which luabind calls unqualified for every pointer and
    reference result: the overload below, found through the framework's namespace by argument
    lookup, is more specialised than luabind's and takes every class derived from Component. It
    must be seen by every file that uses luabind (ZarvoLuabind.h includes it), so that all agree.
*/
namespace juce
{
class Component;
}

/** The Lua class that a component reaches Lua as. */
struct ZarvoLuaComponentClass
{
    /** The id of the component's most derived class with a Lua class and the component as that
        class; the framework widget it derives from for a class of the program that has no Lua
        class of its own (its own id when neither has one). */
    static std::pair<luabind::detail::class_id, void*> find (lua_State* state, juce::Component* component);
};

/** The Lua side of a component that Lua does not own: converts to the component's classes while
    the component lives, and to nothing afterwards. */
template <typename ComponentType>
class ZarvoLuaComponentHolder final : public luabind::detail::instance_holder
{
public:
    ZarvoLuaComponentHolder (ComponentType* componentToHold, luabind::detail::class_id dynamicIdToUse, void* dynamicPointerToUse)
        : luabind::detail::instance_holder (std::is_const_v<ComponentType>),
          component (componentToHold),
          watched (const_cast<std::remove_const_t<ComponentType>*> (componentToHold)),
          dynamicId (dynamicIdToUse),
          dynamicPointer (dynamicPointerToUse)
    {
    }

    std::pair<void*, int> get (luabind::detail::cast_graph const& casts, luabind::detail::class_id target) const override
    {
        if (watched.get() == nullptr)
            return { nullptr, -1 };

        return casts.cast (const_cast<void*> (static_cast<const void*> (component)),
                           luabind::detail::registered_class<std::remove_const_t<ComponentType>>::id,
                           target, dynamicId, dynamicPointer);
    }

    void release() override
    {
        throw std::runtime_error ("a component that the program owns cannot be adopted by Lua");
    }

private:
    ComponentType* component;
    juce::WeakReference<juce::Component> watched;
    luabind::detail::class_id dynamicId;
    void* dynamicPointer;
};

namespace juce
{
/** luabind's make_instance for components: the new Lua object holds the component through a
    ZarvoLuaComponentHolder. */
template <typename ComponentType,
          std::enable_if_t<std::is_base_of_v<Component, std::remove_const_t<ComponentType>>, int> = 0>
void make_instance (lua_State* state, ComponentType* component)
{
    using namespace luabind::detail;

    const auto dynamic = ZarvoLuaComponentClass::find (state, const_cast<Component*> (static_cast<const Component*> (component)));
    auto* classRep = get_pointee_class (state, component, dynamic.first);

    if (classRep == nullptr)
        throw std::runtime_error ("Trying to use unregistered class");

    auto* instance = push_new_instance (state, classRep);

    using Holder = ZarvoLuaComponentHolder<ComponentType>;
    void* storage = instance->allocate (sizeof (Holder));

    try
    {
        new (storage) Holder (component, dynamic.first, dynamic.second);
    }
    catch (...)
    {
        instance->deallocate (storage);
        lua_pop (state, 1);
        throw;
    }

    instance->set_instance (static_cast<Holder*> (storage));
}
} // namespace juce
