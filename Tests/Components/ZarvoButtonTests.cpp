/*
 * Drives button widgets by real clicks, incoming MIDI, programs and snapshots, and checks that the
 * widget, its modulator and the sent MIDI agree. addControllerWidget describes a widget in the
 * builder's tree, a ComponentTestPanel builds the panel from it, and a DesktopWindow gives the
 * widget a window that can be clicked. Two numbers must be kept apart throughout: the modulator's
 * value is the index of a map entry, while the MIDI message carries the value mapped to that
 * entry. Because changes arrive through the message loop, the tests wait for the modulator's value
 * before they read what was sent.
 */
#include "Components/Widgets/ZarvoButton.h"
#include "Components/Widgets/ZarvoToggleButton.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
using Properties = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

/** Adds a CC modulator on channel 1 whose component is of the type, with the component properties,
    at the left edge given (windows of widgets must not overlap, or one hides the other's clicks). */
void addControllerWidget (PanelTreeBuilder& builder, const juce::String& name, int controller, const juce::Identifier& uiType,
                          Properties properties, int left = 0)
{
    builder.ccModulator (name, controller, 0);
    // The modulator is found again by its name and the first match is taken, so names must differ
    // within a builder.
    auto modulator = builder.tree.getChildWithProperty (Ids::name, name);
    auto component = modulator.getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, uiType.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, juce::String (left) + " 0 120 40", nullptr);

    // Applied last, so a caller's property replaces a default set above.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);
}

juce::Point<int> centreOf (juce::Component& inner)
{
    // The bounds are relative to the parent, so for a direct child this point is already in the
    // widget's coordinates, as the click and the snapshots need it.
    return inner.getBounds().getCentre();
}

/** Clicks a widget's inner button through its window and lets the click's messages run. */
template <typename Widget>
void clickThroughWindow (Widget& widget)
{
    PeerInput::click (widget, centreOf (widget.getOwnedButton()));
    // The click is delivered through messages, and without a running loop the button would not
    // have reacted by the time of the checks.
    runMessageLoopFor (20);
}
} // namespace

TEST (ZarvoButton, ClicksStepThroughTheMapAndSendTheMappedValues)
{
    PanelTreeBuilder builder;
    // Each line of the content is a text and its MIDI value, and its position is the index:
    // "Mid=64" is entry 1 and sends 64.
    addControllerWidget (builder, "Mode", 20, Ids::uiButton, { { Ids::uiButtonContent, "Off=0\nMid=64\nOn=127" } });
    ComponentTestPanel test (builder);
    auto& button = test.component<ZarvoButton> ("Mode");
    DesktopWindow window (button);

    EXPECT_EQ (button.getComponentText(), "Off");

    struct Step
    {
        const char* text;
        int index, mapped;
    };

    // The third click goes from the last entry back to the first, and the fourth shows that
    // stepping goes on from there.
    const Step steps[] = { { "Mid", 1, 64 }, { "On", 2, 127 }, { "Off", 0, 0 }, { "Mid", 1, 64 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.text);
        // Messages pile up in one list for the whole test, so the size before the click is needed
        // to show that the click added exactly one.
        const auto sentBefore = test.getSent().size();
        clickThroughWindow (button);
        ASSERT_TRUE (test.waitForValue ("Mode", step.index));

        const auto sent = test.getSent();
        ASSERT_EQ (sent.size(), sentBefore + 1);
        EXPECT_EQ (sent.back(), ccBytes (1, 20, step.mapped));
        EXPECT_EQ (button.getComponentText(), step.text);
        // The component value is the index, and the MIDI value below is the mapped one: for "On"
        // they are 2 and 127.
        EXPECT_EQ (button.getComponentValue(), (double) step.index);
        EXPECT_EQ (button.getComponentMidiValue(), step.mapped);
    }
}

