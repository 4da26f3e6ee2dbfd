#include "Bindings/ZarvoMidiMessageDataBindings.h"
#include "Bindings/LMemoryBlock.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMidiMessage.h"

#include <luabind/make_function.hpp>

namespace
{
LMemoryBlock getMessageData (const ZarvoMidiMessage& message)
{
    return LMemoryBlock (message.getData());
}
} // namespace

void ZarvoMidiMessageDataBindings::wrapForLua (lua_State* state)
{
    // Members set on a registered class go into its table, as those of its own registration.
    luabind::object messageClass = luabind::globals (state)["ZarvoMidiMessage"];
    jassert (luabind::type (messageClass) == LUA_TUSERDATA);

    for (const auto* name : { "getData", "getLuaData" })
        messageClass[name] = luabind::make_function (state, &getMessageData);
}
