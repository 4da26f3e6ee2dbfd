#pragma once

#include "Foundation/ZarvoLuabind.h"

#include <memory>
#include <utility>

/*  Lua constructors that check their arguments before the object is made, for framework classes
    that cannot be derived from (luabind's own constructors build the class behind the Lua class
    directly). Registered under luabind's constructor name "__init"; the object belongs to Lua.
*/
namespace ZarvoCheckedConstruction
{
/** The name under which luabind looks a class's constructors up. */
constexpr const char* constructorName = "__init";

/** Makes the T of the arguments inside the Lua object that the constructor call is filling, and
    returns it. */
template <typename T, typename... Args>
T& construct (const luabind::argument& self, Args&&... args)
{
    // The holder and pointer kinds that luabind's own constructors use.
    using Pointer = typename luabind::detail::default_pointer<luabind::detail::null_type, T>::type;
    using Holder = luabind::detail::pointer_holder<Pointer, T>;

    auto* objectRep = luabind::touserdata<luabind::detail::object_rep> (self);
    auto instance = std::make_unique<T> (std::forward<Args> (args)...);
    void* nakedPointer = instance.get();
    Pointer pointer (instance.release());
    void* storage = objectRep->allocate (sizeof (Holder));
    objectRep->set_instance (new (storage) Holder (pointer, luabind::detail::registered_class<T>::id, nakedPointer));
    return *static_cast<T*> (nakedPointer);
}
} // namespace ZarvoCheckedConstruction
