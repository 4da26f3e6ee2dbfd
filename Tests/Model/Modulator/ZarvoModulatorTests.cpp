/*
 * Checks how a modulator gets its defaults, passes its value along links and comes back from a
 * saved tree. Most tests put modulators on a RecordingModulatorPanel, change them through
 * setProperty or their processor, and read the result from the object tree, the host map and the
 * panel's records. A value set on the processor reaches the object tree by way of the message
 * loop, so tests that need it there run the loop first. A restore takes two calls in order:
 * restoreState, which holds some properties back, then reapplyAllProperties, which applies them.
 * The last test runs the same path through a real manager and a whole panel.
 */
#include "Model/Modulator/ZarvoModulator.h"

#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Model/ZarvoManagerVst.h"
#include "Support/HeadlessManager.h"
#include "Support/LogCapture.h"
#include "Support/MessageLoop.h"
#include "Support/RecordingModulatorPanel.h"

#include <gtest/gtest.h>

using ZarvoTest::RecordingModulatorPanel;

namespace
{
/** A saved modulator tree with the properties and, when asked, a CC 30 message and a slider. */
juce::ValueTree savedModulator (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties, bool withChildren)
{
    juce::ValueTree saved (Ids::modulator);

    // Properties are added in the order listed, so a test sets the saved order as well as the
    // saved values. A name listed twice would keep its first place and take the later value.
    for (const auto& property : properties)
        saved.setProperty (property.first, property.second, nullptr);

    if (withChildren)
    {
        // The number 30 differs from the 1 that a new modulator's message has, so reading 30 back
        // proves that the child was restored and not left at its default.
        juce::ValueTree midi (Ids::midi);
        midi.setProperty (Ids::midiMessageType, 0, nullptr);
        midi.setProperty (Ids::midiMessageZarvoNumber, 30, nullptr);
        saved.appendChild (midi, nullptr);
        juce::ValueTree component (Ids::component);
        component.setProperty (Ids::uiType, Ids::uiSlider.toString(), nullptr);
        saved.appendChild (component, nullptr);
    }

    return saved;
}
} // namespace

