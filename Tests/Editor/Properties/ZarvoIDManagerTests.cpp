/*
 * Holds the embedded ZarvoIDs_xml text and the trees and lists of ZarvoIDManager to exact
 * expectations. The raw text is searched for what does not appear as rows in the parsed tree,
 * namely comments and line endings. The other checks go through a manager that each test creates
 * for itself, so no state passes between tests. A definition found with getDefinition is handed on
 * to getChoices and getValues, whose lists are compared entry by entry. Many counts are exact, so
 * adding or removing a row of the table means changing the numbers here too.
 */
#include "Editor/Properties/ZarvoIDManager.h"
#include "Foundation/ZarvoIDs.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::String tableText()
{
    // The size is passed along with the bytes, so the length does not depend on a terminating
    // zero.
    return juce::String::fromUTF8 (ZarvoBinaryData::ZarvoIDs_xml, ZarvoBinaryData::ZarvoIDs_xmlSize);
}

// Collects the trimmed text of each XML comment in order by cutting the text behind every closing
// mark and searching the remainder. A comment without a closing mark contributes all the text left
// and ends the loop, because nothing remains after the cut.
juce::StringArray commentsOf (const juce::String& text)
{
    juce::StringArray comments;

    for (auto rest = text; rest.contains ("<!--");)
    {
        rest = rest.fromFirstOccurrenceOf ("<!--", false, false);
        comments.add (rest.upToFirstOccurrenceOf ("-->", false, false).trim());
        rest = rest.fromFirstOccurrenceOf ("-->", false, false);
    }

    return comments;
}

// Builds a lone row that has defaults but no name or type, so the parsing of choices can be tried
// on texts the table does not contain.
juce::ValueTree definitionWithDefaults (const juce::String& defaults)
{
    juce::ValueTree definition (Ids::id);
    definition.setProperty (Ids::defaults, defaults, nullptr);
    return definition;
}
} // namespace

TEST (ZarvoIDManager, TableHoldsItsSectionsRowsAndConstantsWithCrLfLines)
{
    const auto text = tableText();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zarvoIds>\r\n"));
    // Once every CR LF pair is taken out, a remaining CR or LF must have stood alone, so this line
    // and the next catch mixed line endings.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\r'));

    // The section comments in file order; the comment in "File list box" holds two rows nobody reads.
    const juce::StringArray sections { "Modulator properties", "Panel editor properties", "Panel properties", "MIDI",
        "General", "Generic component properties", "Slider", "Fixed slider", "Image slider", "Combo box", "List box",
        "File list box", "Label", "LCD label", "Group", "Toggle button", "Text button", "Image button", "MIDI Keyboard",
        "Tabs", "Arrow", "Custom component", "Waveform", "Hyperling", "XY Surface", "Envelope properties",
        "Progress Bar", "Component types", "MIDI message properties", "Resource",
        "Instance settings (when panel is exported as an instance)", "Global Zarvo settings", "Logging settings",
        "LUA callbacks", "Transaction", "Constants used in properties" };
    auto comments = commentsOf (text);
    // 36 section headings plus the one comment that holds rows. That one follows "File list box",
    // which has index 11, so it sits at index 12 and is removed before the headings are compared.
    ASSERT_EQ (comments.size(), 37);
    EXPECT_TRUE (comments[12].contains ("uiFileListItemDeleteKeyPressed"));
    EXPECT_TRUE (comments[12].contains ("uiFileListItemReturnKeyPressed"));
    comments.remove (12);
    EXPECT_EQ (comments, sections);
    EXPECT_TRUE (text.fromLastOccurrenceOf ("<!-- Constants used in properties -->", false, false).trim().startsWith ("<constants>"));

    ZarvoIDManager manager;
    const auto table = manager.getDefinitionTree();
    EXPECT_TRUE (table.hasType ("zarvoIds"));
    // 749 id rows come first and the constants node is last, at index 749, which is why the loop
    // below stops before it.
    ASSERT_EQ (table.getNumChildren(), 750);

    std::map<juce::String, int> attributeCounts;
    std::set<juce::String> names;

    for (int i = 0; i < 749; ++i)
    {
        const auto row = table.getChild (i);
        ASSERT_TRUE (row.hasType (Ids::id)) << i;
        EXPECT_TRUE (row.hasProperty (Ids::name) && row.hasProperty (Ids::text) && row.hasProperty (Ids::type)) << i;
        EXPECT_TRUE (row[Ids::text].toString().isNotEmpty()) << row[Ids::name].toString();
        names.insert (row[Ids::name].toString());

        for (const auto* attribute : { &Ids::defaults, &Ids::min, &Ids::max, &Ids::intStep })
            attributeCounts[attribute->toString()] += row.hasProperty (*attribute) ? 1 : 0;
    }

    // One less than the 749 rows, so exactly one name occurs twice.
    EXPECT_EQ (names.size(), 748u);
    EXPECT_EQ (attributeCounts["defaults"], 78);
    EXPECT_EQ (attributeCounts["min"], 112);
    EXPECT_EQ (attributeCounts["max"], 131);
    // Ids::intStep is spelled "int" in the XML, and the map is keyed by that text and not by the
    // C++ name.
    EXPECT_EQ (attributeCounts["int"], 90);
    EXPECT_EQ (names.count ("uiFileListItemDeleteKeyPressed"), 0u);

    const auto constants = table.getChild (749);
    ASSERT_TRUE (constants.hasType (Ids::constants));
    EXPECT_EQ (constants.getNumChildren(), 13);
}

