/*
 * Checks what the components of a panel have in common, mostly on a slider or a custom component,
 * and on every listed type for layout, stacking and defaults. A test describes a panel as a
 * property tree, builds a live panel from it and then acts through properties, the mouse,
 * resizing, selection or edit mode. The tree and the component have to mirror each other, so many
 * tests read both, and those about drawing count pixels in a snapshot. Changes that travel as
 * messages need the message loop to run before their result is read.
 */
#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentResizableBorder.h"
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PanelLuaGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

using namespace ZarvoTest;

namespace
{
using Properties = std::vector<std::pair<juce::Identifier, juce::var>>;

/** Every type of component a modulator can have. */
const juce::Identifier* const everyComponentType[] = {
    &Ids::uiSlider, &Ids::uiFixedSlider, &Ids::uiImageSlider, &Ids::uiFixedImageSlider, &Ids::uiCombo, &Ids::uiListBox,
    &Ids::uiButton, &Ids::uiToggleButton, &Ids::uiLabel, &Ids::uiLCDLabel, &Ids::uiMidiKeyboard, &Ids::uiXYSurface,
    &Ids::uiWaveform, &Ids::uiFileListBox, &Ids::uiImageButton, &Ids::uiHyperlink, &Ids::uiImage, &Ids::uiArrow,
    &Ids::uiProgressBar, &Ids::uiGroup, &Ids::uiTabs, &Ids::uiCustomComponent
};

/** Every property of the base and of the slider, each set to a value other than its default. */
Properties everySliderProperty()
{
    // The round trip test compares the size of this list with the number of properties in the
    // tree. A property that the slider writes but that is missing here makes it fail, and so does
    // one listed twice, which the tree holds only once.
    return {
        { Ids::uiType, "uiSlider" },
        { Ids::componentRectangle, "12 24 80 48" },
        { Ids::componentLabelPosition, "bottom" }, { Ids::componentLabelJustification, "centredLeft" },
        { Ids::componentLabelHeight, 16 }, { Ids::componentLabelWidth, 40 }, { Ids::componentLabelVisible, false },
        { Ids::componentLabelAlwaysOnTop, false }, { Ids::componentSentBack, true }, { Ids::componentLabelColour, "0xff102030" },
        { Ids::componentLabelFont, "<Sans-Serif>;18;1;0;0;0;1;3" }, { Ids::componentVisibleName, "Shown name" },
        { Ids::componentMouseCursor, 3 }, { Ids::componentGroupName, "nobody" }, { Ids::componentGroupped, true },
        { Ids::componentSnapSize, 4 }, { Ids::componentIsLocked, true }, { Ids::componentDisabled, true },
        { Ids::componentRadioGroupId, 3 }, { Ids::componentRadioGroupNotifyMidi, false }, { Ids::componentVisibility, false },
        { Ids::componentEffect, "Shadow" }, { Ids::componentEffectRadius, 4 }, { Ids::componentEffectColour, "0xff445566" },
        { Ids::componentEffectOffsetX, 2 }, { Ids::componentEffectOffsetY, 3 }, { Ids::componentExcludedFromLabelDisplay, true },
        { Ids::componentValueDecimalPlaces, 2 }, { Ids::componentLuaMouseMoved, "noMethod" }, { Ids::componentLuaMouseDown, "noMethod" },
        { Ids::componentLuaMouseDrag, "noMethod" }, { Ids::componentLuaMouseDoubleClick, "noMethod" },
        { Ids::uiSliderStyle, "LinearVertical" }, { Ids::uiSliderMin, 5 }, { Ids::uiSliderMax, 100 }, { Ids::uiSliderInterval, 5 },
        { Ids::uiSliderDoubleClickEnabled, false }, { Ids::uiSliderDoubleClickValue, 50 }, { Ids::uiSliderValuePosition, 1 },
        { Ids::uiSliderValueHeight, 14 }, { Ids::uiSliderValueWidth, 30 }, { Ids::uiSliderTrackCornerSize, 2 },
        { Ids::uiSliderThumbCornerSize, 1 }, { Ids::uiSliderThumbWidth, 6 }, { Ids::uiSliderThumbHeight, 4 },
        { Ids::uiSliderThumbFlatOnLeft, true }, { Ids::uiSliderThumbFlatOnRight, true }, { Ids::uiSliderThumbFlatOnTop, true },
        { Ids::uiSliderThumbFlatOnBottom, true }, { Ids::uiSliderValueTextColour, "0xff111111" }, { Ids::uiSliderValueBgColour, "0xff222222" },
        { Ids::uiSliderRotaryOutlineColour, "0xff333333" }, { Ids::uiSliderRotaryFillColour, "0xff444444" },
        { Ids::uiSliderThumbColour, "0xff555555" }, { Ids::uiSliderValueHighlightColour, "0xff666666" },
        { Ids::uiSliderValueOutlineColour, "0xff777777" }, { Ids::uiSliderTrackColour, "0xff888888" },
        { Ids::uiSliderIncDecButtonColour, "0xff999999" }, { Ids::uiSliderIncDecTextColour, "0xffaaaaaa" },
        { Ids::uiSliderValueFont, "<Monospaced>;10;0;1;0;0;1;3" }, { Ids::uiSliderValueTextJustification, "right" },
        { Ids::uiSliderVelocitySensitivity, 2.5 }, { Ids::uiSliderVelocityThreshold, 3 }, { Ids::uiSliderVelocityOffset, 0.5 },
        { Ids::uiSliderVelocityMode, true }, { Ids::uiSliderVelocityModeKeyTrigger, false }, { Ids::uiSliderSpringMode, true },
        { Ids::uiSliderSpringValue, 20 }, { Ids::uiSliderMouseWheelInterval, 3 }, { Ids::uiSliderPopupBubble, true }
    };
}

// Builds a panel with one modulator on CC 74. The properties go into the tree before a panel
// exists, so the component meets them while it is restored, not as changes to a live one. The
// caller can still add methods to the returned builder.
PanelTreeBuilder panelWithComponent (const juce::String& name, const Properties& properties)
{
    PanelTreeBuilder builder;
    builder.ccModulator (name, 74, 0);
    // A ValueTree is a handle to shared data, so writing through this local changes the builder's
    // own tree.
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);

    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

// The result shares its data with the modulator, so it also shows changes made after this call.
// Without such a child it is an invalid tree, whose properties read as void.
juce::ValueTree componentTreeOf (ZarvoModulator& modulator)
{
    return modulator.getObjectTree().getChildWithName (Ids::component);
}
} // namespace

