#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

class ZarvoManager;
class ZarvoPanel;
class ZarvoPropertyComponent;

/** The property definition table and the MIDI vendor list, both compiled into the program, read
    once into value trees; and the factory of property rows, which looks up a property's
    definition and makes the row that shows and edits it. Whoever shows property rows holds it
    through a juce::SharedResourcePointer, so the documents are read once for the process while
    anything uses them. Message thread only.
*/
class ZarvoIDManager final
{
public:
    /** The kinds of property editor, numbered as the definition table's type names are. */
    enum PropertyType
    {
        Numeric = 0,
        Text = 1,
        MultiLine = 2,
        MultiLineSmall = 3,
        Bool = 4,
        VarNumeric = 5,
        VarText = 6,
        Colour = 7,
        Font = 8,
        MultiMidi = 9,
        SysEx = 10,
        LuaMethod = 11,
        ActionButton = 12,
        Expression = 13,
        UnknownProperty = 14,
        ReadOnly = 15,
        FileProperty = 16,
        Timestamp = 17,
        ModulatorList = 18
    };

    /** Parses both documents; the vendor entries are sorted by name. */
    ZarvoIDManager();

    /** Makes the row of a property of the tree. The panel is the one the tree belongs to, or null
        for trees outside panels (their rows change the tree without undo). Choices and values, when
        given and not empty, replace the definition's choice list. Never null; the caller owns it. */
    std::unique_ptr<ZarvoPropertyComponent> createComponentForProperty (const juce::Identifier& propertyName,
                                                                        const juce::ValueTree& tree,
                                                                        ZarvoPanel* panel,
                                                                        const juce::StringArray* choices = nullptr,
                                                                        const juce::StringArray* values = nullptr) const;

    /** Makes the row of one of the manager's settings: it changes the settings tree without undo
        and reaches the manager's fonts and dialogs. Never null; the caller owns it. */
    std::unique_ptr<ZarvoPropertyComponent> createComponentForSetting (const juce::Identifier& propertyName,
                                                                       ZarvoManager& manager) const;

    /** Returns the first row of the table that names the property; invalid when none does. */
    juce::ValueTree getDefinition (const juce::Identifier& propertyName) const;

    /** Returns the display texts of a definition's choice list (its `defaults`, or the constant
        list that `defaults` names with a leading "@"). */
    juce::StringArray getChoices (const juce::ValueTree& definition) const;

    /** Returns the stored values of the same list, index for index with getChoices. */
    juce::StringArray getValues (const juce::ValueTree& definition) const;

    /** Returns the editor type of a type name, matched exactly; Text for any other name. */
    static PropertyType stringToType (const juce::String& typeName);

    /** Returns the whole definition table. */
    juce::ValueTree getDefinitionTree() const               { return definitions; }

    /** Returns the vendor list: a `vendors` tree whose `vendor` children are sorted by name. */
    juce::ValueTree getVendorsTree() const                  { return vendors; }

private:
    juce::StringArray getChoiceList (const juce::ValueTree& definition) const;

    juce::ValueTree definitions { "zarvo" };
    juce::ValueTree constants;
    juce::ValueTree vendors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoIDManager)
};
