/*
 * Drives a combo widget bound to a MIDI CC modulator from end to end: a property tree describes
 * the panel, a live panel is built from it, and mouse, setter, incoming MIDI or Lua then act on
 * the combo. The results are read from the menu, the modulator's value and the bytes sent. Three
 * numbers must be kept apart: the zero-based index the modulator holds, the one-based item id in
 * the menu, and the mapped value after the equals sign, which travels as MIDI.
 */
#include "Components/Widgets/ZarvoCombo.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PopupMenuInput.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
using Bytes = ComponentTestPanel::Bytes;

// Sine, Saw and Noise have indexes 0, 1, 2, ids 1, 2, 3 and mapped values 10, 20, 40, so a mix-up
// of the three shows in the sent bytes.
const juce::String oscillators = "__SECTION Waves\nSine=10\nSaw=20\n__SEPARATOR\nNoise=40";

/** A panel with the CC 74 combo "Osc" (saved index 0) and the given component properties. */
PanelTreeBuilder comboPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties,
                             PanelTreeBuilder builder = PanelTreeBuilder())
{
    builder.ccModulator ("Osc", 74, 0);
    // The modulator just added is the last child, so a builder that already holds other modulators
    // works too.
    auto component = builder.tree.getChild (builder.tree.getNumChildren() - 1).getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiCombo.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 120 32", nullptr);

    // Applied last, so a caller's entry wins over the type and rectangle set above.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

/** The menu's items in order: "-" for a separator, "#" and the name for a heading, else "text id". */
juce::StringArray menuModel (juce::ComboBox& box)
{
    juce::StringArray items;

    if (box.getRootMenu()->getNumItems() == 0)
        return items;

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("-")
                                    : item.isSectionHeader ? "#" + item.text : item.text + " " + juce::String (item.itemID));
    }

    return items;
}

/** The popup window the box opened. */
juce::Component* openPopup (ZarvoCombo& combo)
{
    return clickToOpenPopup (combo, combo.getOwnedComboBox().getBounds());
}
} // namespace

// Headings and separators use up no id: Noise is the fifth row but has id 3. The maximum is the
// last index, 3 - 1 = 2.
TEST (ZarvoCombo, MenuModelHoldsSectionsSeparatorsAndItemIds)
{
    ComponentTestPanel test (comboPanel ({ { Ids::uiComboContent, oscillators } }));
    auto& combo = test.component<ZarvoCombo> ("Osc");

    EXPECT_EQ (menuModel (combo.getOwnedComboBox()), juce::StringArray ({ "#Waves", "Sine 1", "Saw 2", "-", "Noise 3" }));
    EXPECT_EQ ((int) test.modulator ("Osc").getProperty (Ids::modulatorMax), 2);
    EXPECT_EQ (combo.getComponentMaxValue(), 2.0);
}