TEST (ZarvoModulator, NewModulatorsHaveTheirDefaults)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 4);
    const auto& tree = modulator.getObjectTree();

    // The position of a property counts here, not just its presence: the export flag is first and
    // the Lua value change callback is the twenty-fifth.
    EXPECT_EQ (tree.getPropertyName (0), Ids::modulatorVstExported);
    EXPECT_EQ (tree.getPropertyName (24), Ids::luaModulatorValueChange);
    EXPECT_EQ (tree.getChild (0).getType(), Ids::midi);
    EXPECT_EQ (modulator.getProcessor().getMin(), 0);
    EXPECT_EQ (modulator.getProcessor().getMax(), 65536);
    // Until a value is set the modulator reports -1, which lies below its minimum of 0 and so
    // can't be mistaken for a real value. The tree has no modulatorValue property in that state,
    // and the link tests rely on this to tell when a value has arrived.
    EXPECT_EQ (modulator.getModulatorValue(), -1);
    EXPECT_EQ (modulator.getProcessor().getValueSource(), ZarvoModulatorValue::initialValue);
    EXPECT_FALSE (tree.hasProperty (Ids::modulatorValue));
    EXPECT_EQ (panel.hostMap[4], &modulator);
    EXPECT_EQ (modulator.getVstParameterName(), "m");
    EXPECT_EQ (modulator.getComponentType(), Ids::uiNone);

    // Clearing the export flag takes the modulator out of the host map at once. The value set
    // afterwards must leave no host notification behind.
    modulator.setProperty (Ids::modulatorVstExported, false, false);
    EXPECT_FALSE (panel.hostMap.contains (4));
    modulator.getProcessor().setValue ({ 1, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (panel.getHostNotifications().empty());

    // A modulator built from the panel alone is static: it has no child trees and isn't exported.
    // The two accessors differ for it, since getMidiMessage returns null for the output device
    // while getMidiMessagePtr still gives an object for the controller device. Callers of
    // getMidiMessage must therefore be ready for null.
    ZarvoModulator staticModulator (panel);
    EXPECT_TRUE (staticModulator.isStatic());
    EXPECT_FALSE (staticModulator.isExportedToHost());
    EXPECT_EQ (staticModulator.getObjectTree().getNumChildren(), 0);
    EXPECT_EQ (staticModulator.getMidiMessage (ZarvoMIDIDeviceType::outputDevice), nullptr);
    EXPECT_NE (staticModulator.getMidiMessagePtr (ZarvoMIDIDeviceType::controllerDevice), nullptr);
}

TEST (ZarvoModulator, LinksFollowValueChanges)
{
    // One link setup and its outcome. The numeric flag chooses between the source's value and its
    // component's text, and target picks where the property is written: 0 is the modulator, 1 its
    // component and 2 its MIDI message. The 5 matches none of these, and nothing is written.
    struct Case
    {
        const char* property;
        bool numeric;
        int target;
        const char* expected;
    };

    // The source's forward expression doubles its value, so MIDI values differ from modulator values.
    const Case cases[] = {
        { "modulatorValue", true, 0, "value 20" },
        { "modulatorValue", false, 0, "value -1" },
        { "modulatorCustomName", true, 0, "modulator 10" },
        { "modulatorCustomName", false, 0, "modulator shown" },
        { "uiSliderMax", true, 1, "component 20" },
        { "midiMessageZarvoNumber", true, 2, "midi 20" },
        { "modulatorCustomName", true, 5, "nothing" },
        { "-- None", true, 0, "nothing" },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own panel, because the outcome is worked out from what differs from a
        // new target's defaults and an earlier case would leave its traces there.
        RecordingModulatorPanel panel;
        // The target comes first so that its name can be found when the source's link is set. A
        // link to a name that isn't on the panel only logs a warning and doesn't work.
        auto& target = panel.addModulator ("target");
        target.setComponentType (Ids::uiSlider, false);
        auto& source = panel.addModulator ("source");
        source.setComponentType (Ids::uiSlider, false);
        // This is the text that a link carries when it isn't numeric, so the fourth case ends as
        // "modulator shown".
        dynamic_cast<ZarvoTest::FakeModulatorComponent*> (source.getComponent())->text = "shown";
        source.setProperty (Ids::modulatorValueExpression, "modulatorValue * 2", false);
        source.setProperty (Ids::modulatorLinkedToModulator, "target", false);
        source.setProperty (Ids::modulatorLinkedToModulatorProperty, c.property, false);
        source.setProperty (Ids::modulatorLinkedToModulatorSource, c.numeric, false);
        source.setProperty (Ids::modulatorLinkedToComponent, c.target, false);

        // With 10 set here and the doubling expression, a link to the value, the slider maximum or
        // the MIDI number delivers 20, while a link to the custom name delivers the modulator
        // value, 10.
        source.getProcessor().setValue ({ 10, ZarvoModulatorValue::changedByGUI });
        // A new modulator has no modulatorValue property, so its appearance shows that the change
        // has been handled on the message loop. Checking earlier could find the target still
        // untouched.
        ZarvoTest::runMessageLoopUntil ([&] { return source.getObjectTree().hasProperty (Ids::modulatorValue); });

        // The places a link can write to are tried in turn, and the first that no longer has its
        // default gives the outcome: value -1, empty custom name, no slider maximum, MIDI number
        // 1. Cases that link to modulatorValue take the first branch regardless, so a target left
        // at -1 reads "value -1" and not "nothing".
        juce::String outcome ("nothing");
        if (target.getModulatorValue() != -1 || juce::String (c.property) == "modulatorValue")
            outcome = "value " + juce::String (target.getModulatorValue());
        else if (target.getObjectTree()[Ids::modulatorCustomName].toString().isNotEmpty())
            outcome = "modulator " + target.getObjectTree()[Ids::modulatorCustomName].toString();
        else if (target.getComponent()->getObjectTree().hasProperty (Ids::uiSliderMax))
            outcome = "component " + target.getComponent()->getObjectTree()[Ids::uiSliderMax].toString();
        else if ((int) target.getMidiMessagePtr()->getMidiTree()[Ids::midiMessageZarvoNumber] != 1)
            outcome = "midi " + target.getMidiMessagePtr()->getMidiTree()[Ids::midiMessageZarvoNumber].toString();

        SCOPED_TRACE (c.property);
        EXPECT_EQ (outcome, c.expected);

        // Where the value did arrive, it must be marked as coming from a link, although the
        // source's own change was marked as made in the GUI.
        if (juce::String (c.expected) == "value 20")
        {
            EXPECT_EQ (target.getProcessor().getValueSource(), ZarvoModulatorValue::changedByLink);
        }
    }
}

TEST (ZarvoModulator, PanelLinksAndInvalidLinks)
{
    // The capture is declared before the panel, so it hears the panel's construction and, as
    // locals are destroyed in reverse order, outlives it.
    ZarvoTest::LogCapture capture;
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m");

    modulator.setProperty (Ids::modulatorLinkedToPanelProperty, "panelCustomData", false);
    // Setting the property directly carries the value to the panel within the call, so no message
    // loop is needed before the check. Afterwards the panel's undo manager has something to undo.
    modulator.setProperty (Ids::modulatorValue, 7, false);
    EXPECT_EQ ((int) panel.panelTree[Ids::panelCustomData], 7);
    EXPECT_TRUE (panel.undoManager.canUndo());

    // The text "-- None" ends the link: the panel keeps 7 when the modulator goes on to 8. Set
    // explicitly like this, it is also reported as an invalid property name, which the first
    // warning below expects.
    modulator.setProperty (Ids::modulatorLinkedToPanelProperty, "-- None", false);
    modulator.setProperty (Ids::modulatorValue, 8, false);
    EXPECT_EQ ((int) panel.panelTree[Ids::panelCustomData], 7);

    modulator.setProperty (Ids::modulatorLinkedToModulator, "ghost", false);
    const auto warnings = capture.getTexts (LogWarn);
    EXPECT_TRUE (warnings.contains ("Modulator link (to panel) is invalid, the referenced property \"-- None\" is invalid"));
    EXPECT_TRUE (warnings.contains ("ZarvoModulator::setReference [m] can't find modulator with name \"ghost\" link won't work"));
}

TEST (ZarvoModulator, LinkToItselfIsRefused)
{
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("self");
    // The linked property is set before the modulator name, so the link would be complete at the
    // moment the name is refused.
    modulator.setProperty (Ids::modulatorLinkedToModulatorProperty, "modulatorValue", false);
    modulator.setProperty (Ids::modulatorLinkedToModulator, "self", false);

    // Comparing the whole array shows that exactly one alert was raised. The refusal also puts the
    // property back to "-- None", so the tree doesn't keep a link that was turned down.
    EXPECT_EQ (panel.alerts, juce::StringArray ("Modulator link: Can't link to myself"));
    EXPECT_EQ (modulator.getProperty (Ids::modulatorLinkedToModulator).toString(), "-- None");

    // If the link were still active, the value would come back to the modulator marked as
    // changedByLink. The source staying changedByGUI shows that it didn't.
    modulator.getProcessor().setValue ({ 3, ZarvoModulatorValue::changedByGUI });
    ZarvoTest::runMessageLoopUntil ([&] { return modulator.getObjectTree().hasProperty (Ids::modulatorValue); });
    EXPECT_EQ (modulator.getModulatorValue(), 3);
    EXPECT_EQ (modulator.getProcessor().getValueSource(), ZarvoModulatorValue::changedByGUI);
}

TEST (ZarvoModulator, RestoreHoldsBackLinksExportAndValue)
{
    // The panel is built in two modes that restore alike but differ once the held-back properties
    // are applied: in mode 0 the saved value is taken and sent, in mode 1 it is neither.
    for (const int mode : { 0, 1 })
    {
        RecordingModulatorPanel panel (false, mode);
        panel.addModulator ("other");
        auto& modulator = panel.addModulator ("fresh", 9);

        // The saved tree mixes properties that are applied at once, such as the name, with ones
        // that must wait: the value, the maximum and the link to another modulator. That other
        // modulator is already on the panel, so the link can be made later.
        const auto saved = savedModulator ({ { Ids::name, "restored" }, { Ids::vstIndex, 2 }, { Ids::modulatorVstExported, true },
                                             { Ids::modulatorValue, 12 }, { Ids::modulatorMax, 99 },
                                             { Ids::modulatorLinkedToModulator, "other" } },
                                           true);
        modulator.restoreState (saved);
        SCOPED_TRACE (mode);
        const auto& tree = modulator.getObjectTree();
        EXPECT_EQ (modulator.getName(), "restored");
        // After restoreState alone the held-back properties are missing from the tree altogether;
        // they don't show defaults. Code that runs between the two calls must not count on them.
        EXPECT_FALSE (tree.hasProperty (Ids::modulatorValue));
        EXPECT_FALSE (tree.hasProperty (Ids::modulatorMax));
        EXPECT_FALSE (tree.hasProperty (Ids::modulatorLinkedToModulator));
        EXPECT_EQ (modulator.getComponentType(), Ids::uiSlider);
        EXPECT_EQ (modulator.getMidiMessagePtr()->getNumber(), 30);
        // The saved value isn't lost while it is held back: it is already recorded in the panel's
        // initial program under the restored name.
        EXPECT_EQ (panel.initialProgram, juce::StringArray ("restored=12"));

        modulator.setProperty (Ids::modulatorMax, 127, false);
        // This second call completes the restore. The link and the export appear, and the
        // component has been initialised once over both calls, not once for each.
        modulator.reapplyAllProperties();
        EXPECT_EQ (tree[Ids::modulatorLinkedToModulator].toString(), "other");
        EXPECT_TRUE (modulator.isExportedToHost());
        EXPECT_EQ (dynamic_cast<ZarvoTest::FakeModulatorComponent*> (modulator.getComponent())->initialisations, 1);
        // Mode 0 sends a single message and takes the saved 12. Mode 1 sends nothing and leaves
        // the value at -1, even though 12 was saved.
        EXPECT_EQ (panel.getSent().size(), mode == 0 ? 1u : 0u);
        EXPECT_EQ (modulator.getModulatorValue(), mode == 0 ? 12 : -1);
    }
}

TEST (ZarvoModulator, RestoreGivesTheSavedPropertiesAndTheDefaultsForWhatTheTreeLacks)
{
    ZarvoTest::LogCapture capture;
    RecordingModulatorPanel panel;
    auto& normal = panel.addModulator ("normal", 9);
    ZarvoModulator staticModulator (panel);
    // The static modulator was built directly and not through addModulator, so its tree is
    // attached to the panel's tree by hand.
    panel.panelTree.appendChild (staticModulator.getObjectTree(), nullptr);

    // The saved tree has just a name and a custom name, so everything else checked below must come
    // from the defaults or from the modulator as it was created.
    juce::ValueTree saved (Ids::modulator);
    saved.setProperty (Ids::name, "restored", nullptr);
    saved.setProperty (Ids::modulatorCustomName, "custom", nullptr);
    normal.restoreState (saved);
    staticModulator.restoreState (saved);

    const auto& tree = normal.getObjectTree();
    EXPECT_EQ (tree[Ids::modulatorCustomName].toString(), "custom");
    // The saved tree has no index, so the one given at creation, 9, stays. The other missing
    // properties fall back to the defaults, such as -1 for the global variable.
    EXPECT_EQ ((int) tree[Ids::vstIndex], 9);
    EXPECT_EQ (normal.getVstIndex(), 9);
    EXPECT_EQ ((int) tree[Ids::modulatorGlobalVariable], -1);
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "modulatorValue");
    EXPECT_FALSE (normal.isStatic());
    // Whether a modulator is static isn't changed by a restore: both took the same tree, and each
    // is still what it was.
    EXPECT_TRUE (staticModulator.isStatic());
    EXPECT_EQ (staticModulator.getMidiMessage (ZarvoMIDIDeviceType::outputDevice), nullptr);

    normal.reapplyAllProperties();
    EXPECT_TRUE (normal.isExportedToHost());
    EXPECT_EQ (panel.hostMap[9], &normal);
    EXPECT_EQ (tree[Ids::modulatorLinkedToModulator].toString(), "-- None");

    // The held-back export maps the modulator under the saved index once it is applied.
    juce::ValueTree moved (Ids::modulator);
    moved.setProperty (Ids::name, "moved", nullptr);
    moved.setProperty (Ids::vstIndex, 4, nullptr);
    normal.restoreState (moved);
    normal.reapplyAllProperties();
    EXPECT_EQ (normal.getVstIndex(), 4);
    EXPECT_EQ (panel.hostMap[4], &normal);

    // With no links in place a value change has nothing to warn about. The capture has been open
    // since before the modulators existed, so this also covers both restores and the calls that
    // applied them.
    normal.setProperty (Ids::modulatorValue, 3, false);
    EXPECT_TRUE (capture.getTexts (LogWarn).isEmpty()) << capture.getTexts (LogWarn).joinIntoString ("\n");
}

