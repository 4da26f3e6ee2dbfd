#pragma once

struct lua_State;

/** The framework's images for Lua: "ImageType", "Image" and "ImageFileFormat". Images that scripts make are bounded in size.
*/
class ZarvoImageBindings final
{
public:
    ZarvoImageBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);
};