TEST (ZarvoComponent, PanelRoundTripKeepsEveryPropertyOfTheBaseAndTheSlider)
{
    const auto properties = everySliderProperty();
    ComponentTestPanel first (panelWithComponent ("Cutoff", properties));
    auto& slider = first.component<ZarvoSlider> ("Cutoff");

    // These three look at the component itself, as the comparison of the trees further down would
    // pass even if the slider ignored what its tree holds.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (12, 24, 80, 48));
    EXPECT_EQ (slider.getOwnedSlider().getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (slider.isVisible());

    // The copy cuts the tie to the first panel's tree, so the restored panel can neither read nor
    // change it.
    const auto saved = first.panel->getObjectTree().createCopy();
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    auto& restoredSlider = *dynamic_cast<ZarvoSlider*> (restored->getModulatorByName ("Cutoff")->getComponent());

    for (auto* modulator : { &first.modulator ("Cutoff"), restored->getModulatorByName ("Cutoff") })
    {
        const auto tree = componentTreeOf (*modulator);
        // With the count equal and each listed property matching, neither panel has gained, lost
        // or changed one while loading.
        EXPECT_EQ (tree.getNumProperties(), (int) properties.size());

        // The comparison is made on texts, so a number and its written form count as equal.
        for (const auto& [property, value] : properties)
            EXPECT_EQ (tree[property].toString(), value.toString()) << property.toString();
    }

    EXPECT_EQ (restoredSlider.getBounds(), juce::Rectangle<int> (12, 24, 80, 48));
}

// Of the old rectangle 30 40 100 80 only the corner survives; the custom component brings its own
// 64 by 64. Both the bounds and the tree have to say so.
TEST (ZarvoComponent, ReplacingTheComponentKeepsThePositionAndTheNewComponentsSize)
{
    ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentRectangle, "30 40 100 80" } }));
    auto& modulator = test.modulator ("Cutoff");

    modulator.setComponentType (Ids::uiCustomComponent, false);

    auto* replaced = dynamic_cast<ZarvoCustomComponent*> (modulator.getComponent());
    ASSERT_NE (replaced, nullptr);
    EXPECT_EQ (replaced->getBounds(), juce::Rectangle<int> (30, 40, 64, 64));
    EXPECT_EQ (componentTreeOf (modulator)[Ids::componentRectangle].toString(), "30 40 64 64");
    // A tree of the old component left behind by the exchange would make this three.
    EXPECT_EQ (modulator.getObjectTree().getNumChildren(), 2);
}

// Rounds to the nearest multiple, halves going up: on a grid of 10, 24 becomes 20 and 25 becomes
// 30, and on a grid of 4 the 6, midway between 4 and 8, becomes 8. A grid of 0 leaves the size
// alone.
TEST (ZarvoComponent, SnapSizeRoundsTheSizeToItsGrid)
{
    const std::tuple<int, int, int> cases[] = { { 10, 24, 20 }, { 10, 25, 30 }, { 4, 6, 8 }, { 0, 23, 23 } };

    for (const auto& [grid, width, expected] : cases)
    {
        ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentSnapSize, grid } }));
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        // The height of 40 fits each of the grids, so only the width has anything to round.
        slider.setSize (width, 40);
        EXPECT_EQ (slider.getWidth(), expected) << grid << " " << width;
    }
}

// The label takes a strip off the area left for the control. On top, 20 high, it leaves 60 - 20 =
// 40 rows starting at y 20; on the left, 40 wide, it leaves 100 - 40 = 60 columns starting at x
// 40. At the sides it is centred vertically: (60 - 20) / 2 = 20.
TEST (ZarvoComponent, NameLabelSitsOnItsSide)
{
    struct Case
    {
        const char* position;
        // With 0, a label at the side gets the component's full height of 60 and sits at y 30.
        // That case is checked by its rectangles alone, without counting pixels.
        int height;
        // Both are relative to the component, not to its parent.
        juce::Rectangle<int> label, usable;
    };

    // A 100 by 60 custom component, label 40 wide.
    const Case cases[] = {
        { "top", 20, { 0, 0, 40, 20 }, { 0, 20, 100, 40 } },
        { "bottom", 20, { 0, 40, 40, 20 }, { 0, 0, 100, 40 } },
        { "left", 20, { 0, 20, 40, 20 }, { 40, 0, 60, 60 } },
        { "right", 20, { 60, 20, 40, 20 }, { 0, 0, 60, 60 } },
        { "left", 0, { 0, 30, 40, 60 }, { 40, 0, 60, 60 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.position) + " " + juce::String (c.height));
        PanelTreeBuilder builder;
        auto component = builder.addModulator ("Pad", Ids::uiCustomComponent).getChildWithName (Ids::component);

        for (const auto& [property, value] : Properties { { Ids::componentRectangle, "0 0 100 60" }, { Ids::componentLabelPosition, c.position },
                                                          { Ids::componentLabelHeight, c.height }, { Ids::componentLabelWidth, 40 },
                                                          { Ids::componentVisibleName, "WWWWWW" }, { Ids::componentLabelFont, "<Sans-Serif>;14;1;0;0;0;1;3" } })
            component.setProperty (property, value, nullptr);

        ComponentTestPanel test (builder);
        auto& pad = test.component<ZarvoCustomComponent> ("Pad");

        EXPECT_EQ (pad.getNameLabel().getBounds(), c.label);
        EXPECT_EQ (pad.getUsableRect(), c.usable);

        if (c.height == 0)
            continue;

        // The text's pixels lie inside the label's rectangle and nowhere else.
        const auto snapshot = pad.createComponentSnapshot (pad.getLocalBounds());
        // An alpha above 100 counts as text, which leaves out the faint edges of the letters. The
        // test needs a component that paints nothing that strong itself, since a single such pixel
        // outside the label fails it.
        int inside = 0, outside = 0;

        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                if (snapshot.getPixelAt (x, y).getAlpha() > 100)
                    ++(c.label.contains (x, y) ? inside : outside);

        EXPECT_GT (inside, 20);
        EXPECT_EQ (outside, 0);
    }
}

