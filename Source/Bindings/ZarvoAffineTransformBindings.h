#pragma once

struct lua_State;

/** The framework's affine transform for Lua: "AffineTransform" with its builders in the class table.
*/
class ZarvoAffineTransformBindings final
{
public:
    ZarvoAffineTransformBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