TEST (ZarvoCombo, UserChoiceSendsTheItemsMappedValueOnce)
{
    struct Case
    {
        const char* name;
        std::function<void (ZarvoCombo&)> input;
        int expectedIndex;
    };

    const Case cases[] = {
        { "clicking an item of the popup", [] (ZarvoCombo& c)
          {
              auto* popup = openPopup (c);
              // A failed assertion leaves the lambda only; the wait in the test body then fails,
              // as nothing was chosen.
              ASSERT_NE (popup, nullptr);
              // The popup's rows in menu order: the heading, Sine, Saw, the separator, Noise.
              clickPopupRow (*popup, popup->getNumChildComponents() - 1);
          }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (comboPanel ({ { Ids::uiComboContent, oscillators } }));
        auto& combo = test.component<ZarvoCombo> ("Osc");
        // Locals die in reverse order: the menus close first, then the window goes, then the panel
        // holding the combo.
        DesktopWindow window (combo);
        // A popup still open when a case ends must not outlive the box it belongs to.
        const juce::ScopeGuard closeMenus { [] { juce::PopupMenu::dismissAllActiveMenus(); runMessageLoopFor (50); } };

        c.input (combo);
        ASSERT_TRUE (test.waitForValue ("Osc", c.expectedIndex));

        // Looked up by the zero-based index: Noise is 2 and sends 40. Comparing the whole list
        // also catches a message sent twice.
        const int mapped[] = { 10, 20, 40 };
        EXPECT_EQ (test.getSent(), std::vector<Bytes> ({ ccBytes (1, 74, mapped[c.expectedIndex]) }));
        EXPECT_EQ (combo.getComponentMidiValue(), mapped[c.expectedIndex]);
    }
}

TEST (ZarvoCombo, ValueSetWithChangeMessageIsSentOnce)
{
    ComponentTestPanel test (comboPanel ({ { Ids::uiComboContent, oscillators } }));
    auto& combo = test.component<ZarvoCombo> ("Osc");

    combo.setComponentValue (2, true);
    ASSERT_TRUE (test.waitForValue ("Osc", 2));
    EXPECT_EQ (test.getSent(), std::vector<Bytes> ({ ccBytes (1, 74, 40) }));

    // The fraction is cut off, not rounded: 1.7 becomes index 1, which is id 2. With false, the
    // count stays at the one message sent before.
    combo.setComponentValue (1.7, false);
    EXPECT_EQ (combo.getOwnedComboBox().getSelectedId(), 2);
    EXPECT_EQ (test.getSent().size(), 1u);
}

TEST (ZarvoCombo, IncomingMidiAndRefillsSelectWithoutSending)
{
    ComponentTestPanel test (comboPanel ({ { Ids::uiComboContent, oscillators } }));
    auto& combo = test.component<ZarvoCombo> ("Osc");
    DesktopWindow window (combo);

    // The incoming 40 is a mapped value and is turned back into index 2.
    test.write (ccBytes (1, 74, 40));
    ASSERT_TRUE (test.waitForValue ("Osc", 2));
    EXPECT_EQ (combo.getComponentText(), "Noise");

    // A refill keeps the modulator's entry chosen and sends no stray MIDI.
    combo.setProperty (Ids::uiComboContent, "Sine=10\nSaw=20\nNoise=40\nPulse=50", false);
    // The wait gives a late message time to show up before the list is checked for being empty.
    runMessageLoopFor (100);
    EXPECT_EQ (combo.getComponentText(), "Noise");
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoCombo, ContentFilledFromLuaSendsNothing)
{
    PanelTreeBuilder builder;
    // The doubled backslash leaves an escape for Lua to turn into the line break between the two
    // items.
    builder.method ("fill", "function fill (c, e) c:setPropertyString (\"uiComboContent\", \"Lua A=5\\nLua B=6\") end");
    ComponentTestPanel test (comboPanel ({ { Ids::uiComboContent, oscillators }, { Ids::componentLuaMouseMoved, "fill" } }, builder));
    auto& combo = test.component<ZarvoCombo> ("Osc");
    DesktopWindow window (combo);

    PeerInput::move (combo, combo.getOwnedComboBox().getBounds().getCentre());
    // Three items become two once the script has run; headings and separators are not counted.
    runMessageLoopUntil ([&combo] { return combo.getOwnedComboBox().getNumItems() == 2; }, 2000);

    EXPECT_EQ (menuModel (combo.getOwnedComboBox()), juce::StringArray ({ "Lua A 1", "Lua B 2" }));
    EXPECT_EQ (combo.getValueMap().getMappedValue (1), 6);
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoCombo, DynamicContentListsTheLivingModulators)
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Filter", 20, 0);
    builder.ccModulator ("Drive", 21, 0);
    ComponentTestPanel test (comboPanel ({ { Ids::uiComboDynamicContent, 1 } }, builder));
    auto& combo = test.component<ZarvoCombo> ("Osc");

    EXPECT_EQ (menuModel (combo.getOwnedComboBox()), juce::StringArray ({ "Filter 1", "Drive 2", "Osc 3" }));

    // The list is read after edit mode was entered and left. The ids close up: Osc moves from 3 to
    // 2.
    test.panel->removeModulator (test.panel->getModulatorByName ("Drive"));
    test.panel->setEditMode (true);
    test.panel->setEditMode (false);
    runMessageLoopFor (20);

    EXPECT_EQ (menuModel (combo.getOwnedComboBox()), juce::StringArray ({ "Filter 1", "Osc 2" }));
    EXPECT_TRUE (test.getSent().empty());
}

// An index can choose an item only once the items exist, so restoring has to fill the menu first.
TEST (ZarvoCombo, SavedTreeRestoresTheContentBeforeTheSelection)
{
    auto builder = comboPanel ({ { Ids::uiComboContent, oscillators }, { Ids::uiComboSelectedIndex, 1 } });

    // A saved panel holds the selected index as its modulator's value too, and a starting panel shows that value.
    builder.tree.getChildWithName (Ids::modulator).setProperty (Ids::modulatorValue, 1, nullptr);
    ComponentTestPanel first (builder);
    auto& combo = first.component<ZarvoCombo> ("Osc");
    EXPECT_EQ (combo.getComponentText(), "Saw");

    // A deep copy, so the two panels share no tree nodes.
    const auto saved = first.panel->getObjectTree().createCopy();
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    runMessageLoopFor (20);
    auto& restoredCombo = *dynamic_cast<ZarvoCombo*> (restored->getModulatorByName ("Osc")->getComponent());

    EXPECT_EQ (restoredCombo.getComponentText(), "Saw");
    EXPECT_EQ (menuModel (restoredCombo.getOwnedComboBox()), menuModel (combo.getOwnedComboBox()));
    EXPECT_EQ (restored->getModulatorByName ("Osc")->getObjectTree().getChildWithName (Ids::component).getNumProperties(),
               saved.getChildWithName (Ids::modulator).getChildWithName (Ids::component).getNumProperties());
}