TEST (ZarvoComponent, SelectionShowsTheResizeBorderUnlessLocked)
{
    for (const auto locked : { false, true })
    {
        ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentIsLocked, locked } }));
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        DesktopWindow window (slider);
        juce::SelectedItemSet<ZarvoComponent*> selection;
        // The slider learns of the selection as a change listener. The set sends its changes
        // through the message loop, so the loop has to run after each selection before the border
        // is looked at.
        selection.addChangeListener (&slider);

        selection.selectOnly (&slider);
        runMessageLoopFor (30);

        EXPECT_EQ (slider.getResizeBorder().isVisible(), ! locked);
        // Reads a pixel just inside the right edge at half height, where the frame runs. Red above
        // 200, green between 120 and 200 and blue below 60 make the frame's orange, which a locked
        // slider must not show.
        const auto edge = slider.createComponentSnapshot (slider.getLocalBounds()).getPixelAt (slider.getWidth() - 2, slider.getHeight() / 2);
        EXPECT_EQ (edge.getRed() > 200 && edge.getGreen() > 120 && edge.getGreen() < 200 && edge.getBlue() < 60, ! locked);

        selection.deselectAll();
        runMessageLoopFor (30);
        EXPECT_FALSE (slider.getResizeBorder().isVisible());
        selection.removeChangeListener (&slider);
    }
}

TEST (ZarvoComponent, EditModeShowsHiddenComponentsAndDisablesControlsAsTheEditorAsks)
{
    ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentVisibility, false } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    auto editor = test.panel->getEditorTree (true);
    // Edit mode takes two wishes from the editor's tree: how opaque a hidden component is drawn,
    // and whether the controls stop reacting.
    editor.setProperty (Ids::uiPanelInvisibleComponentAlpha, 0.3, nullptr);
    editor.setProperty (Ids::uiPanelDisabledOnEdit, true, nullptr);
    EXPECT_FALSE (slider.isVisible());

    // The property is written before the mode is switched, so it already holds the new state when
    // the components react to the switch.
    editor.setProperty (Ids::uiPanelEditMode, true, nullptr);
    test.panel->setEditMode (true);
    EXPECT_TRUE (slider.isVisible());
    EXPECT_NEAR (slider.getAlpha(), 0.3f, 0.01f);
    // Only the inner control is switched off. The label and the resize border stay enabled while
    // the panel is edited.
    EXPECT_FALSE (slider.getOwnedSlider().isEnabled());
    EXPECT_TRUE (slider.getNameLabel().isEnabled());
    EXPECT_TRUE (slider.getResizeBorder().isEnabled());

    // A component hidden while edit mode is on is dimmed to 0.5, not to the 0.3 that the editor
    // asked for and that applied on entering the mode. It stays visible all the same.
    slider.setProperty (Ids::componentVisibility, false, false);
    slider.setProperty (Ids::componentVisibility, true, false);
    slider.setProperty (Ids::componentVisibility, false, false);
    EXPECT_NEAR (slider.getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (slider.isVisible());

    editor.setProperty (Ids::uiPanelEditMode, false, nullptr);
    test.panel->setEditMode (false);
    EXPECT_FALSE (slider.isVisible());
    EXPECT_TRUE (slider.getOwnedSlider().isEnabled());

    // Outside edit mode the component's own flag reaches further than the editor's wish: it
    // disables the label and the border along with the control.
    slider.setProperty (Ids::componentDisabled, true, false);
    EXPECT_FALSE (slider.getNameLabel().isEnabled());
    EXPECT_FALSE (slider.getResizeBorder().isEnabled());
    EXPECT_FALSE (slider.getOwnedSlider().isEnabled());
}

