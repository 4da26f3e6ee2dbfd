/*
 * Keeps registration functions in the order given and runs them one after another on a Lua state.
 */
#include "Lua/ZarvoLuaRegistrarList.h"

ZarvoLuaRegistrarList::ZarvoLuaRegistrarList (std::initializer_list<Registrar> registrarsInOrder)
    : registrars (registrarsInOrder)
{
}

void ZarvoLuaRegistrarList::add (Registrar registrar)
{
    registrars.push_back (std::move (registrar));
}

void ZarvoLuaRegistrarList::registerAll (lua_State* state) const
{
    for (const auto& registrar : registrars)
        registrar (state);
}
