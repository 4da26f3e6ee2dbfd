#pragma once

struct lua_State;

/** The two drivers that register the framework's classes in a panel's Lua state. Each calls the
    registration of one group of related classes after another, in a fixed order in which every
    class comes after the classes it declares as its bases.

    A new group is a class of this folder with a static wrapForLua (lua_State*) that makes one
    luabind module registration in the global scope; add its call to the driver at its place.
*/
class ZarvoLuaBindings final
{
public:
    ZarvoLuaBindings() = delete;

    /** Registers the framework's value and data classes: numbers and bytes, texts, files,
        streams, ZIP archives, URLs, XML, values, times, timers, typefaces and fonts, border
        sizes, the MIDI message and buffer, and the audio formats, readers, writers, format
        manager, thumbnail cache and sample buffer. */
    static void wrapJuceCoreClasses (lua_State* state);

    /** Registers the core classes, then the remaining framework classes (geometry, drawing,
        components, widgets and window styles, input events, random numbers, identifiers, value
        trees and variants, the scriptable look-and-feel, locks and threads, popup menus, bubbles
        and alert windows).
        The registrar of the program's list. */
    static void wrapJuceClasses (lua_State* state);
};
