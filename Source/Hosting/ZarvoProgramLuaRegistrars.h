#pragma once

#include "Lua/ZarvoLuaRegistrarList.h"

/** The registrars of every deliverable, in their order: the global functions, the Lua runtime's
    own classes, the framework bindings, the globals "afm" and "atc", the model's and MIDI's, then the MIDI message's members
    that give a Lua memory block, the components' and the panel editor's. The processor installs them on its manager;
    tests install the same list.
*/
class ZarvoProgramLuaRegistrars final
{
public:
    /** Returns the list of the program's registrars. */
    static ZarvoLuaRegistrarList make();

private:
    ZarvoProgramLuaRegistrars() = delete;
};
