#pragma once

struct lua_State;

/** The Lua classes XmlElement and XmlDocument: the framework's XML elements and parser. */
class ZarvoXmlBindings final
{
public:
    ZarvoXmlBindings() = delete;

    /** Registers XmlElement, then XmlDocument in the state. */
    static void wrapForLua (lua_State* state);
};
