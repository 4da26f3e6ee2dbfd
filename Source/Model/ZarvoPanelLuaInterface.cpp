/*
 * Gives Lua scripts their view of a panel: wrapForLua registers the ZarvoPanel class, and
 * setPanelGlobal then puts one panel into a state as the global "panel". The free functions take
 * the panel as their first argument, so luabind binds them as methods. Lookups walk the modulators
 * by index and answer with one modulator or with a Lua table whose keys are one higher than the
 * index. Two further functions pack modulator values into a block of bytes and unpack such a
 * block, placing a value by an integer property of its modulator.
 */
#include "Model/ZarvoPanelLuaInterface.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace
{
constexpr int longPropertyText = 512;

// Both block functions call this before they touch anything. Four is the limit because values pass
// through a 32-bit integer, and zero would end in a division by zero when the slots are counted.
void checkBytesPerValue (int bytesPerValue)
{
    if (bytesPerValue < 1 || bytesPerValue > 4)
        throw std::invalid_argument ("ZarvoPanel: bytes per value must be 1 to 4, not " + std::to_string (bytesPerValue));
}

// The integer a property value may equal, found without converting a value that has none.
std::optional<juce::int64> integerOf (const juce::var& value)
{
    // The range test precedes the cast because converting a double beyond 64 bits is undefined;
    // NaN fails it too. A fraction is cut off, 3.7 becoming 3, and addSlot's comparison with the
    // original value then rejects it.
    if (value.isDouble())
    {
        const auto number = (double) value;
        return std::abs (number) < 9.0e18 ? std::optional<juce::int64> ((juce::int64) number) : std::nullopt;
    }

    // Text is read by its leading digits: "12abc" gives 12 and "abc" gives 0. addSlot compares the
    // text with "12" or "0" afterwards and so drops both.
    if (value.isString())
        return value.toString().getLargeIntValue();

    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::int64) value;

    return {};
}

ZarvoModulator* getModulatorByName (ZarvoPanel& panel, const juce::String& name)
{
    return panel.getModulatorByName (name);
}

int getNumModulators (ZarvoPanel& panel)
{
    return panel.getNumModulators();
}

void sendMidiMessageNow (ZarvoPanel& panel, ZarvoMidiMessage& message)
{
    panel.sendMidi (message, 0.0);
}

int getGlobalVariable (ZarvoPanel& panel, ZarvoLuaIndex index)
{
    return panel.getGlobalVariable (index.get());
}

void setGlobalVariable (ZarvoPanel& panel, ZarvoLuaIndex index, int value)
{
    if (index.isBelow (panel.getGlobalVariables().size()))
        panel.setGlobalVariable (index.get(), value);
}

// Shares its Lua name with the text version; luabind picks by argument type. Variant equality lets
// the integer match a property stored as text, so 5 finds "5".
ZarvoModulator* getModulatorWithIntProperty (ZarvoPanel& panel, const juce::String& propertyName, int value)
{
    if (propertyName.length() > longPropertyText)
        ZarvoLog::logToGlobal ("ZarvoPanel::getModulatorWithProperty looks like the propertyName is longer then 512 bytes, "
                               "that might indicate a bad call", LogWarn);

    return ZarvoPanelLuaInterface::getModulatorWithProperty (panel, propertyName, value);
}

ZarvoModulator* getModulatorWithTextProperty (ZarvoPanel& panel, const juce::String& propertyName, const juce::String& value)
{
    if (propertyName.length() > longPropertyText || value.length() > longPropertyText)
        ZarvoLog::logToGlobal ("ZarvoPanel::getModulatorWithProperty looks like the propertyName or the propertyValue are "
                               "longer then 512 bytes, that might indicate a bad call", LogWarn);

    return ZarvoPanelLuaInterface::getModulatorWithProperty (panel, propertyName, value);
}