TEST (ZarvoComponent, LuaMouseCallbacksRunWithTheMouseEventUntilUnbound)
{
    PanelTreeBuilder builder = panelWithComponent ("Cutoff", { { Ids::componentRectangle, "0 0 100 100" },
                                                               { Ids::componentLuaMouseDown, "onDown" },
                                                               { Ids::componentLuaMouseDoubleClick, "onDouble" } });
    // Both callbacks append to one global text, so it records which of them ran, in what order and
    // with which click count.
    builder.method ("onDown", "function onDown (c, e) trace = (trace or '') .. 'down ' .. c:getOwner():getName() .. ' ' .. e:getNumberOfClicks() .. ';' end")
        .method ("onDouble", "function onDouble (c, e) trace = (trace or '') .. 'double ' .. tostring (e.eventComponent ~= nil) .. ';' end");
    ComponentTestPanel test (builder);
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    DesktopWindow window (slider);
    const juce::Point<int> onControl (50, 50);

    // Two clicks on the same spot without a pause make a double click: the second press already
    // reports 2 clicks, and the double click callback comes after that press.
    PeerInput::click (slider, onControl);
    PeerInput::click (slider, onControl);
    runMessageLoopFor (20);
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "down Cutoff 1;down Cutoff 2;double true;");

    // This text stands for no method and unbinds the callback.
    slider.setProperty (Ids::componentLuaMouseDown, "-- None", false);
    // The pause keeps the next click from joining the earlier two. The double click method is
    // still bound and could otherwise add to the trace.
    runMessageLoopFor (500);
    PeerInput::click (slider, onControl);
    runMessageLoopFor (20);
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "down Cutoff 1;down Cutoff 2;double true;");
}

TEST (ZarvoComponent, FailingMouseCallbackIsDisabledAfterOneAlert)
{
    PanelTreeBuilder builder = panelWithComponent ("Cutoff", { { Ids::componentLuaMouseDown, "broken" } });
    builder.method ("broken", "function broken (c, e) trace = (trace or '') .. 'ran;' error ('no') end");
    ComponentTestPanel test (builder);
    juce::StringArray alerts;
    // Collects the titles instead of showing an alert, so they can be counted.
    test.panel->getMethodManager()->setAlertFunction ([&alerts] (const juce::String& title, const juce::String&) { alerts.add (title); });
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    DesktopWindow window (slider);

    // Different places and a pause of 450 ms make two single clicks, not a double one. The second
    // would run the method again if it were still bound, so a single "ran;" and a single title
    // show that the first error switched it off.
    for (const auto x : { 20, 30 })
    {
        PeerInput::click (slider, { x, 40 });
        runMessageLoopFor (450);
    }

    EXPECT_EQ (alerts, juce::StringArray ({ "Callback error: broken" }));
    EXPECT_EQ (luaGlobal (*test.panel, "trace"), "ran;");
}

// Zero or fewer places mean no fixed count, so 1.25 stays 1.25 and is not cut to 1. A positive
// count pads and rounds: 1.0 with 2 places gives 1.00, and 64.96 with 1 place gives 65.0, keeping
// its zero.
TEST (ZarvoComponent, TextForValueUsesTheDecimalPlaces)
{
    const std::tuple<int, double, const char*> cases[] = { { 0, 1.25, "1.25" }, { 2, 1.0, "1.00" }, { 1, 64.96, "65.0" }, { -1, 3.5, "3.5" } };

    for (const auto& [places, value, expected] : cases)
    {
        ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentValueDecimalPlaces, places } }));
        EXPECT_EQ (test.component<ZarvoSlider> ("Cutoff").getTextForValue (value), expected);
    }
}

TEST (ZarvoComponent, TextForValueWithoutDecimalPlacesIsThePlainNumber)
{
    ComponentTestPanel test (panelWithComponent ("Cutoff", {}));
    const auto& slider = test.component<ZarvoSlider> ("Cutoff");

    // The text must match what JUCE writes for the double, also where a shortcut through an
    // integer would differ: negative zero, fractions, and 2147483648 and -2147483649, which lie
    // one step outside the range of a 32-bit int.
    for (const auto value : { 0.0, -0.0, 1.0, -127.0, 64.0, 999999.0, -999999.0, 1.0e6, -1.0e6, 12345678.0, 2.5, -0.5,
                              1.0e-7, 0.1 + 0.2, 2147483648.0, -2147483649.0 })
        EXPECT_EQ (slider.getTextForValue (value), juce::String (value)) << value;
}

TEST (ZarvoComponent, NewComponentWritesTheBaseDefaultsFirstInTheirSavedOrder)
{
    // The order of a component's properties is the order of the attributes in a saved panel.
    const juce::Identifier* baseOrder[] = {
        &Ids::componentLabelPosition, &Ids::componentLabelJustification, &Ids::componentLabelHeight, &Ids::componentLabelWidth,
        &Ids::componentLabelVisible, &Ids::componentLabelAlwaysOnTop, &Ids::componentSentBack, &Ids::componentLabelColour,
        &Ids::componentLabelFont, &Ids::componentVisibleName, &Ids::componentMouseCursor, &Ids::componentGroupName,
        &Ids::componentGroupped, &Ids::componentSnapSize, &Ids::componentIsLocked, &Ids::componentDisabled,
        &Ids::componentRadioGroupId, &Ids::componentRadioGroupNotifyMidi, &Ids::componentVisibility, &Ids::componentEffect,
        &Ids::componentEffectRadius, &Ids::componentEffectColour, &Ids::componentEffectOffsetX, &Ids::componentEffectOffsetY,
        &Ids::componentExcludedFromLabelDisplay, &Ids::componentValueDecimalPlaces, &Ids::componentLuaMouseMoved,
        &Ids::componentLuaMouseDown, &Ids::componentLuaMouseDrag, &Ids::componentLuaMouseDoubleClick
    };

    // The visible name is in the tree before the component exists, yet has to end up at index 9
    // among the defaults. Just appending the missing properties behind it would break the order.
    ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentVisibleName, "Shown name" } }));
    // The second subject is made on the live panel, without any properties prepared by the test,
    // and has to show the same order.
    auto* added = test.panel->createNewModulator (Ids::uiSlider);
    added->setComponentType (Ids::uiSlider, false);

    for (auto* modulator : { &test.modulator ("Cutoff"), added })
    {
        const auto tree = componentTreeOf (*modulator);
        // Strictly more, because the slider's own properties follow those of the base.
        ASSERT_GT (tree.getNumProperties(), (int) std::size (baseOrder));

        for (int i = 0; i < (int) std::size (baseOrder); ++i)
            EXPECT_EQ (tree.getPropertyName (i), *baseOrder[i]) << i;

        auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent());
        EXPECT_EQ (component->getNameLabel().getText(), tree[Ids::componentVisibleName].toString());
    }

    auto& label = test.component<ZarvoSlider> ("Cutoff").getNameLabel();
    EXPECT_EQ (label.getText(), "Shown name");
    test.component<ZarvoSlider> ("Cutoff").setProperty (Ids::componentVisibleName, "Renamed", false);
    EXPECT_EQ (label.getText(), "Renamed");
    // An empty visible name makes the label fall back to the modulator's name.
    test.component<ZarvoSlider> ("Cutoff").setProperty (Ids::componentVisibleName, juce::String(), false);
    EXPECT_EQ (label.getText(), "Cutoff");
}