TEST (ZarvoModulator, BuiltFromASavedTreeItIsWhatARestoreMakesOfANewOne)
{
    const struct
    {
        const char* what;
        juce::ValueTree saved;
    } cases[] {
        { "empty", savedModulator ({}, false) },
        { "sparse", savedModulator ({ { Ids::name, "cutoff" }, { Ids::modulatorValue, 12 }, { Ids::modulatorMax, 127 }, { Ids::vstIndex, 3 } }, true) },
        { "full", savedModulator ({ { Ids::name, "cutoff" }, { Ids::vstIndex, 5 }, { Ids::modulatorVstExported, false },
                               { Ids::modulatorValueExpression, "modulatorValue*2" }, { Ids::modulatorGlobalVariable, 2 },
                               { Ids::modulatorMute, true }, { Ids::modulatorLinkedToModulator, "other" },
                               { Ids::modulatorCustomName, "custom" }, { Ids::modulatorMin, 1 }, { Ids::modulatorValue, 4 } }, true) }
    };

    for (const int mode : { 0, 1 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " in mode " + juce::String (mode));
            RecordingModulatorPanel panel (false, mode);
            panel.addModulator ("other");

            auto& restored = panel.addModulator ("modulator-1", 7);
            restored.restoreState (c.saved);
            // Passing the saved tree to the constructor must give the same modulator as creating
            // one and restoring it. The indices 7 and 8 are kept apart so that the check can tell
            // which modulator fell back to its own.
            ZarvoModulator built (panel, c.saved, false, 8);

            const auto expectSame = [&]
            {
                auto builtTree = built.getObjectTree().createCopy();
                // The trees may differ in the index when the saved tree has none, so it is evened
                // out before they are compared. This is done on a copy, which leaves the modulator
                // under test unchanged.
                builtTree.setProperty (Ids::vstIndex, restored.getObjectTree()[Ids::vstIndex], nullptr);
                EXPECT_TRUE (builtTree.isEquivalentTo (restored.getObjectTree()))
                    << builtTree.toXmlString() << restored.getObjectTree().toXmlString();
                EXPECT_EQ (built.getMaxModulatorValue(), restored.getMaxModulatorValue());
                EXPECT_EQ (built.getMinModulatorValue(), restored.getMinModulatorValue());
                EXPECT_EQ (built.getModulatorValue(), restored.getModulatorValue());
                EXPECT_EQ (built.isExportedToHost(), restored.isExportedToHost());
                // Either both modulators use their own index or neither does. The empty tree
                // leaves 8 and 7, so both sides are true; the sparse tree sets 3 and the full one
                // 5, so both are false.
                EXPECT_EQ (built.getVstIndex() == 8, restored.getVstIndex() == 7);
                EXPECT_EQ (built.getComponentType(), restored.getComponentType());
            };

            // The first comparison covers the state in which properties are still held back, the
            // second the finished one. The lambda captures by reference, so it reads the current
            // state each time.
            expectSame();
            restored.reapplyAllProperties();
            built.reapplyAllProperties();
            expectSame();
        }
    }
}