TEST (ZarvoButton, ClicksOnAnEmptyMapRaiseTheValueWithoutWrapping)
{
    PanelTreeBuilder builder;
    addControllerWidget (builder, "Count", 22, Ids::uiButton, { { Ids::uiButtonContent, "" } });
    ComponentTestPanel test (builder);
    auto& button = test.component<ZarvoButton> ("Count");
    DesktopWindow window (button);

    // The value goes 1, 2, 3 with the clicks, where a wrap would bring it back to 0.
    for (const auto expected : { 1, 2, 3 })
    {
        clickThroughWindow (button);
        ASSERT_TRUE (test.waitForValue ("Count", expected));
        EXPECT_EQ (button.getComponentText(), "");
    }
}

// The true value is compared with the mapped value and not with the index: 127 belongs to "On",
// which is entry 1, so the modulator holds 1 while the button is on.
TEST (ZarvoButton, ToggleModeIsOnAtTheEntryWhoseMappedValueIsTheTrueValue)
{
    PanelTreeBuilder builder;
    addControllerWidget (builder, "Mute", 21, Ids::uiButton,
                         { { Ids::uiButtonContent, "Off=0\nOn=127" }, { Ids::uiButtonIsToggle, true }, { Ids::uiButtonTrueValue, 127 },
                           { Ids::uiButtonColourOn, "0xffff0000" }, { Ids::uiButtonColourOff, "0xff0000ff" } });
    ComponentTestPanel test (builder);
    auto& button = test.component<ZarvoButton> ("Mute");
    DesktopWindow window (button);
    // Takes a fresh snapshot at each call, so the colour is the one drawn after the latest click.
    const auto colourAtCentre = [&button]
    {
        const auto centre = centreOf (button.getOwnedButton());
        return button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (centre.x, centre.y);
    };

    ASSERT_TRUE (button.isToggleButton());
    EXPECT_FALSE (button.getToggleState());

    clickThroughWindow (button);
    ASSERT_TRUE (test.waitForValue ("Mute", 1));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getComponentText(), "On");
    EXPECT_TRUE (isNear (colourAtCentre(), juce::Colour (0xffff0000)));
    EXPECT_EQ (test.getSent().back(), ccBytes (1, 21, 127));

    clickThroughWindow (button);
    ASSERT_TRUE (test.waitForValue ("Mute", 0));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (isNear (colourAtCentre(), juce::Colour (0xff0000ff)));
    EXPECT_EQ (test.getSent().back(), ccBytes (1, 21, 0));

    // A value set from elsewhere switches the button by the entry it names, and sends nothing back.
    const auto sentBefore = test.getSent().size();
    // Incoming controller value 127 is looked up in the map and becomes index 1.
    test.write (ccBytes (1, 21, 127));
    ASSERT_TRUE (test.waitForValue ("Mute", 1));
    EXPECT_TRUE (button.getToggleState());
    // An echo here would send a device's own change back to it.
    EXPECT_EQ (test.getSent().size(), sentBefore);
}

