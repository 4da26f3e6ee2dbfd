/*
 * Reads two embedded XML documents into value trees and answers questions about property
 * definitions from them. A lookup starts with getDefinition, whose result goes to getChoices and
 * getValues; both expand the same list, so their results pair up by index. The two create methods
 * join these steps and hand the definition and lists to a new row. An unknown property gives an
 * invalid definition, which passes through all the steps as empty lists.
 */
#include "Editor/Properties/ZarvoIDManager.h"

#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "ZarvoBinaryData.h"

namespace
{
// Returns an invalid tree when the text is not well-formed XML, so callers test isValid.
juce::ValueTree parseDocument (const char* data, int size)
{
    if (auto document = juce::parseXML (juce::String::fromUTF8 (data, size)))
        return juce::ValueTree::fromXml (*document);

    return {};
}

// The comparator for ValueTree::sort. The comparison is case-sensitive, and an entry without a
// name compares as an empty text and so comes first.
struct NameOrder
{
    static int compareElements (const juce::ValueTree& first, const juce::ValueTree& second)
    {
        return first[Ids::name].toString().compare (second[Ids::name].toString());
    }
};

// One entry of a choice list: "text=value" with exactly one "=" outside quotes, else the entry
// is both. Quotes protect "," and "=" and stay part of the entry.
std::pair<juce::String, juce::String> splitEntry (const juce::String& entry)
{
    juce::StringArray parts;
    parts.addTokens (entry, "=", "'\"");

    // "Off=0" gives "Off" and "0", while "Off" alone or "a=b=c", with one and three parts, is used
    // whole as both text and value.
    if (parts.size() == 2)
        return { parts[0], parts[1] };

    return { entry, entry };
}

// The vars hold strings: a value written as 0 in the table becomes the text "0", not a number.
juce::Array<juce::var> toVars (const juce::StringArray& texts)
{
    juce::Array<juce::var> vars;

    for (const auto& text : texts)
        vars.add (text);

    return vars;
}
} // namespace

ZarvoIDManager::ZarvoIDManager()
{
    auto table = parseDocument (ZarvoBinaryData::ZarvoIDs_xml, ZarvoBinaryData::ZarvoIDs_xmlSize);

    // When the table cannot be parsed, definitions keeps the empty tree from its initialiser and
    // constants stays invalid, so lookups find nothing. Otherwise constants refers to a child
    // inside the same tree, not to a copy.
    if (table.isValid())
    {
        definitions = table;
        constants = definitions.getChildWithName (Ids::constants);
    }

    vendors = parseDocument (ZarvoBinaryData::ZarvoMIDIVendors_xml, ZarvoBinaryData::ZarvoMIDIVendors_xmlSize);

    if (vendors.isValid())
    {
        NameOrder order;
        // The sort is made without an undo manager, and the false lets entries of equal name
        // change places.
        vendors.sort (order, nullptr, false);
    }
}

juce::ValueTree ZarvoIDManager::getDefinition (const juce::Identifier& propertyName) const
{
    return definitions.getChildWithProperty (Ids::name, propertyName.toString());
}

juce::StringArray ZarvoIDManager::getChoiceList (const juce::ValueTree& definition) const
{
    auto text = definition[Ids::defaults].toString();

    // With "@" in front, the rest is the name of a constant whose value replaces the text. This
    // happens once: a constant's own value is not looked up again. An unknown name leaves an empty
    // text and so an empty list.
    if (text.startsWith ("@"))
        text = constants.getChildWithProperty (Ids::name, text.fromFirstOccurrenceOf ("@", false, true))[Ids::value].toString();

    juce::StringArray entries;

    if (text.isNotEmpty())
        entries.addTokens (text, ",", "'\"");

    return entries;
}

// For the list "Off=0,On=1" this gives "Off" and "On", and getValues gives "0" and "1". Both add
// exactly one item for each entry, which keeps the indexes equal.
juce::StringArray ZarvoIDManager::getChoices (const juce::ValueTree& definition) const
{
    juce::StringArray choices;

    for (const auto& entry : getChoiceList (definition))
        choices.add (splitEntry (entry).first);

    return choices;
}

juce::StringArray ZarvoIDManager::getValues (const juce::ValueTree& definition) const
{
    juce::StringArray values;

    for (const auto& entry : getChoiceList (definition))
        values.add (splitEntry (entry).second);

    return values;
}

ZarvoIDManager::PropertyType ZarvoIDManager::stringToType (const juce::String& typeName)
{
    // The lookup goes by name, so the order here is free: FileProperty stands before ReadOnly
    // although its number is higher.
    static const std::pair<const char*, PropertyType> names[] = {
        { "Numeric", Numeric }, { "Text", Text }, { "MultiLine", MultiLine }, { "MultiLineSmall", MultiLineSmall },
        { "Bool", Bool }, { "VarNumeric", VarNumeric }, { "VarText", VarText }, { "Colour", Colour }, { "Font", Font },
        { "MultiMidi", MultiMidi }, { "SysEx", SysEx }, { "LuaMethod", LuaMethod }, { "ActionButton", ActionButton },
        { "Expression", Expression }, { "UnknownProperty", UnknownProperty }, { "FileProperty", FileProperty },
        { "ReadOnly", ReadOnly }, { "Timestamp", Timestamp }, { "ModulatorList", ModulatorList }
    };

    for (const auto& [name, type] : names)
        if (typeName == name)
            return type;

    return Text;
}

std::unique_ptr<ZarvoPropertyComponent> ZarvoIDManager::createComponentForProperty (const juce::Identifier& propertyName,
                                                                                    const juce::ValueTree& tree,
                                                                                    ZarvoPanel* panel,
                                                                                    const juce::StringArray* choices,
                                                                                    const juce::StringArray* values) const
{
    const auto definition = getDefinition (propertyName);
    // Choices and values are decided separately; a caller who gives only one of them gets the
    // definition's list for the other.
    const auto rowChoices = choices != nullptr && ! choices->isEmpty() ? *choices : getChoices (definition);
    const auto rowValues = toVars (values != nullptr && ! values->isEmpty() ? *values : getValues (definition));
    return std::make_unique<ZarvoPropertyComponent> (propertyName, tree, definition, panel, nullptr, rowChoices, rowValues);
}

std::unique_ptr<ZarvoPropertyComponent> ZarvoIDManager::createComponentForSetting (const juce::Identifier& propertyName,
                                                                                   ZarvoManager& manager) const
{
    const auto definition = getDefinition (propertyName);
    // The reverse of a panel property: the panel is null and the manager is given, and the row
    // edits the manager's own tree.
    return std::make_unique<ZarvoPropertyComponent> (propertyName, manager.getManagerTree(), definition, nullptr, &manager,
                                                     getChoices (definition), toVars (getValues (definition)));
}