// Looks at the modulator's own tree only, not at its component's. Modulators that don't match
// leave holes: matches at indexes 0 and 2 give keys 1 and 3. A script has to walk the table with
// pairs, as ipairs would stop after key 1. luabind supplies the lua_State argument itself.
luabind::object getModulatorsWithProperty (ZarvoPanel& panel, const juce::String& propertyName, const juce::String& value,
                                           lua_State* state)
{
    auto table = luabind::newtable (state);

    for (int i = 0; i < panel.getNumModulators(); ++i)
        if (auto* modulator = panel.getModulatorByIndex (i);
            modulator != nullptr && modulator->getObjectTree().hasProperty (propertyName)
            && modulator->getProperty (propertyName).toString() == value)
            table[i + 1] = modulator;

    return table;
}

// Unlike getModulatorsWithProperty this leaves no holes: with three modulators of which the second
// matches, the table is 0, modulator, 0. Zero counts as true in Lua, so a script has to compare an
// entry with 0 instead of testing it. A null propertyName matches against the modulator's name.
luabind::object matchModulators (ZarvoPanel& panel, const juce::String& wildcard, const juce::String* propertyName,
                                 bool ignoreCase, lua_State* state)
{
    auto table = luabind::newtable (state);

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);
        const auto text = propertyName != nullptr ? modulator->getProperty (*propertyName).toString() : modulator->getName();

        if (text.matchesWildcard (wildcard, ignoreCase))
            table[i + 1] = modulator;
        else
            table[i + 1] = 0;
    }

    return table;
}

luabind::object getModulatorsWildcard (ZarvoPanel& panel, const juce::String& wildcard, bool ignoreCase, lua_State* state)
{
    return matchModulators (panel, wildcard, nullptr, ignoreCase, state);
}

luabind::object getModulatorsWildcardOfProperty (ZarvoPanel& panel, const juce::String& wildcard, const juce::String& propertyName,
                                                 bool ignoreCase, lua_State* state)
{
    return matchModulators (panel, wildcard, &propertyName, ignoreCase, state);
}

// The comparator has no Lua class: luabind refuses to hand it out with the Lua error "Trying to
// use unregistered class", which the script's protected call receives.
ZarvoMidiInputComparator* getInputComparator (ZarvoPanel& panel)
{
    return &panel.getInputComparator();
}
} // namespace

ZarvoModulator* ZarvoPanelLuaInterface::getModulatorByIndex (ZarvoPanel& panel, ZarvoLuaIndex index)
{
    if (auto* modulator = panel.getModulatorByIndex (index.get()))
        return modulator;

    ZarvoLog::logToGlobal ("ZarvoPanel::getModulatorByIndex failed to fetch modulator index=" + index.toString(), LogLuaError);
    return panel.getOwner().getInvalidModulator();
}

ZarvoModulator* ZarvoPanelLuaInterface::getModulatorWithProperty (ZarvoPanel& panel, const juce::String& propertyName,
                                                                  const juce::var& value)
{
    const juce::Identifier property (propertyName.isEmpty() ? juce::String ("-") : propertyName);

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);

        if (modulator == nullptr)
            continue;

        // hasProperty comes first so that a missing property can't match by its void value. Both
        // trees of a modulator are tried before the next one, so a component match at index 2 wins
        // over an own match at index 5.
        if (modulator->getObjectTree().hasProperty (property) && modulator->getProperty (property) == value)
            return modulator;

        if (auto* component = modulator->getComponent();
            component != nullptr && component->getObjectTree().hasProperty (property) && component->getProperty (property) == value)
            return modulator;
    }

    return panel.getOwner().getInvalidModulator();
}