TEST (ZarvoToggleButton, RadioGroupKeepsOneOnThroughClicksProgramsAndSnapshots)
{
    const juce::StringArray names { "Saw", "Square", "Noise" };
    PanelTreeBuilder builder;

    // The controllers are 30, 31 and 32, and the left edges 0, 150 and 300 leave 30 pixels between
    // widgets that are 120 wide.
    for (int i = 0; i < names.size(); ++i)
        addControllerWidget (builder, names[i], 30 + i, Ids::uiToggleButton,
                             { { Ids::uiButtonTrueValue, 127 }, { Ids::componentRadioGroupId, 5 } }, 150 * i);

    ComponentTestPanel test (builder);
    // Declared after the panel, so the windows are destroyed before the widgets they show.
    std::vector<std::unique_ptr<DesktopWindow>> windows;

    for (const auto& name : names)
        windows.push_back (std::make_unique<DesktopWindow> (test.component<ZarvoToggleButton> (name)));

    // The return type is written out because a plain auto would try to copy the widget.
    const auto toggle = [&test] (const juce::String& name) -> ZarvoToggleButton& { return test.component<ZarvoToggleButton> (name); };
    // Compares three views of the same state for each member: the button, the panel's answer for
    // the modulator, and the modulator's value. An off member is checked too, so two buttons on at
    // once would fail.
    const auto expectOnlyOn = [&] (const juce::String& onName)
    {
        for (const auto& name : names)
        {
            SCOPED_TRACE (name.toStdString());
            const auto shouldBeOn = name == onName;
            EXPECT_EQ (toggle (name).getToggleState(), shouldBeOn);
            EXPECT_EQ (test.panel->getComponentToggleState (test.modulator (name)), shouldBeOn);
            EXPECT_EQ (test.modulator (name).getModulatorValue(), shouldBeOn ? 1 : 0);
        }
    };

    clickThroughWindow (toggle ("Saw"));
    ASSERT_TRUE (test.waitForValue ("Saw", 1));
    EXPECT_EQ (test.getSent().back(), ccBytes (1, 30, 127));

    clickThroughWindow (toggle ("Square"));
    ASSERT_TRUE (test.waitForValue ("Square", 1));
    EXPECT_EQ (test.getSent().back(), ccBytes (1, 31, 127));
    expectOnlyOn ("Square");

    // Clicking the member that is on leaves it on.
    clickThroughWindow (toggle ("Square"));
    expectOnlyOn ("Square");

    // Taken while "Square" is on, so that restoring it after the click on "Noise" has to switch
    // two members.
    const auto program = test.panel->getProgram ({});
    clickThroughWindow (toggle ("Noise"));
    ASSERT_TRUE (test.waitForValue ("Noise", 1));
    expectOnlyOn ("Noise");

    test.panel->setProgram (program, false);
    runMessageLoopFor (20);
    expectOnlyOn ("Square");

    // A snapshot sends only the member that is on.
    const auto sentBefore = test.getSent().size();
    test.panel->sendSnapshot();
    // The snapshot is sent later and not within the call, so the test waits up to 3 seconds for
    // the first message.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return test.getSent().size() > sentBefore; }, 3000));
    const auto sent = test.getSent();
    // A message from a member that is off would make this more than one.
    ASSERT_EQ (sent.size(), sentBefore + 1);
    EXPECT_EQ (sent.back(), ccBytes (1, 31, 127));
}

TEST (ZarvoToggleButton, MidiValueSwitchesByItsEntryAndSendsTheEntryIndex)
{
    struct Case
    {
        int midiValue;
        bool expectedOn;
        int expectedSent;
    };

    // A MIDI value that no entry has counts as on.
    const Case cases[] = { { 127, true, 127 }, { 0, false, 0 }, { 64, true, 127 } };

    PanelTreeBuilder builder;
    addControllerWidget (builder, "Sync", 40, Ids::uiToggleButton, { { Ids::uiButtonTrueValue, 127 } });
    ComponentTestPanel test (builder);
    // No window is needed, as the value is set by a direct call and not by a click.
    auto& toggle = test.component<ZarvoToggleButton> ("Sync");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.midiValue);
        const auto sentBefore = test.getSent().size();
        toggle.setComponentMidiValue (c.midiValue, true);
        ASSERT_TRUE (test.waitForValue ("Sync", c.expectedOn ? 1 : 0));

        const auto sent = test.getSent();
        ASSERT_EQ (sent.size(), sentBefore + 1);
        EXPECT_EQ (sent.back(), ccBytes (1, 40, c.expectedSent));
        EXPECT_EQ (toggle.getToggleState(), c.expectedOn);
        // The button reports the value of its entry and not the number it was given: after 64 it
        // reads 127.
        EXPECT_EQ (toggle.getComponentMidiValue(), c.expectedSent);
    }
}
