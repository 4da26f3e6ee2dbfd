#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

class ZarvoLuaMethodManager;

/** Where an object that a panel's Lua methods are passed again and again (a modulator, on each
    of its MIDI changes) keeps the Lua object that stands for it. The first call that passes the
    object fills the slot, and later calls push that same Lua object with one registry read.
    The method manager that filled it empties it when the manager goes; when the slot goes
    first, it hands the Lua object back to the manager without waiting for the panel's Lua lock.
    The object and the manager go on the same thread.
*/
class ZarvoLuaObjectSlot final
{
public:
    ZarvoLuaObjectSlot() = default;

    /** Hands the Lua object back to the manager that holds it, if any. */
    ~ZarvoLuaObjectSlot();

private:
    friend class ZarvoLuaMethodManager;

    std::atomic<ZarvoLuaMethodManager*> manager { nullptr };
    int reference = 0; // in the manager's Lua registry, while the manager is set

    JUCE_DECLARE_NON_COPYABLE (ZarvoLuaObjectSlot)
};