namespace
{
// The bounds of the component's parts, depth first: its label, border and inner controls.
std::vector<juce::Rectangle<int>> boundsOfParts (const juce::Component& component)
{
    // Each rectangle is relative to its own parent, and a part comes before its children. Two
    // lists are equal only if the parts also come in the same order, so a change of stacking can
    // show up as well.
    std::vector<juce::Rectangle<int>> parts;

    for (auto* child : component.getChildren())
    {
        parts.push_back (child->getBounds());

        for (const auto& inner : boundsOfParts (*child))
            parts.push_back (inner);
    }

    return parts;
}
} // namespace

TEST (ZarvoComponent, RestoredComponentOfEveryTypeIsLaidOutAsALaterMoveLaysItOut)
{
    // Snapped from 25 by 42 to 30 by 40, with its label 12 high on top.
    for (const auto* type : everyComponentType)
    {
        SCOPED_TRACE (type->toString());
        PanelTreeBuilder builder;
        // Only the size is snapped; the corner 3, 4 lies off the grid of 10 and must stay there.
        builder.widget ("Part", *type, { 3, 4, 25, 42 }, { { Ids::componentSnapSize, 10 }, { Ids::componentLabelVisible, true },
                                                          { Ids::componentLabelHeight, 12 } });
        ComponentTestPanel test (builder);
        auto& component = *dynamic_cast<ZarvoComponent*> (test.modulator ("Part").getComponent());
        // Taken before anything else touches the component, so it holds the layout that restoring
        // alone produced.
        const auto restored = boundsOfParts (component);

        EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (3, 4, 30, 40));
        // The tree holds the snapped size, not the 25 by 42 it was given.
        EXPECT_EQ (component.getObjectTree()[Ids::componentRectangle].toString(), "3 4 30 40");
        EXPECT_EQ (component.getResizeBorder().getBounds(), component.getLocalBounds());
        EXPECT_EQ (component.getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 30, 12));

        // Goes elsewhere first: JUCE does no new layout for bounds that stay the same, so writing
        // the old rectangle at once could leave the restored layout in place and prove nothing.
        component.setProperty (Ids::componentRectangle, "50 60 70 80", false);
        component.setProperty (Ids::componentRectangle, "3 4 25 42", false);
        EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (3, 4, 30, 40));
        EXPECT_EQ (boundsOfParts (component), restored);
    }
}

TEST (ZarvoComponent, RestoredComponentOfEveryTypeStacksItsLabelAsTheTreeSays)
{
    struct Case
    {
        bool onTop, visible;
    };

    // The two flags are independent, so all four pairs are tried: a hidden label has to keep its
    // place in the stack too.
    const Case cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };
    const auto nameOf = [] (const juce::Identifier& type, const Case& c)
    {
        // Gives each pair of type and case a name of its own, such as uiSlider-back-hidden, by
        // which the modulator is found again after the panel is built.
        return type.toString() + (c.onTop ? "-top" : "-back") + (c.visible ? "-shown" : "-hidden");
    };

    // One panel holds all 22 types in 4 cases each, 88 components, so the panel is built once and
    // not anew for each case.
    PanelTreeBuilder builder;

    for (const auto* type : everyComponentType)
        for (const auto& c : cases)
            builder.widget (nameOf (*type, c), *type, { 3, 4, 60, 50 },
                            { { Ids::componentLabelVisible, c.visible }, { Ids::componentLabelAlwaysOnTop, c.onTop },
                              { Ids::componentLabelHeight, 12 }, { Ids::componentLabelJustification, "right" },
                              { Ids::componentVisibleName, "Shown " + nameOf (*type, c) } });

    ComponentTestPanel test (builder);

    for (const auto* type : everyComponentType)
    {
        for (const auto& c : cases)
        {
            const auto name = nameOf (*type, c);
            SCOPED_TRACE (name);
            auto& component = *dynamic_cast<ZarvoComponent*> (test.modulator (name).getComponent());
            auto& label = component.getNameLabel();
            const auto& children = component.getChildren();

            // Scripts walk these children: the label leads them or closes them, and the border
            // stays above every control that is not always on top.
            ASSERT_TRUE (children.contains (&label));
            // JUCE lists children from back to front, so the last one is drawn over the others and
            // the first one under them.
            EXPECT_EQ (c.onTop ? children.getLast() : children.getFirst(), &label);
            EXPECT_EQ (label.isAlwaysOnTop(), c.onTop);
            const auto borderIndex = children.indexOf (&component.getResizeBorder());

            for (int i = 0; i < children.size(); ++i)
            {
                // Controls marked always on top are left out, because JUCE keeps those at the end
                // of the list, where they can come after the border.
                if (children[i] != &label && ! children[i]->isAlwaysOnTop())
                {
                    EXPECT_LT (i, borderIndex) << i;
                }
            }

            EXPECT_EQ (label.isVisible(), c.visible);
            EXPECT_EQ (label.getText(), "Shown " + name);
            EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::right));
            // The bounds are checked for hidden labels as well: they are laid out like shown ones,
            // across the full width of 60.
            EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 60, 12));
        }
    }

    // The label draws its text over the component in a window.
    auto& shown = *dynamic_cast<ZarvoComponent*> (test.modulator (nameOf (Ids::uiCustomComponent, cases[0])).getComponent());
    // The first case has its label both on top and visible, so the text has to appear in the
    // snapshot.
    DesktopWindow window (shown);
    const auto snapshot = shown.createComponentSnapshot (shown.getLocalBounds());
    // Counts strong pixels in the 60 by 12 strip the label covers. More than 20 of them means that
    // text was drawn and not just a stray edge.
    int inLabel = 0;

    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x)
            if (snapshot.getPixelAt (x, y).getAlpha() > 100)
                ++inLabel;

    EXPECT_GT (inLabel, 20);
}

