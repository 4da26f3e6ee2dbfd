#pragma once

#include "Model/ZarvoUserInterface.h"

struct lua_State;

/** The windows through which the scripts of a Lua state ask the user: those of its panel's
    manager (ZarvoUserInterface::Dialogs), which tests answer.
*/
namespace ZarvoLuaDialogs
{
/** The dialogs of the state's panel, for a window that the caller opens on the message thread.
    Refused with an exception (a Lua error beginning with the caller's name) on another thread,
    where no modal loop may run, and for a state that no panel made. */
const ZarvoUserInterface::Dialogs& onMessageThread (lua_State* state, const char* caller);
} // namespace ZarvoLuaDialogs
