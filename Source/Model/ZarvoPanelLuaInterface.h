#pragma once

#include <juce_core/juce_core.h>

struct lua_State;
class ZarvoLuaIndex;
class ZarvoModulator;
class ZarvoPanel;

/** What scripts do with their panel beyond the panel's own operations: the lookups that answer
    with the null modulator or a Lua table, the packing of modulator values into blocks of bytes
    and back, and the registration of the "ZarvoPanel" class with its model members. Members that
    hand out component or memory-block objects are added by the component layer's bindings.
*/
class ZarvoPanelLuaInterface final
{
public:
    ZarvoPanelLuaInterface() = delete;

    /** The modulator at the index, or the null modulator (with a log line) when there is none. */
    static ZarvoModulator* getModulatorByIndex (ZarvoPanel& panel, ZarvoLuaIndex index);

    /** The first modulator whose own property, or whose component's property, of that name equals
        the value (variant equality); the null modulator when none does. */
    static ZarvoModulator* getModulatorWithProperty (ZarvoPanel& panel, const juce::String& propertyName, const juce::var& value);

    /** Packs the values of the modulators whose integer property of that name lies in
        [firstIndex, endIndex) into a block, bytesPerValue bytes each, least significant first, at
        the position (property - firstIndex); the block holds one slot per packed modulator.
        Throws std::invalid_argument unless bytesPerValue is 1 to 4. */
    static juce::MemoryBlock getModulatorValuesAsData (ZarvoPanel& panel, const juce::String& propertyName, int firstIndex,
                                                       int endIndex, int bytesPerValue, bool useMappedValues);

    /** Sets the modulator whose property of that name is firstIndex + i from the i-th slot of
        bytesPerValue bytes, not forced and without MIDI; static modulators are left alone.
        Throws std::invalid_argument unless bytesPerValue is 1 to 4. */
    static void setModulatorValuesFromData (ZarvoPanel& panel, const juce::MemoryBlock& data, const juce::String& propertyName,
                                            int firstIndex, int bytesPerValue, bool useMappedValues);

    /** Registers the "ZarvoPanel" class with its constants and model members. */
    static void wrapForLua (lua_State* state);

    /** Sets the global "panel" of the panel's state. */
    static void setPanelGlobal (lua_State* state, ZarvoPanel& panel);
};
