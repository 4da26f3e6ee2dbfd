#pragma once

#include <luabind/object_fwd.hpp>

class LookAndFeelBase;

/** The look-and-feel a script hands to a component, the canvas or a layer ("setCustomLookAndFeel"). */
namespace ZarvoCustomLookAndFeel
{
/** The Lua look-and-feel the value holds; null, with the warning "Unable to cast passed
    LookAndFeel object to anything usable: " and the reason in the log, for any other value. */
LookAndFeelBase* fromLua (const luabind::object& value);
} // namespace ZarvoCustomLookAndFeel