TEST (ZarvoModulator, PropertiesOfItsChildTreesDoNotReachItsHandler)
{
    // A juce::ValueTree listener also hears changes in the subtrees, so the modulator's handler
    // has to tell its own tree from its children. Without that, a property of the same name on a
    // child would change the modulator.
    RecordingModulatorPanel panel;
    auto& modulator = panel.addModulator ("m", 4);
    modulator.restoreState (savedModulator ({ { Ids::name, "m" } }, true));
    modulator.reapplyAllProperties();
    modulator.setProperty (Ids::modulatorMax, 100, false);
    // The count is taken after the restore, which may itself have reported a name, so the
    // comparison below covers the child edits alone.
    const auto nameChanges = panel.nameChanges;

    auto component = modulator.getObjectTree().getChildWithName (Ids::component);
    auto midi = modulator.getObjectTree().getChildWithName (Ids::midi);
    ASSERT_TRUE (component.isValid() && midi.isValid());

    // These values would show up if they got through: the maximum would fall from 100 to 7, the
    // minimum would rise from 0 to 50, and the name would become "label".
    component.setProperty (Ids::modulatorMax, 7, nullptr);
    component.setProperty (Ids::name, "label", nullptr);
    midi.setProperty (Ids::modulatorMin, 50, nullptr);

    EXPECT_EQ (modulator.getMaxModulatorValue(), 100);
    EXPECT_EQ (modulator.getMinModulatorValue(), 0);
    EXPECT_EQ (modulator.getName(), "m");
    EXPECT_EQ (panel.nameChanges, nameChanges);

    modulator.setProperty (Ids::modulatorMax, 90, false);
    EXPECT_EQ (modulator.getMaxModulatorValue(), 90) << "the modulator's own tree is still heard";
}