TEST (ZarvoComponent, BorderOfASnappedComponentFramesItsSnappedSize)
{
    PanelTreeBuilder builder;
    // The saved width of 75 snaps to 80 on the grid of 10, which leaves a gap of 5 pixels between
    // the saved and the snapped right edge.
    addCCSlider (builder, "Cutoff", 74, { 40, 40, 75, 92 }).getChildWithName (Ids::component).setProperty (Ids::componentSnapSize, 10, nullptr);
    CanvasTestEditor editor (builder);
    auto& slider = *editor.component ("Cutoff");
    ASSERT_EQ (slider.getBounds().getWidth(), 80);

    // The border appears on selection, so the slider is selected with the mouse and the editor
    // left to settle before anything is drawn.
    editor.selectByMouse ({ "Cutoff" });
    editor.settle();
    ASSERT_TRUE (slider.getResizeBorder().isVisible());

    // The right strip of the frame lies along the snapped right edge, not along the saved one.
    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
    // Recognises the frame by its orange: strong red, middling green and hardly any blue.
    const auto isFrame = [&snapshot] (int x, int y)
    {
        const auto pixel = snapshot.getPixelAt (x, y);
        return pixel.getRed() > 200 && pixel.getGreen() > 120 && pixel.getGreen() < 200 && pixel.getBlue() < 60;
    };

    // Both points lie 3 pixels inside a right edge: 80 - 77 for the snapped width and 75 - 72 for
    // the saved one. A frame laid out for the saved size would colour the second point instead of
    // the first.
    EXPECT_TRUE (isFrame (77, 45));
    EXPECT_FALSE (isFrame (72, 45));
}

TEST (ZarvoComponent, TreeRecordsTheBoundsInTheirOwnFormAtEveryChange)
{
    ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentRectangle, "10 20 64 64" } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    // Looks the property up anew at each call, so it gives the text of that moment.
    const auto recorded = [&slider] { return slider.getObjectTree()[Ids::componentRectangle].toString(); };

    // Texts of the same bounds in other forms, and of other bounds, read as the framework reads a
    // rectangle and written back in its form.
    const std::pair<const char*, const char*> written[] = {
        { "10,20,64,64", "10 20 64 64" }, { " 10 20 64 64 ", "10 20 64 64" }, { "10 20 64 64", "10 20 64 64" },
        { "5;6;40;30", "5 6 40 30" }, { "10 20 64 64", "10 20 64 64" },
        { "1  2 3 4", "1 0 2 3" }, { "1,,2,3", "1 0 2 3" }, { "\t\r\n 7\r8\n9\t10", "7 8 9 10" }, { "-5 -6 7 8", "-5 -6 7 8" },
        { "1 2 3", "1 2 3 0" }, { "12abc 3x 4 5 6 7", "12 3 4 5" }, { "0x10 010 3 4", "0 10 3 4" }, { "1 \v 2 3", "1 0 2 3" },
        { "1 \v2 3 4", "1 2 3 4" }, { "2147483648 -2147483649 1 1", "-2147483648 2147483647 1 1" }, { "\xc3\xa9 5 6 7", "0 5 6 7" },
        { "  ;4 5 6 7", "0 4 5 6" }, { "", "0 0 0 0" }
    };

    // Spaces, commas and semicolons each end a number, and an empty place between two of them
    // reads as 0: "1  2 3 4" gives 1 0 2 3, the 4 being left over. Missing numbers are 0 too.
    // Digits are read up to the first other character, so "12abc" gives 12 and "0x10" gives 0.
    for (const auto& [text, expected] : written)
    {
        // One text holds a letter outside ASCII as two bytes, which have to be decoded as UTF-8.
        const auto rectangleText = juce::String::fromUTF8 (text);
        slider.setProperty (Ids::componentRectangle, rectangleText, false);
        EXPECT_EQ (recorded(), expected) << text;
        // The same text is also read by JUCE directly, so the table and the library have to agree.
        // That covers numbers too big for an int, which wrap round: 2147483648 becomes
        // -2147483648.
        EXPECT_EQ (recorded(), juce::Rectangle<int>::fromString (rectangleText).toString()) << text;
        EXPECT_EQ (slider.getBounds(), juce::Rectangle<int>::fromString (rectangleText)) << text;
    }

    // Moves are steps of the panel's history, the tree following the component at each undo and redo.
    auto& history = *test.panel->getUndoManager();
    // Drops the steps left by the texts above, so that undo can only reach the three moves that
    // follow.
    history.clearUndoHistory();
    const std::function<void()> moves[] = { [&] { slider.setComponentTopLeftPosition ({ 30, 40 }); },
                                            [&] { slider.setBounds (30, 40, 64, 64); },
                                            [&] { slider.setTopLeftPosition (0, 0); } };
    // The last text above was empty and left a rectangle of zeros, so the first move records a
    // size of 0 by 0. The second move sets 64 by 64, and the third changes the corner alone.
    const char* afterMoves[] = { "30 40 0 0", "30 40 64 64", "0 0 64 64" };

    for (int i = 0; i < 3; ++i)
    {
        // Without a new transaction for each move, the three would merge into one step and a
        // single undo would take them all back.
        history.beginNewTransaction();
        moves[i]();
        EXPECT_EQ (recorded(), afterMoves[i]);
    }

    // Starts after the third move: one undo returns to the second move's bounds, another to the
    // first's, and the redo goes forward to the second's again.
    const std::pair<bool, const char*> steps[] = { { true, "30 40 64 64" }, { true, "30 40 0 0" }, { false, "30 40 64 64" } };

    for (const auto& [undo, expected] : steps)
    {
        history.beginNewTransaction();
        EXPECT_TRUE (undo ? history.undo() : history.redo());
        EXPECT_EQ (recorded(), expected);
        // The tree alone is not enough here, as undo has to move the component as well.
        EXPECT_EQ (slider.getBounds().toString(), expected);
    }

    // Ordinary moves must still be recorded after undo and redo have run.
    slider.setTopLeftPosition (0, 0);
    EXPECT_EQ (recorded(), "0 0 64 64");
    slider.setTopLeftPosition (30, 40);
    EXPECT_EQ (recorded(), "30 40 64 64");
}

