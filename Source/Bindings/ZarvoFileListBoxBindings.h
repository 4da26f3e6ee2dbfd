#pragma once

struct lua_State;

/** The file list box for Lua: "ZarvoFileListBox", with the component and the scriptable object
    as its bases, whose methods act on its tree of files.
*/
class ZarvoFileListBoxBindings final
{
public:
    ZarvoFileListBoxBindings() = delete;

    /** Registers the class in the state, after the component classes. */
    static void wrapForLua (lua_State* state);
};