juce::MemoryBlock ZarvoPanelLuaInterface::getModulatorValuesAsData (ZarvoPanel& panel, const juce::String& propertyName, int firstIndex,
                                                                    int endIndex, int bytesPerValue, bool useMappedValues)
{
    checkBytesPerValue (bytesPerValue);

    const auto count = panel.getNumModulators();
    // Starts zeroed with room for every modulator; finalSize then shrinks by one slot for each
    // modulator skipped. Four modulators at two bytes each start with 8 bytes, and if two of them
    // lie outside the range, 4 bytes remain.
    juce::MemoryBlock data ((size_t) (count * bytesPerValue), true);
    auto finalSize = count * bytesPerValue;
    const juce::Identifier property (propertyName.isEmpty() ? juce::String ("-") : propertyName);

    for (int i = 0; i < count; ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);
        const auto index = modulator != nullptr ? (int) modulator->getProperty (property) : -1;

        // Negative properties are skipped even when firstIndex is negative, which also keeps out
        // the -1 of a null modulator.
        if (index < 0 || index < firstIndex || index >= endIndex)
        {
            finalSize -= bytesPerValue;
            continue;
        }

        const auto value = (juce::uint32) (useMappedValues ? modulator->getValueMapped() : modulator->getValueNonMapped());
        // Widened to 64 bits because the difference can exceed an int when firstIndex is far below
        // zero. With firstIndex 10 and two bytes per value, property 11 starts at byte 2, and its
        // value 300 (0x012C) is stored there as 2C 01.
        const auto start = (size_t) ((juce::int64) index - firstIndex) * (size_t) bytesPerValue;

        for (int byte = 0; byte < bytesPerValue; ++byte)
            if (start + (size_t) byte < data.getSize())
                data[start + (size_t) byte] = (char) ((value >> (8 * byte)) & 0xff);
    }

    data.setSize ((size_t) finalSize);
    return data;
}

void ZarvoPanelLuaInterface::setModulatorValuesFromData (ZarvoPanel& panel, const juce::MemoryBlock& data, const juce::String& propertyName,
                                                         int firstIndex, int bytesPerValue, bool useMappedValues)
{
    checkBytesPerValue (bytesPerValue);

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    // Whole values only: 7 bytes at two bytes per value give 3 slots, and the last byte is
    // ignored.
    const auto numValues = (juce::int64) (data.getSize() / (size_t) bytesPerValue);

    // Slot i goes to the first modulator whose own or component's property equals firstIndex + i.
    // The modulators are found once, in their order, instead of searching them for every slot.
    const juce::Identifier property (propertyName.isEmpty() ? juce::String ("-") : propertyName);
    std::map<juce::int64, ZarvoModulator*> slots;

    const auto addSlot = [&] (const juce::ValueTree& tree, ZarvoModulator* modulator)
    {
        if (! tree.hasProperty (property))
            return;

        const auto& value = tree[property];
        const auto number = integerOf (value);

        // A number above the int range can't match. A lower limit isn't tested here, since a slot
        // that isn't negative means a number of at least firstIndex.
        if (! number.has_value() || *number > std::numeric_limits<int>::max())
            return;

        const auto slot = *number - firstIndex;

        // Comparing with the original value rejects what integerOf cut or reshaped, such as 3.7 or
        // "007". emplace keeps an existing entry, so the first modulator to claim a slot holds it.
        if (juce::isPositiveAndBelow (slot, numValues) && value == juce::var ((int) *number))
            slots.emplace (slot, modulator);
    };

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        if (auto* modulator = panel.getModulatorByIndex (i))
        {
            addSlot (modulator->getObjectTree(), modulator);

            // When the component holds another number in range than the modulator itself, the
            // modulator gets two slots and is set twice, the higher slot last.
            if (auto* component = modulator->getComponent())
                addSlot (component->getObjectTree(), modulator);
        }
    }

    for (const auto& [slot, modulator] : slots)
    {
        if (modulator->isStatic())
            continue;

        juce::uint32 value = 0;

        // Each byte is made unsigned 32-bit before the shift, as moving 0x80 or more by 24 bits
        // would overflow an int. Bytes 34 12 give 0x1234, which is 4660; four bytes FF become -1
        // as an int.
        for (int byte = 0; byte < bytesPerValue; ++byte)
            value |= (juce::uint32) bytes[slot * bytesPerValue + byte] << (8 * byte);

        if (useMappedValues)
            modulator->setValueMappedFromLua ((int) value, false, true);
        else
            modulator->setValueFromLua ((int) value, false, true);
    }
}