// Checks one direction only: a row's name must be in Ids::all(), while the vocabulary may hold
// names without a row, such as panelCaps. The set holds a name at most once, so a count of 1 means
// present and says nothing about repeated rows.
TEST (ZarvoIDManager, EveryPropertyOfTheTableIsInTheVocabulary)
{
    std::set<juce::String> vocabulary;

    for (const auto* id : Ids::all())
        vocabulary.insert (id->toString());

    ZarvoIDManager manager;

    for (const auto& row : manager.getDefinitionTree())
    {
        if (row.hasType (Ids::id))
        {
            EXPECT_EQ (vocabulary.count (row[Ids::name].toString()), 1u) << row[Ids::name].toString();
        }
    }
}

TEST (ZarvoIDManager, DefinitionsGiveTheirChoicesValuesAndTypes)
{
    ZarvoIDManager manager;

    struct Case
    {
        juce::Identifier property;
        // The two lists run parallel: values[i] belongs to choices[i]. For uiComboDynamicContent,
        // "Program" at index 4 has the value "3", while "Bank" at index 3 has its own text as its
        // value.
        juce::StringArray choices, values;
    };

    const Case cases[] = {
        { Ids::uiPanelLookAndFeel, { "V4", "V3", "V2", "V1" }, { "V4", "V3", "V2", "V1" } },
        { Ids::componentEffect, { "No Effect", "Glow", "Shadow" }, { "No Effect", "Glow", "Shadow" } },
        { Ids::uiComboDynamicContent, { "None", "Modulator List", "Filesystem", "Bank", "Program" }, { "0", "1", "2", "Bank", "3" } },
        { Ids::uiPanelTooltipPlacement, { "Above", "Below", "Left", "Right" }, { "1", "2", "4", "8" } },
        { Ids::panelOSCProtocol, { "Default", "UDP", "UNIX/LOCAL", "TCP" }, { "0", "1", "2", "4" } },
        { Ids::uiSliderStyle, { "LinearHorizontal", "LinearVertical", "LinearBar", "Rotary", "RotaryHorizontalDrag",
                                "RotaryVerticalDrag", "IncDecButtons" },
                              { "LinearHorizontal", "LinearVertical", "LinearBar", "Rotary", "RotaryHorizontalDrag",
                                "RotaryVerticalDrag", "IncDecButtons" } },
        { Ids::panelMidiInputChannelDevice, {}, {} },
        { Ids::uiPanelEditMode, {}, {} },
        { Ids::panelAuthorName, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString());
        const auto definition = manager.getDefinition (c.property);
        // A failed ASSERT leaves the whole test, so the remaining cases and the checks after the
        // loop do not run either.
        ASSERT_TRUE (definition.isValid());

        // The empty lists in this property's case are never compared. Its 17 entries are checked
        // at their ends instead: index 0 stands for all channels and index 16 for channel 16, with
        // the value "16".
        if (c.property == Ids::panelMidiInputChannelDevice)
        {
            const auto choices = manager.getChoices (definition);
            ASSERT_EQ (choices.size(), 17);
            EXPECT_EQ (choices[0], "All Channels");
            EXPECT_EQ (choices[16], "Channel 16");
            EXPECT_EQ (manager.getValues (definition)[16], "16");
            continue;
        }

        EXPECT_EQ (manager.getChoices (definition), c.choices);
        EXPECT_EQ (manager.getValues (definition), c.values);
    }

    // Quotes protect commas and equal signs and stay in the entries; a missing constant gives nothing.
    const auto quoted = definitionWithDefaults ("'a,b'=1,\"x=y\",c=d=e");
    // The unquoted commas split this into three entries. The first divides at its equal sign into
    // the choice 'a,b' and the value 1. In the second the equal sign is quoted, and the third has
    // two of them, so both stay whole and serve as choice and value alike.
    EXPECT_EQ (manager.getChoices (quoted), juce::StringArray ({ "'a,b'", "\"x=y\"", "c=d=e" }));
    EXPECT_EQ (manager.getValues (quoted), juce::StringArray ({ "1", "\"x=y\"", "c=d=e" }));
    EXPECT_TRUE (manager.getChoices (definitionWithDefaults ("@noSuchList")).isEmpty());
    // An invalid tree is accepted and gives an empty list, so the result of getDefinition for an
    // unknown name can be passed straight on.
    EXPECT_TRUE (manager.getChoices (juce::ValueTree()).isEmpty());

    // A name given twice is found in its first row; a name the table lacks has no definition.
    EXPECT_EQ (manager.getDefinition (Ids::zarvoLogToFile)[Ids::text].toString(), "Log everything to file (for debugging)");
    EXPECT_FALSE (manager.getDefinition (Ids::panelCaps).isValid());
    EXPECT_EQ (manager.getDefinition (Ids::modulatorIsStatic)[Ids::defaults].toString(), "Static/Dynamic");

    // Names match exactly, including case and trailing spaces, and whatever is not recognised
    // becomes Text. Only "ReadOnly" gives the ReadOnly type.
    const std::pair<const char*, ZarvoIDManager::PropertyType> types[] = {
        { "Numeric", ZarvoIDManager::Numeric }, { "MultiLineSmall", ZarvoIDManager::MultiLineSmall },
        { "ReadOnly", ZarvoIDManager::ReadOnly }, { "Readonly", ZarvoIDManager::Text },
        { "Readonly ", ZarvoIDManager::Text }, { "readOnly", ZarvoIDManager::Text },
        { "ModulatorList", ZarvoIDManager::ModulatorList }, { "UnknownProperty", ZarvoIDManager::UnknownProperty },
        { "Timestamp", ZarvoIDManager::Timestamp }, { "", ZarvoIDManager::Text }, { "Bool", ZarvoIDManager::Bool },
    };

    for (const auto& [name, type] : types)
        EXPECT_EQ (ZarvoIDManager::stringToType (name), type) << "'" << name << "'";

    // The table really contains these two spellings, so stringToType makes both rows Text.
    // Trimming or ignoring case there would change their type.
    EXPECT_EQ (manager.getDefinition (Ids::uiComboSelectedIndex)[Ids::type].toString(), "Readonly");
    EXPECT_EQ (manager.getDefinition (Ids::uiComboSelectedId)[Ids::type].toString(), "Readonly ");
}