TEST (ZarvoComponent, NameLabelDrawsItsTextInTheLabelColour)
{
    ComponentTestPanel test (panelWithComponent ("Cutoff", { { Ids::componentRectangle, "0 0 120 80" }, { Ids::componentLabelHeight, 24 },
                                                             { Ids::componentLabelColour, "0xffff0000" }, { Ids::componentVisibleName, "WWWWWW" },
                                                             { Ids::componentLabelFont, "<Sans-Serif>;20;1;0;0;0;1;3" } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    auto& label = slider.getNameLabel();
    DesktopWindow window (slider);

    // Counts the label's pixels that are nearly the colour.
    const auto pixelsOf = [&label] (juce::Colour colour)
    {
        // Draws the label alone, so colours of the slider around it do not enter the count.
        const auto snapshot = label.createComponentSnapshot (label.getLocalBounds());
        int count = 0;

        // A pixel counts if red, green and blue each differ by less than 40 and its alpha is above
        // 200, which leaves out the blended edges of the letters.
        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                if (const auto pixel = snapshot.getPixelAt (x, y);
                    pixel.getAlpha() > 200 && std::abs (pixel.getRed() - colour.getRed()) < 40
                    && std::abs (pixel.getGreen() - colour.getGreen()) < 40 && std::abs (pixel.getBlue() - colour.getBlue()) < 40)
                    ++count;

        return count;
    };

    // The null entry changes nothing, so its round checks the colour the label got when the panel
    // was built. The other two are set on the live slider.
    const std::pair<const char*, juce::Colour> colours[] = { { nullptr, juce::Colour (0xffff0000) }, { "0xff0000ff", juce::Colour (0xff0000ff) },
                                                             { "0xff00c000", juce::Colour (0xff00c000) } };

    for (const auto& [written, colour] : colours)
    {
        if (written != nullptr)
        {
            // Each colour becomes an undo step of its own, so the one undo at the end takes back
            // the green and returns to blue, not to red.
            test.panel->getUndoManager()->beginNewTransaction();
            slider.setProperty (Ids::componentLabelColour, written, true);
        }

        EXPECT_TRUE (label.isColourSpecified (juce::Label::textColourId));
        EXPECT_EQ (label.findColour (juce::Label::textColourId), colour);
        EXPECT_GT (pixelsOf (colour), 30) << colour.toString();
    }

    // Green was set last, so any red left would mean that the label still draws an old colour.
    EXPECT_EQ (pixelsOf (juce::Colour (0xffff0000)), 0);
    test.panel->getUndoManager()->undo();
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff0000ff));
    EXPECT_GT (pixelsOf (juce::Colour (0xff0000ff)), 30);
}

TEST (ZarvoComponent, OnlyATextNamesAnEffectAndAnyOtherValueLeavesItAsItIs)
{
    // Each value in turn, then the effect it leaves: numbers and flags, which a new component's
    // tree holds, never name one, not even as the texts they would read as.
    enum class Effect { none, shadow, glow };
    // The steps build on each other. "Blur" is a text but names no effect, so the glow stays,
    // while "No Effect" removes it. The text "0" comes after that removal and shows that it does
    // not bring one back.
    const std::pair<juce::var, Effect> steps[] = {
        { 0, Effect::none }, { "Shadow", Effect::shadow }, { 0, Effect::shadow }, { 1.5, Effect::shadow },
        { true, Effect::shadow }, { "Glow", Effect::glow }, { juce::var(), Effect::glow }, { "Blur", Effect::glow },
        { "No Effect", Effect::none }, { "0", Effect::none }
    };

    ComponentTestPanel test (panelWithComponent ("Cutoff", {}));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    const auto effectOf = [&slider]
    {
        const auto* effect = slider.getComponentEffect();
        // A shadow is known by its class; any other effect counts as the glow.
        return effect == nullptr ? Effect::none : dynamic_cast<const juce::DropShadowEffect*> (effect) != nullptr ? Effect::shadow : Effect::glow;
    };

    // One slider takes all the values, since a value that changes nothing can be judged only by
    // the effect already there.
    for (const auto& [value, expected] : steps)
    {
        slider.setProperty (Ids::componentEffect, value, false);
        EXPECT_EQ (effectOf(), expected) << value.toString();
    }

    // Restored from a tree, a number leaves the component without one.
    ComponentTestPanel restored (panelWithComponent ("Cutoff", { { Ids::componentEffect, 0 }, { Ids::componentEffectRadius, 4 } }));
    EXPECT_EQ (restored.component<ZarvoSlider> ("Cutoff").getComponentEffect(), nullptr);
}

namespace
{
// What the base's properties show of a component: its place, visibility, effect, the label's
// colour, and the cursor and enabled state of the component and each of its parts.
juce::String describeBaseState (ZarvoComponent& component)
{
    // Finds the cursor's number by comparing it with each standard type in turn, so a component
    // with cursor 3 is described as "cursor 3". A cursor that matches none of them is "custom".
    const auto cursorOf = [] (juce::Component& c)
    {
        for (int type = 0; type < juce::MouseCursor::NumStandardCursorTypes; ++type)
            if (c.getMouseCursor() == (juce::MouseCursor::StandardCursorType) type)
                return juce::String (type);

        return juce::String ("custom");
    };

    juce::StringArray parts;
    // Each part gets its own line, so a failed comparison shows where two components differ.
    parts.add (component.getBounds().toString() + (component.isVisible() ? " shown " : " hidden ") + juce::String (component.getAlpha())
               + (component.getComponentEffect() != nullptr ? " effect" : " no effect") + " cursor " + cursorOf (component));
    parts.add ("label " + component.getNameLabel().findColour (juce::Label::textColourId).toString());

    // Covers the direct children only, not the controls inside them. The class names depend on the
    // compiler, so these texts are fit for comparison within one run but not for storing.
    for (auto* child : component.getChildren())
        parts.add (juce::String (typeid (*child).name()) + (child->isEnabled() ? " enabled" : " disabled") + " cursor " + cursorOf (*child));

    return parts.joinIntoString ("\n");
}
} // namespace

TEST (ZarvoComponent, PropertiesLeftAtTheirDefaultsRestoreAsTheSameValuesSavedDo)
{
    // Each type restored from a tree that leaves the base's properties at their defaults, or
    // sets some of them, against the same type restored from the whole tree the first one ends
    // with, which holds every property.
    const std::vector<std::pair<juce::Identifier, juce::var>> saved[] = {
        {},
        { { Ids::componentMouseCursor, 3 }, { Ids::componentDisabled, true }, { Ids::componentLabelColour, "0xff204060" },
          { Ids::componentSnapSize, 10 }, { Ids::componentVisibility, false } }
    };

    PanelTreeBuilder firstBuilder;

    for (const auto* type : everyComponentType)
    {
        for (size_t c = 0; c < std::size (saved); ++c)
        {
            // The name joins the type and the case number, and the same name finds the partner in
            // the second panel.
            auto component = firstBuilder.addModulator (type->toString() + juce::String ((int) c), *type).getChildWithName (Ids::component);
            // A size of 60 by 50 already fits the grid of 10 in the second case, so restoring
            // alone does not show the snap.
            component.setProperty (Ids::componentRectangle, "3 4 60 50", nullptr);

            for (const auto& [property, value] : saved[c])
                component.setProperty (property, value, nullptr);
        }
    }

    ComponentTestPanel first (firstBuilder);
    PanelTreeBuilder secondBuilder;

    for (const auto* type : everyComponentType)
    {
        for (size_t c = 0; c < std::size (saved); ++c)
        {
            const auto name = type->toString() + juce::String ((int) c);
            auto whole = secondBuilder.addModulator (name, *type).getChildWithName (Ids::component);
            // Read from the live panel, so it holds the defaults the component filled in besides
            // the few values set above.
            const auto restored = componentTreeOf (first.modulator (name));

            // Copied by index, so properties new to the second tree are added in the order the
            // first one has them.
            for (int i = 0; i < restored.getNumProperties(); ++i)
                whole.setProperty (restored.getPropertyName (i), restored[restored.getPropertyName (i)], nullptr);
        }
    }

    ComponentTestPanel second (secondBuilder);

    for (const auto* type : everyComponentType)
    {
        for (size_t c = 0; c < std::size (saved); ++c)
        {
            const auto name = type->toString() + juce::String ((int) c);
            SCOPED_TRACE (name);
            auto& fromDefaults = *dynamic_cast<ZarvoComponent*> (first.modulator (name).getComponent());
            auto& fromWholeTree = *dynamic_cast<ZarvoComponent*> (second.modulator (name).getComponent());

            const auto state = describeBaseState (fromDefaults);
            // The case number also tells the two apart here: 0 has only defaults, 1 has the five
            // settings.
            EXPECT_EQ (state, describeBaseState (fromWholeTree));
            // Guards against an empty success: if both panels ignored the settings, their
            // descriptions would still be equal. The cursor and the disabled state have to show in
            // the second case and in that one only.
            EXPECT_EQ (state.contains ("cursor 3"), c == 1);
            EXPECT_EQ (state.contains ("disabled"), c == 1);

            // The snap shows at the next change of size.
            for (auto* component : { &fromDefaults, &fromWholeTree })
                component->setSize (25, 42);

            EXPECT_EQ (fromDefaults.getBounds(), fromWholeTree.getBounds());
            // Without a grid 25 by 42 stays as it is; with the grid of 10 it becomes 30 by 40. The
            // corner is kept in both cases.
            EXPECT_EQ (fromDefaults.getBounds(), c == 0 ? juce::Rectangle<int> (3, 4, 25, 42) : juce::Rectangle<int> (3, 4, 30, 40));
        }
    }
}