void ZarvoPanelLuaInterface::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // ZarvoLuaObject has to be registered in the state earlier for its members to reach panel
    // objects. The casts on sendMidi choose between its overloads. getRestoreState and isRestoring
    // are one function under two names. Constants written as plain numbers don't follow a change
    // in C++; those taken from enumerators do.
    module (state)
    [
        class_<ZarvoPanel, ZarvoLuaObject> ("ZarvoPanel")
            .def ("getModulatorByName", &getModulatorByName)
            .def ("getModulator", &getModulatorByName)
            .def ("getModulatorByIndex", &ZarvoPanelLuaInterface::getModulatorByIndex)
            .def ("getNumModulators", &getNumModulators)
            .def ("sendMidiMessageNow", &sendMidiMessageNow)
            .def ("sendMidi", (void (ZarvoPanel::*) (ZarvoMidiMessage&, double)) &ZarvoPanel::sendMidi)
            .def ("sendMidi", (void (ZarvoPanel::*) (const juce::MidiMessage&, double)) &ZarvoPanel::sendMidi)
            .def ("sendMidi", (void (ZarvoPanel::*) (const juce::MidiBuffer&, double)) &ZarvoPanel::sendMidi)
            .def ("getRestoreState", &ZarvoPanel::getRestoreState)
            .def ("isRestoring", &ZarvoPanel::getRestoreState)
            .def ("getBootstrapState", &ZarvoPanel::getBootstrapState)
            .def ("setRestoreState", &ZarvoPanel::setRestoreState)
            .def ("setProgramState", &ZarvoPanel::setProgramState)
            .def ("getProgramState", &ZarvoPanel::getProgramState)
            .def ("getGlobalVariable", &getGlobalVariable)
            .def ("setGlobalVariable", &setGlobalVariable)
            .def ("getModulatorWithProperty", &getModulatorWithIntProperty)
            .def ("getModulatorWithProperty", &getModulatorWithTextProperty)
            .def ("getModulatorsWithProperty", &getModulatorsWithProperty)
            .def ("getModulatorsWildcard", &getModulatorsWildcard)
            .def ("getModulatorsWildcard", &getModulatorsWildcardOfProperty)
            .def ("getInputComparator", &getInputComparator)
            .def ("dumpDebugData", &ZarvoPanel::dumpDebugData)
            .enum_ ("ZarvoPanelFileType")
            [
                value ("PanelFileXML", 0),
                value ("PanelFileXMLCompressed", 1),
                value ("PanelFileBinary", 2),
                value ("PanelFileBinaryCompressed", 3),
                value ("PanelFileExport", 4)
            ]
            .enum_ ("ZarvoNotificationType")
            [
                value ("NotifySuccess", NotifySuccess),
                value ("NotifyFailure", NotifyFailure),
                value ("NotifyInformation", NotifyInformation),
                value ("NotifyWarning", NotifyWarning)
            ]
            .enum_ ("ZarvoByteEncoding")
            [
                value ("EncodeNormal", 0),
                value ("EncodeMSBFirst", 1),
                value ("EncodeLSBFirst", 2),
                value ("EncodeDSI", 3)
            ]
            .enum_ ("ZarvoByteSplit")
            [
                value ("SplitNone", 0),
                value ("Split4Bits", 1),
                value ("Split7Bits", 2),
                value ("Split8Bits", 3)
            ]
            .enum_ ("ZarvoInstance")
            [
                value ("InstanceSingle", InstanceSingle),
                value ("InstanceMulti", InstanceMulti),
                value ("InstanceSingleRestriced", InstanceSingleRestriced),
                value ("InstanceSingleEngine", InstanceSingleEngine),
                value ("InstanceMultiEngine", InstanceMultiEngine),
                value ("InstanceSingleRestrictedEngine", InstanceSingleRestrictedEngine)
            ]
    ];
}

// Needs wrapForLua on the same state first, since luabind can't convert a class it doesn't know.
// Lua gets a plain pointer and doesn't own the panel, so the panel must outlive any script that
// uses the global.
void ZarvoPanelLuaInterface::setPanelGlobal (lua_State* state, ZarvoPanel& panel)
{
    luabind::globals (state)["panel"] = &panel;
}
