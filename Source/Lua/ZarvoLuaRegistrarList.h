#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

struct lua_State;

/** The groups of classes that fill every panel's Lua state, in the order they are registered:
    the runtime's and the model's own classes, the framework bindings and the component classes.
    The deliverable installs its list on the manager (the tests install the same one); each panel
    then runs every registrar on its new state.
*/
class ZarvoLuaRegistrarList final
{
public:
    /** Registers one group of classes, functions or enumerations in a state. */
    using Registrar = std::function<void (lua_State*)>;

    ZarvoLuaRegistrarList() = default;

    /** Makes a list of the registrars, kept in the given order. */
    ZarvoLuaRegistrarList (std::initializer_list<Registrar> registrarsInOrder);

    /** Adds a registrar after the others. */
    void add (Registrar registrar);

    /** Runs every registrar on the state, in order. */
    void registerAll (lua_State* state) const;

    /** The number of registrars. */
    int size() const noexcept  { return (int) registrars.size(); }

private:
    std::vector<Registrar> registrars;
};
