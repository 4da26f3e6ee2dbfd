/*
 * A destroyed slot gives its Lua object back; an unfilled one, whose manager is null, calls
 * nothing.
 */
#include "Lua/Methods/ZarvoLuaObjectSlot.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"

ZarvoLuaObjectSlot::~ZarvoLuaObjectSlot()
{
    if (auto* holder = manager.load())
        holder->forgetObjectSlot (*this);
}