TEST (ZarvoIDManager, VendorsAreSortedByNameWithTheirIdentifiers)
{
    ZarvoIDManager manager;
    const auto vendors = manager.getVendorsTree();
    ASSERT_TRUE (vendors.hasType ("vendors"));
    ASSERT_GT (vendors.getNumChildren(), 300);

    std::map<juce::String, int> oneByteCounts;
    int threeByte = 0;

    for (int i = 0; i < vendors.getNumChildren(); ++i)
    {
        const auto vendor = vendors.getChild (i);
        const auto id = vendor[Ids::id].toString();
        EXPECT_TRUE (vendor[Ids::name].toString().isNotEmpty());
        EXPECT_TRUE (id.containsOnly ("0123456789ABCDEF")) << id;
        // An identifier is either one byte, as two digits, or three bytes starting with 00, as six
        // digits.
        EXPECT_TRUE (id.length() == 2 || (id.length() == 6 && id.startsWith ("00"))) << id;
        // MIDI data bytes stay below 0x80. For six digits the limit 0x8000 applies this to the
        // middle byte: "002032" is 0x2032, whose middle byte is 0x20.
        EXPECT_LT (id.getHexValue32(), id.length() == 2 ? 0x80 : 0x8000);
        threeByte += id.length() == 6 ? 1 : 0;

        if (id.length() == 2)
            ++oneByteCounts[id];

        if (i > 0)
        {
            // Comparing neighbours is enough to prove the order of the whole list. Equal names may
            // follow each other.
            EXPECT_LE (vendors.getChild (i - 1)[Ids::name].toString().compare (vendor[Ids::name].toString()), 0) << i;
        }
    }

    EXPECT_GT (threeByte, 200);

    // Two vendors share each of these identifiers, so an identifier alone does not settle which
    // vendor is meant.
    for (const auto* id : { "40", "41", "42", "43", "44" })
        EXPECT_EQ (oneByteCounts[id], 2) << id;

    EXPECT_EQ (oneByteCounts["01"], 1);

    // By code points: digits and upper case before lower case.
    EXPECT_EQ (vendors.getChild (0)[Ids::name].toString(), "\"MIDI-hardware\" R.Sowa");
    EXPECT_EQ (vendors.getChild (1)[Ids::name].toString(), "1 Come Tech");
    // Looks the vendor up by name first, because indexOf finds a node by identity and not by equal
    // content.
    const auto index = [&vendors] (const char* name) { return vendors.indexOf (vendors.getChildWithProperty (Ids::name, name)); };
    // "Y" is 0x59 and "e" is 0x65, so Yamaha comes first here, although an order ignoring case
    // would put it last.
    EXPECT_LT (index ("Yamaha"), index ("e-Tek Labs (Forte Tech)"));
    EXPECT_LT (index ("Roland"), index ("Roland Corporation"));
    EXPECT_EQ (vendors.getChildWithProperty (Ids::name, "Roland")[Ids::id].toString(), "41");
    EXPECT_EQ (vendors.getChildWithProperty (Ids::name, "Behringer GmbH")[Ids::id].toString(), "002032");
}