namespace
{
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}
} // namespace

TEST (ZarvoModulatorOpen, AnOpenedPanelKeepsTheOrderOfEveryPropertyMapsTheHostIndicesAndFollowsTheLinks)
{
    ZarvoTest::HeadlessManager manager;
    ZarvoTest::PanelTreeBuilder builder ("Order");
    builder.ccModulator ("sparse", 10, 5);

    // Saved in an order of its own, with a held-back link, export and panel link among the rest.
    auto full = builder.addModulator ("full", Ids::uiSlider);
    // Setting an existing property leaves it where it is, so the name is removed first to let it
    // take its later place in the list below.
    full.removeProperty (Ids::name, nullptr);

    for (const auto& [property, value] : std::initializer_list<std::pair<juce::Identifier, juce::var>> {
             { Ids::modulatorCustomName, "custom" }, { Ids::vstIndex, 0 }, { Ids::modulatorLinkedToModulator, "sparse" },
             { Ids::name, "full" }, { Ids::modulatorMute, true }, { Ids::modulatorValue, 7 }, { Ids::modulatorVstExported, true },
             { Ids::modulatorLinkedToModulatorProperty, "modulatorValue" }, { Ids::modulatorLinkedToPanelProperty, "panelMidiBankLsb" },
             { Ids::modulatorMax, 100 }, { Ids::modulatorValueExpression, "modulatorValue" } })
        full.setProperty (property, value, nullptr);

    juce::ValueTree midi (Ids::midi);
    // The number is saved ahead of the type on purpose. The opened panel must put the type first
    // again, as the check on the message's property names shows.
    midi.setProperty (Ids::midiMessageZarvoNumber, 20, nullptr);
    midi.setProperty (Ids::midiMessageType, 0, nullptr);
    full.addChild (midi, 0, nullptr);

    auto unexported = builder.addModulator ("unexported", Ids::uiSlider);
    unexported.setProperty (Ids::vstIndex, 3, nullptr);
    unexported.setProperty (Ids::modulatorVstExported, false, nullptr);
    builder.addModulator ("label", Ids::uiLabel);

    auto* panel = manager->addPanel (builder.tree, false);
    ASSERT_NE (panel, nullptr);

    // These come first, in this order, for every modulator checked here except the label, whatever
    // order they were saved in.
    const juce::StringArray templateProperties { "vstIndex", "modulatorIsStatic", "modulatorGlobalVariable", "modulatorMuteOnStart",
                                                 "modulatorMute", "modulatorExcludeFromSnapshot", "modulatorValueExpression",
                                                 "modulatorValueExpressionReverse", "modulatorControllerExpression",
                                                 "luaModulatorGetValueForMIDI", "luaModulatorGetValueFromMIDI",
                                                 "modulatorLinkedToModulatorSource", "modulatorLinkedToComponent", "modulatorBaseValue",
                                                 "modulatorCustomIndex", "modulatorCustomName", "modulatorCustomIndexGroup",
                                                 "modulatorCustomNameGroup", "modulatorVstNameFormat", "luaModulatorValueChange" };
    const auto withTemplate = [&] (juce::StringArray rest)
    {
        auto names = templateProperties;
        names.addArray (rest);
        return names;
    };

    // After the template come the maximum, the minimum and the name, then the held-back export and
    // links, and the value last. In "full" the held-back ones keep their saved order among
    // themselves, with the link to "sparse" ahead of the export. The label has a short list of its
    // own, without an index.
    const struct
    {
        const char* name;
        juce::StringArray properties;
    } expected[] {
        { "sparse", withTemplate ({ "modulatorMax", "modulatorMin", "name", "modulatorVstExported", "modulatorLinkedToPanelProperty",
                                    "modulatorLinkedToModulatorProperty", "modulatorLinkedToModulator", "modulatorValue" }) },
        { "full", withTemplate ({ "modulatorMax", "modulatorMin", "name", "modulatorLinkedToModulator", "modulatorVstExported",
                                  "modulatorLinkedToModulatorProperty", "modulatorLinkedToPanelProperty", "modulatorValue" }) },
        { "unexported", withTemplate ({ "modulatorMax", "modulatorMin", "name", "modulatorVstExported", "modulatorLinkedToPanelProperty",
                                        "modulatorLinkedToModulatorProperty", "modulatorLinkedToModulator", "modulatorValue" }) },
        { "label", { "modulatorCustomIndex", "modulatorCustomIndexGroup", "modulatorIsStatic", "modulatorVstExported", "name", "modulatorValue" } }
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        auto* modulator = panel->getModulatorByName (e.name);
        ASSERT_NE (modulator, nullptr);
        const auto& tree = modulator->getObjectTree();
        EXPECT_EQ (propertyNames (tree).joinIntoString (" "), e.properties.joinIntoString (" "));
    }

    auto* sparse = panel->getModulatorByName ("sparse");
    auto* fullModulator = panel->getModulatorByName ("full");
    const auto& fullTree = fullModulator->getObjectTree();
    EXPECT_EQ (fullTree[Ids::modulatorCustomName].toString(), "custom");
    EXPECT_EQ ((int) fullTree[Ids::modulatorValue], 7);
    EXPECT_EQ (fullModulator->getModulatorValue(), 7);
    EXPECT_EQ (sparse->getModulatorValue(), 7) << "the link carries the value that the start gave the other";
    EXPECT_EQ (fullTree.getChild (0).getType(), Ids::midi);
    EXPECT_EQ (propertyNames (fullTree.getChild (0)).joinIntoString (" "),
               "midiMessageType midiMessageChannelOverride midiMessageChannel midiMessageZarvoNumber midiMessageZarvoValue "
               "midiMessageMultiList midiMessageSysExFormula");
    // The bytes show that the restored value reached the MIDI message: b0 is a controller change
    // on channel 1, 14 is the saved number 20 in hex, and 07 is the saved value.
    EXPECT_EQ (fullModulator->getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->toString(), "b0 14 07");

    // Both exported modulators share index 0, and the one mapped first, in panel order, answers.
    auto& hostMap = *manager->getManagerVst();
    EXPECT_EQ (hostMap.get (0), sparse);
    EXPECT_TRUE (hostMap.isMapped (*fullModulator));
    EXPECT_FALSE (hostMap.isMapped (*panel->getModulatorByName ("unexported")));
    EXPECT_FALSE (hostMap.isMapped (*panel->getModulatorByName ("label")));
    // The saved index 3 belongs to a modulator that isn't exported, so it stays free. The next
    // free index is 1, because the two exported modulators both sit on 0.
    EXPECT_EQ (hostMap.get (3), nullptr);
    EXPECT_EQ (hostMap.getNextFreeIndex(), 1);

    // The held-back links took effect at the start: the linked modulator takes the value, the
    // panel the property.
    fullModulator->getProcessor().setValue ({ 9, ZarvoModulatorValue::changedByGUI });
    EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return sparse->getModulatorValue() == 9; })) << sparse->getModulatorValue();
    EXPECT_EQ ((int) panel->getObjectTree()[Ids::panelMidiBankLsb], 9);

    // Closing the panel must release both modulators that share index 0. If just the first were
    // unmapped, the second could still answer there and 0 wouldn't be free again.
    manager->closePanel (panel);
    EXPECT_EQ (hostMap.get (0), nullptr);
    EXPECT_EQ (hostMap.getNextFreeIndex(), 0);
}
