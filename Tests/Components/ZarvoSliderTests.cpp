/*
 * Checks the slider widgets from the outside: window input must reach the modulator and send MIDI,
 * incoming MIDI and saved trees must move the slider, and the drawing must agree with the
 * properties. sliderPanel builds a tree, ComponentTestPanel opens it, and the tests look at the
 * inner juce::Slider and at snapshots of the component. Properties placed in the tree before
 * opening exercise the restore, while setProperty on the open component exercises a later change,
 * and some tests demand the same result from both. Values travel through the message loop, so
 * waitForValue comes before a check of the bytes sent for them.
 */
#include "Components/Widgets/ZarvoFixedSlider.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"
#include "Support/LuaSnippets.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using namespace ZarvoTest;

namespace
{
using Bytes = ComponentTestPanel::Bytes;

/** A panel with the CC 74 slider "Cutoff" (saved value 0) and the given slider properties. */
PanelTreeBuilder sliderPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    // ccModulator adds the modulator with its component, so it runs before the lookup below.
    PanelTreeBuilder builder;
    builder.ccModulator ("Cutoff", 74, 0);
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 100 100", nullptr);

    // Set after the rectangle, so a caller can replace that too. The order of the list is kept in
    // the tree, which the tests about the order of saved rows rely on.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

/** The point inside the slider's own control, in the component's coordinates. */
juce::Point<int> insideControl (ZarvoSlider& slider, float fractionX, float fractionY)
{
    // Fractions may lie outside 0 to 1 to reach a point beyond the control. In an inner slider 100
    // pixels wide at x = 0, 1.5 gives x = 150, which a drag uses to end past the right edge.
    const auto area = slider.getOwnedSlider().getBounds().toFloat();
    return { juce::roundToInt (area.getX() + area.getWidth() * fractionX), juce::roundToInt (area.getY() + area.getHeight() * fractionY) };
}

/** The inner slider's value text box, or null. */
juce::Label* textBoxOf (ZarvoSlider& slider)
{
    // The text box is the only label looked for among the inner slider's direct children. A slider
    // with no text box has none, which gives null.
    for (auto* child : slider.getOwnedSlider().getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

/** The inner slider's increment or decrement button, or null. */
juce::Button* buttonOf (ZarvoSlider& slider, const juce::String& text)
{
    // The buttons are told apart by their text, "+" for the increment button, as both have the
    // same base type.
    for (auto* child : slider.getOwnedSlider().getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

/** The share of the text box's pixels, as the window draws them, near the colour. */
float shareOfTextBoxIn (ZarvoSlider& slider, juce::Colour colour)
{
    const auto* textBox = textBoxOf (slider);

    // A missing box counts as a share of 0, so a check for more than half fails with a message
    // instead of reading through null.
    if (textBox == nullptr)
        return 0.0f;

    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
    // The box's bounds are relative to the inner slider, while the snapshot shows the whole
    // component, so the inner position is added.
    const auto box = textBox->getBounds() + slider.getOwnedSlider().getPosition();
    int near = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            near += isNear (snapshot.getPixelAt (x, y), colour, 40) ? 1 : 0;

    // The lower limit of 1 avoids a division by zero for an empty box, which then has a share of
    // 0.
    return (float) near / (float) juce::jmax (1, box.getWidth() * box.getHeight());
}
} // namespace

TEST (ZarvoSlider, UserInputThroughTheWindowSendsTheModulatorsMidiOnce)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<juce::Identifier, juce::var>> properties;
        // Value brought in by MIDI before the input; 0 is the saved value and needs no message.
        int startValue;
        std::function<void (ZarvoSlider&)> input;
        int expectedValue;
    };

    // The drags run far past the control, so they end at the limit of 127. One wheel notch moves
    // the value by the wheel interval: from 20 it goes to 25 with an interval of 5, and to 19 or
    // 21 with the default of 1. The spring case drags upwards, but its final value is the spring
    // value 40, wherever the drag had got to.
    const Case cases[] = {
        { "a drag up the rotary control goes to the top of the range", {}, 0,
          [] (ZarvoSlider& s) { PeerInput::drag (s, insideControl (s, 0.5f, 0.5f), insideControl (s, 0.5f, 0.5f) - juce::Point<int> (0, 400)); },
          127 },
        { "a drag across a horizontal slider lands where it is released", { { Ids::uiSliderStyle, "LinearHorizontal" }, { Ids::uiSliderValuePosition, 0 } }, 0,
          [] (ZarvoSlider& s) { PeerInput::drag (s, insideControl (s, 0.1f, 0.5f), insideControl (s, 1.5f, 0.5f)); },
          127 },
        { "one wheel notch up is one wheel step", { { Ids::uiSliderMouseWheelInterval, 5 } }, 20,
          [] (ZarvoSlider& s) { PeerInput::wheel (s, insideControl (s, 0.5f, 0.5f), 0.0f, 0.125f); },
          25 },
        { "a wheel notch down lowers the value", {}, 20,
          [] (ZarvoSlider& s) { PeerInput::wheel (s, insideControl (s, 0.5f, 0.5f), 0.0f, -0.125f); },
          19 },
        { "a sideways wheel turn raises the value", {}, 20,
          [] (ZarvoSlider& s) { PeerInput::wheel (s, insideControl (s, 0.5f, 0.5f), 0.125f, 0.0f); },
          21 },
        { "a double click returns to the double-click value", { { Ids::uiSliderDoubleClickValue, 10 } }, 64,
          [] (ZarvoSlider& s) { PeerInput::click (s, insideControl (s, 0.5f, 0.5f)); PeerInput::click (s, insideControl (s, 0.5f, 0.5f)); },
          10 },
        { "a click with Alt returns to the double-click value", { { Ids::uiSliderDoubleClickValue, 33 } }, 64,
          [] (ZarvoSlider& s) { PeerInput::click (s, insideControl (s, 0.5f, 0.5f), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)); },
          33 },
        { "releasing a spring slider sends the spring value", { { Ids::uiSliderSpringMode, true }, { Ids::uiSliderSpringValue, 40 } }, 0,
          [] (ZarvoSlider& s) { PeerInput::drag (s, insideControl (s, 0.5f, 0.5f), insideControl (s, 0.5f, 0.2f)); },
          40 },
        { "a click on the increment button the restore made raises the value one step",
          { { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiSliderValuePosition, 1 } }, 20,
          [] (ZarvoSlider& s)
          {
              auto* increment = buttonOf (s, "+");
              // An ASSERT inside a lambda leaves just the lambda, not the test. The wait for the
              // expected value after the input then stops the case.
              ASSERT_NE (increment, nullptr);
              PeerInput::click (s, increment->getBounds().getCentre() + s.getOwnedSlider().getPosition());
          },
          21 },
        { "a value typed into the text box the restore made, showing the restored value", {}, 0,
          [] (ZarvoSlider& s)
          {
              auto* box = textBoxOf (s);
              ASSERT_NE (box, nullptr);
              EXPECT_EQ (box->getText(), juce::String ("0"));
              // The click opens the text editor, and the line break at the end of the typed text
              // acts as Return and commits the 77.
              PeerInput::click (s, box->getBounds().getCentre() + s.getOwnedSlider().getPosition());
              PeerInput::type (s, "77\n");
          },
          77 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new panel for each case, so that no value or sent message is carried over from the
        // case before.
        ComponentTestPanel test (sliderPanel (c.properties));
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        DesktopWindow window (slider);

        // Going through the MIDI input sets the modulator and the slider together, so the user's
        // input starts from a settled value. Waiting for it keeps the start value from arriving
        // after the input.
        if (c.startValue != 0)
        {
            test.write (ccBytes (1, 74, c.startValue));
            ASSERT_TRUE (test.waitForValue ("Cutoff", c.startValue));
        }

        // Taken after the start value has arrived, so the messages beyond this count belong to the
        // input.
        const auto sentBefore = test.getSent().size();
        c.input (slider);
        // A drag can pass through many values; the wait ends when the modulator holds the last
        // one.
        ASSERT_TRUE (test.waitForValue ("Cutoff", c.expectedValue));

        const auto sent = test.getSent();
        // Guards back() against an empty list, and the loop below against a case in which nothing
        // was sent.
        ASSERT_GT (sent.size(), sentBefore);
        EXPECT_EQ (sent.back(), ccBytes (1, 74, c.expectedValue));
        EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), c.expectedValue);
        EXPECT_EQ (slider.getComponentMidiValue(), c.expectedValue);

        // Every message sent carries a different value: the slider never sends its value twice.
        for (size_t i = sentBefore + 1; i < sent.size(); ++i)
            EXPECT_NE (sent[i], sent[i - 1]);
    }
}

TEST (ZarvoSlider, IncomingControllerMovesTheThumbAndSendsNothing)
{
    ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderStyle, "LinearHorizontal" }, { Ids::uiSliderValuePosition, 0 } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    DesktopWindow window (slider);
    const auto thumbColour = juce::Colour (0xffff0000);
    // getPositionOfValue answers in the inner slider's coordinates along its track, so the inner x
    // is added. The y is the middle of the bounds, which are already in the component's
    // coordinates.
    const auto thumbAt = [&slider] (double value)
    {
        const auto& inner = slider.getOwnedSlider();
        return juce::Point<int> (inner.getX() + juce::roundToInt (inner.getPositionOfValue (value)), inner.getBounds().getCentreY());
    };

    // Both places are checked before and after the message. The thumb's colour must be at 0 and
    // not at 100 first, then the other way round, which a track merely painted in that colour
    // could not satisfy.
    const auto before = slider.createComponentSnapshot (slider.getLocalBounds());
    EXPECT_TRUE (isNear (before.getPixelAt (thumbAt (0).x, thumbAt (0).y), thumbColour));
    EXPECT_FALSE (isNear (before.getPixelAt (thumbAt (100).x, thumbAt (100).y), thumbColour));

    test.write (ccBytes (1, 74, 100));
    ASSERT_TRUE (test.waitForValue ("Cutoff", 100));

    EXPECT_EQ (slider.getComponentValue(), 100.0);
    const auto after = slider.createComponentSnapshot (slider.getLocalBounds());
    EXPECT_TRUE (isNear (after.getPixelAt (thumbAt (100).x, thumbAt (100).y), thumbColour));
    EXPECT_FALSE (isNear (after.getPixelAt (thumbAt (0).x, thumbAt (0).y), thumbColour));
    // A value that came in by MIDI must not go out again, or two connected devices could keep
    // answering each other.
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoSlider, EditModeSuspendsValueChanges)
{
    ComponentTestPanel test (sliderPanel());
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    DesktopWindow window (slider);
    // Set before the drag, so the whole gesture happens in edit mode.
    test.panel->getEditorTree (true).setProperty (Ids::uiPanelEditMode, true, nullptr);
    const auto valueBefore = test.modulator ("Cutoff").getModulatorValue();

    PeerInput::drag (slider, insideControl (slider, 0.5f, 0.5f), insideControl (slider, 0.5f, 0.5f) - juce::Point<int> (0, 400));

    // The control itself still follows the mouse. What edit mode stops is the step from the slider
    // to the modulator, and with it the MIDI, so all three checks are needed together.
    EXPECT_GT (slider.getComponentValue(), 0.0);
    EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), valueBefore);
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoSlider, PopupBubbleShowsWhileDraggingAndMakesTheEditor)
{
    ComponentTestPanel test (sliderPanel());
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    // Set on the open slider, so this also covers switching the bubble on after the restore.
    slider.setProperty (Ids::uiSliderPopupBubble, true, false);

    DesktopWindow window (slider);
    // Counted once the slider's own window is open, so the bubble is the single addition expected
    // later.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const auto centre = insideControl (slider, 0.5f, 0.5f);
    PeerInput::press (slider, centre);
    // The press alone is followed by a real movement of 30 pixels, because the bubble belongs to a
    // drag. The button stays down until after the count.
    PeerInput::dragTo (slider, centre - juce::Point<int> (0, 30));
    runMessageLoopFor (50);

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1);
    // Ends the gesture while the window still exists, so no drag is left open for the tests that
    // follow.
    PeerInput::release (slider, centre - juce::Point<int> (0, 30));
}

TEST (ZarvoSlider, RangeIsWrittenBackToTheModulator)
{
    struct Case
    {
        juce::var min, max, interval;
        // The range the inner slider must end with. The minimum and maximum are also expected in
        // the modulator's properties.
        double expectedMin, expectedMax, expectedInterval;
    };

    // An interval of 0 becomes the distance between the limits plus 1: 0 to 127 gives 128, and 100
    // to 50 gives 51. A maximum not above the minimum becomes the minimum plus 0.66 of the
    // interval: 10, 10, 1 ends at 10.66, and 100, 50, 0 ends at 100 + 51 * 0.66 = 133.66. With -2
    // the size 2 is used, which gives 101.32.
    const Case cases[] = {
        { 10, 10, 1, 10.0, 10.66, 1.0 },
        { 100, 50, 0, 100.0, 100.0 + 51.0 * 0.66, 51.0 },
        { 0, 127, 0, 0.0, 127.0, 128.0 },
        // A negative step has the size of its positive twin, so the range still ends above its start.
        { 100, 50, -2, 100.0, 100.0 + 2.0 * 0.66, 2.0 },
        { 5, 5, -1, 5.0, 5.66, 1.0 },
    };

    for (const auto& c : cases)
    {
        // The cases have no names, so a failure is labelled with its three inputs.
        SCOPED_TRACE (juce::String (c.min.toString() + " " + c.max.toString() + " " + c.interval.toString()).toStdString());
        ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderMin, c.min }, { Ids::uiSliderMax, c.max }, { Ids::uiSliderInterval, c.interval } }));
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        auto& inner = slider.getOwnedSlider();

        EXPECT_DOUBLE_EQ (inner.getMinimum(), c.expectedMin);
        EXPECT_DOUBLE_EQ (inner.getMaximum(), c.expectedMax);
        EXPECT_DOUBLE_EQ (inner.getInterval(), c.expectedInterval);
        // The modulator must get the corrected maximum, 10.66 in the first case, and not the 10
        // that was saved; otherwise it and the slider would work with different ranges.
        EXPECT_DOUBLE_EQ ((double) test.modulator ("Cutoff").getProperty (Ids::modulatorMax), c.expectedMax);
        EXPECT_DOUBLE_EQ ((double) test.modulator ("Cutoff").getProperty (Ids::modulatorMin), c.expectedMin);
    }
}

TEST (ZarvoSlider, RestoredRangeTakesWhicheverRowsAreSavedInAnyOrderAndEveryLaterChange)
{
    // The rows come back in the order the saved tree gives them, the spring rows and the saved
    // value among them; whichever the tree holds, the open ends with their range, the saved value
    // kept in it, its text shown, and the range handed to the modulator.
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<juce::Identifier, juce::var>> saved;
        // The value saved in the modulator, which may lie outside the range or between two steps.
        // expectedValue is what the inner slider makes of it.
        int value;
        double expectedMin, expectedMax, expectedInterval, expectedValue;
    };

    // Spring values of 200 and -5 lie outside the default 0 to 127, so a restore that limits too
    // early would lose the saved value. With a step of 5 from 10, 33 is 4.6 steps up and snaps to
    // the fifth, 10 + 5 * 5 = 35. 100 is cut to the maximum 30. A step of 0 becomes 128, so 20 is
    // nearest to step 0 and the slider shows 0.
    const Case cases[] = {
        { "only the maximum, after the spring rows", { { Ids::uiSliderSpringMode, true }, { Ids::uiSliderSpringValue, 200 }, { Ids::uiSliderMax, 255 } },
          200, 0.0, 255.0, 1.0, 200.0 },
        { "the minimum after a spring value below the default range", { { Ids::uiSliderSpringValue, -5 }, { Ids::uiSliderMin, -10 } },
          -3, -10.0, 127.0, 1.0, -3.0 },
        { "every row, the step snapping the value", { { Ids::uiSliderInterval, 5 }, { Ids::uiSliderMax, 50 }, { Ids::uiSliderSpringValue, 12 }, { Ids::uiSliderMin, 10 } },
          33, 10.0, 50.0, 5.0, 35.0 },
        { "a value above the range", { { Ids::uiSliderMin, 20 }, { Ids::uiSliderMax, 30 } },
          100, 20.0, 30.0, 1.0, 30.0 },
        { "a step of 0", { { Ids::uiSliderInterval, 0 }, { Ids::uiSliderSpringMode, true } },
          20, 0.0, 127.0, 128.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto builder = sliderPanel (c.saved);
        // Replaces the 0 that sliderPanel saved. It has to be in the tree before the panel opens,
        // since the restore is what is being tested.
        builder.tree.getChildWithName (Ids::modulator).setProperty (Ids::modulatorValue, c.value, nullptr);
        ComponentTestPanel test (builder);
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        auto& inner = slider.getOwnedSlider();
        auto& modulator = test.modulator ("Cutoff");

        EXPECT_DOUBLE_EQ (inner.getMinimum(), c.expectedMin);
        EXPECT_DOUBLE_EQ (inner.getMaximum(), c.expectedMax);
        EXPECT_DOUBLE_EQ (inner.getInterval(), c.expectedInterval);
        EXPECT_DOUBLE_EQ (inner.getValue(), c.expectedValue);
        // Stops here for a slider without a text box, before its text is read.
        ASSERT_NE (textBoxOf (slider), nullptr);
        EXPECT_EQ (textBoxOf (slider)->getText(), juce::String ((int) c.expectedValue));
        EXPECT_DOUBLE_EQ ((double) modulator.getProperty (Ids::modulatorMin), c.expectedMin);
        EXPECT_DOUBLE_EQ ((double) modulator.getProperty (Ids::modulatorMax), c.expectedMax);
        // The restore must not write the slider's fitted value back. In the case above the range
        // the slider shows 30, but the modulator still holds the saved 100.
        EXPECT_EQ (modulator.getModulatorValue(), c.value);

        // Each row changed later sets the range again.
        slider.setProperty (Ids::uiSliderMin, -50, false);
        EXPECT_DOUBLE_EQ (inner.getMinimum(), -50.0);
        slider.setProperty (Ids::uiSliderMax, 500, false);
        EXPECT_DOUBLE_EQ (inner.getMaximum(), 500.0);
        slider.setProperty (Ids::uiSliderInterval, 2, false);
        EXPECT_DOUBLE_EQ (inner.getInterval(), 2.0);
        // Read after the interval change, so this also shows that the later change of step left
        // both limits in the modulator as they were set.
        EXPECT_DOUBLE_EQ ((double) modulator.getProperty (Ids::modulatorMin), -50.0);
        EXPECT_DOUBLE_EQ ((double) modulator.getProperty (Ids::modulatorMax), 500.0);
    }
}

TEST (ZarvoSlider, FractionalValuesReachTheModulatorTruncated)
{
    // The step of 0.1 lets the slider hold 64.9, and the minimum of -10 lets it hold -0.5. With
    // the defaults both would be changed before reaching the conversion under test.
    ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderInterval, 0.1 }, { Ids::uiSliderMin, -10 } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");

    // The fraction is cut towards zero, not rounded: 64.9 becomes 64, and -0.5 becomes 0, not -1.
    const std::pair<double, int> cases[] = { { 64.9, 64 }, { -0.5, 0 }, { 12.0, 12 } };

    for (const auto& [value, expected] : cases)
    {
        // The slider keeps the fraction until the modulator's value comes back to it.
        slider.getOwnedSlider().setValue (value, juce::sendNotificationSync);
        // Checked before the message loop runs, while the slider still has its fraction. The
        // synchronous notification has already given the modulator the whole number by now.
        EXPECT_NEAR (slider.getComponentValue(), value, 1.0e-9);
        EXPECT_EQ (slider.getComponentMidiValue(), expected);
        EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), expected);

        // Running the message loop lets the modulator's whole number return to the slider, so
        // after this wait the slider that was at 64.9 reads exactly 64.
        ASSERT_TRUE (test.waitForValue ("Cutoff", expected));
        EXPECT_EQ (test.getSent().back(), ccBytes (1, 74, expected));
        EXPECT_EQ (slider.getComponentValue(), (double) expected);
    }
}

TEST (ZarvoSlider, SpringValueMovesTheSliderSilently)
{
    ComponentTestPanel test (sliderPanel());
    auto& slider = test.component<ZarvoSlider> ("Cutoff");

    const auto valueBefore = test.modulator ("Cutoff").getModulatorValue();
    // Changing the spring value shows the new rest position at once, but it is an edit of a
    // property and not a played value, so the modulator keeps its own.
    slider.setProperty (Ids::uiSliderSpringValue, 30, false);

    EXPECT_EQ (slider.getComponentValue(), 30.0);
    EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), valueBefore);
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoSlider, EachStyleFamilyDrawsItsThumbWhereTheValueIs)
{
    const auto red = juce::Colour (0xffff0000);
    const auto blue = juce::Colour (0xff0000ff);

    struct Case
    {
        const char* style;
        // The colour expected at the marker when the value is at the maximum: the thumb or bar for
        // the linear styles, the filled arc for the dials.
        juce::Colour marker;
        // Where the value shows at the top of the range (and not at its bottom), in the inner slider.
        std::function<juce::Point<int> (juce::Slider&)> markerAtMaximum;
    };

    // Linear styles with a thumb are checked where the slider itself places 127. The bar is
    // checked 6 pixels inside its right edge, which it covers only when nearly full.
    const Case cases[] = {
        { "LinearHorizontal", red, [] (juce::Slider& s) { return juce::Point<int> (juce::roundToInt (s.getPositionOfValue (127)), s.getHeight() / 2); } },
        { "LinearVertical", red, [] (juce::Slider& s) { return juce::Point<int> (s.getWidth() / 2, juce::roundToInt (s.getPositionOfValue (127))); } },
        { "LinearBar", red, [] (juce::Slider& s) { return juce::Point<int> (s.getWidth() - 6, s.getHeight() / 2); } },
        { "Rotary", blue, [] (juce::Slider& s)
          {
              // The point lies right of the centre at 85 percent of the radius, within the dial's
              // ring. In a slider of 100 by 100 the radius is 50 - 2 = 48 and the offset 48 * 85 /
              // 100 = 40 in whole numbers, so the pixel is at 90, 50.
              const auto radius = juce::jmin (s.getWidth(), s.getHeight()) / 2 - 2;
              return juce::Point<int> (s.getWidth() / 2 + radius * 85 / 100, s.getHeight() / 2);
          } },
        { "RotaryVerticalDrag", blue, [] (juce::Slider& s)
          {
              const auto radius = juce::jmin (s.getWidth(), s.getHeight()) / 2 - 2;
              return juce::Point<int> (s.getWidth() / 2 + radius * 85 / 100, s.getHeight() / 2);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // With no text box and no label the control has the area to itself. The green outline
        // keeps the unfilled part of the ring apart from the blue that is looked for.
        ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderStyle, c.style }, { Ids::uiSliderValuePosition, 0 },
                                                { Ids::componentLabelVisible, false }, { Ids::uiSliderRotaryOutlineColour, "0xff00ff00" } }));
        auto& slider = test.component<ZarvoSlider> ("Cutoff");
        auto& inner = slider.getOwnedSlider();
        // Computed once from the fixed value 127, so both snapshots are read at the same pixel
        // whatever the slider shows at the time.
        const auto marker = c.markerAtMaximum (inner) + inner.getPosition();

        // The bar's shine lightens its colour a little.
        slider.setComponentValue (0, false);
        // The minimum is checked first: without it, a pixel that has the marker's colour at every
        // value would pass the check at the maximum.
        EXPECT_FALSE (isNear (slider.createComponentSnapshot (slider.getLocalBounds()).getPixelAt (marker.x, marker.y), c.marker, 80));

        slider.setComponentValue (127, false);
        EXPECT_TRUE (isNear (slider.createComponentSnapshot (slider.getLocalBounds()).getPixelAt (marker.x, marker.y), c.marker, 80));
    }

    // The increment and decrement buttons take their colour from the slider's properties.
    ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiSliderIncDecButtonColour, "0xff00ff00" } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
    // The buttons' exact places do not matter here, so green pixels are counted over the whole
    // component. More than 100 rules out a few stray edge pixels.
    int green = 0;

    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            green += isNear (snapshot.getPixelAt (x, y), juce::Colour (0xff00ff00), 80) ? 1 : 0;

    EXPECT_GT (green, 100);
}

TEST (ZarvoSlider, ARestoredSliderShowsItsTextBoxAsItsSavedPropertiesSay)
{
    // The text box is made once at the end of the restore: it must show every text box property
    // and the saved value, wherever the restore set them.
    PanelTreeBuilder builder;
    // The saved 42 differs from the default of 0, so the text box cannot show it by chance.
    builder.ccModulator ("Cutoff", 74, 42);
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 100 100", nullptr)
        .setProperty (Ids::componentLabelVisible, false, nullptr)
        .setProperty (Ids::uiSliderValuePosition, (int) juce::Slider::TextBoxAbove, nullptr)
        .setProperty (Ids::uiSliderValueHeight, 20, nullptr)
        .setProperty (Ids::uiSliderValueBgColour, "0xff00ff00", nullptr)
        .setProperty (Ids::uiSliderValueTextColour, "0xffff0000", nullptr);

    ComponentTestPanel test (builder);
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    auto& inner = slider.getOwnedSlider();
    juce::Label* textBox = nullptr;

    // Taken from the inner slider's children, because the box is made by juce::Slider and is not a
    // member that can be asked for.
    for (auto* child : inner.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;

    ASSERT_NE (textBox, nullptr);
    EXPECT_EQ (textBox->getText(), juce::String ("42"));
    EXPECT_EQ (textBox->getY(), 0) << "above the dial";
    EXPECT_EQ (textBox->getHeight(), 20);

    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
    // Moves the box from the inner slider's coordinates to those of the snapshot.
    const auto box = textBox->getBounds() + inner.getPosition();
    int green = 0, red = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
    {
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto pixel = snapshot.getPixelAt (x, y);
            // Strict limits on both channels count just the clear colours. The blended pixels at
            // the edges of the digits fall into neither group.
            green += pixel.getGreen() > 200 && pixel.getRed() < 80 ? 1 : 0;
            red += pixel.getRed() > 200 && pixel.getGreen() < 80 ? 1 : 0;
        }
    }

    // The digits cover part of the box, so the background is required on more than half of it and
    // the text on a few pixels.
    EXPECT_GT (green, box.getWidth() * box.getHeight() / 2) << "the saved background";
    EXPECT_GT (red, 10) << "the value drawn in the saved text colour";
}

TEST (ZarvoSlider, RestoredSliderOfEveryKindAndStyleHasItsPartsWhereALaterLayoutPutsThem)
{
    // The restore makes the text box and the buttons once, after the slider has its place: each
    // kind of slider widget in each family of styles shows them as a later layout places them.
    const juce::Identifier* types[] = { &Ids::uiSlider, &Ids::uiFixedSlider, &Ids::uiImageSlider, &Ids::uiFixedImageSlider };
    const char* styles[] = { "IncDecButtons", "LinearBar", "LinearVertical", "RotaryVerticalDrag" };
    // No text box, one at the left and one above, as juce::Slider numbers its positions.
    const int textBoxPositions[] = { 0, 1, 3 };
    // Makes each widget's name from its settings. The same function names them when they are built
    // and finds them again below, so the two cannot drift apart.
    const auto nameOf = [] (const juce::Identifier& type, const char* style, int position)
    {
        return type.toString() + "-" + style + "-" + juce::String (position);
    };

    PanelTreeBuilder builder;

    // Four types, four styles and three positions make 48 widgets, restored together in one panel.
    for (const auto* type : types)
        for (const auto* style : styles)
            for (const auto position : textBoxPositions)
                builder.widget (nameOf (*type, style, position), *type, { 3, 4, 90, 70 },
                                { { Ids::uiSliderStyle, style }, { Ids::uiSliderValuePosition, position },
                                  { Ids::componentLabelVisible, true }, { Ids::componentLabelHeight, 12 } });

    ComponentTestPanel test (builder);

    // The inner slider's place and each of its parts: kind, place and visibility.
    const auto partsOf = [] (juce::Slider& inner)
    {
        // Describes the slider as text, with its own bounds first and then one entry for each
        // child. Comparing two such lists finds a moved, hidden, missing or reordered part, and a
        // failure prints both.
        juce::StringArray parts { inner.getBounds().toString() };

        for (auto* child : inner.getChildren())
            parts.add (juce::String (dynamic_cast<juce::Label*> (child) != nullptr ? "box " : "button ")
                       + child->getBounds().toString() + (child->isVisible() ? " shown" : " hidden"));

        return parts;
    };

    for (const auto* type : types)
    {
        for (const auto* style : styles)
        {
            for (const auto position : textBoxPositions)
            {
                const auto name = nameOf (*type, style, position);
                SCOPED_TRACE (name);
                // The four types do not share one widget class here, so the component is handled
                // through its base and the inner slider is found among its children.
                auto& component = *dynamic_cast<ZarvoComponent*> (test.modulator (name).getComponent());
                juce::Slider* inner = nullptr;

                for (auto* child : component.getChildren())
                    if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && inner == nullptr)
                        inner = slider;

                ASSERT_NE (inner, nullptr);
                const auto restored = partsOf (*inner);
                const auto isIncDec = juce::String (style) == "IncDecButtons";

                // The label takes the top 12 of the 70 pixels, which leaves 58 for the slider,
                // starting at y = 12.
                EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (0, 12, 90, 58));
                // One child for a text box unless the position is 0, and two more for the
                // increment and decrement buttons. Buttons with a box give 3; a dial without a box
                // gives 0.
                EXPECT_EQ (inner->getNumChildComponents(), (position != 0 ? 1 : 0) + (isIncDec ? 2 : 0)) << restored.joinIntoString (", ");

                for (auto* part : inner->getChildren())
                {
                    // A part could exist without ever having been laid out, so each must be
                    // visible and have an area.
                    EXPECT_TRUE (part->isVisible());
                    EXPECT_FALSE (part->getBounds().isEmpty()) << part->getBounds().toString();
                }

                // The detour through another size makes the slider lay out its parts again;
                // setting the rectangle it already has might change nothing. Back at the first
                // size, the parts must be just where the restore put them.
                component.setProperty (Ids::componentRectangle, "50 60 70 80", false);
                component.setProperty (Ids::componentRectangle, "3 4 90 70", false);
                EXPECT_EQ (partsOf (*inner), restored);
            }
        }
    }
}

TEST (ZarvoSlider, SlidersSharingTheirDrawingEachDrawAndMakeTheirOwnTreesParts)
{
    // The plain sliders share one look-and-feel, which reads the tree of the slider it draws.
    PanelTreeBuilder builder;
    // Two pairs of sliders that differ in one drawn property each: the thumb's width, and the
    // colour of the buttons. If the shared drawing kept the settings of one slider, its twin would
    // show them too.
    builder.widget ("Wide", Ids::uiSlider, { 0, 0, 120, 60 },
                    { { Ids::uiSliderStyle, "LinearHorizontal" }, { Ids::uiSliderValuePosition, 0 }, { Ids::uiSliderThumbWidth, 20 } });
    builder.widget ("Narrow", Ids::uiSlider, { 0, 100, 120, 60 },
                    { { Ids::uiSliderStyle, "LinearHorizontal" }, { Ids::uiSliderValuePosition, 0 } });
    builder.widget ("Green", Ids::uiSlider, { 200, 0, 100, 100 },
                    { { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiSliderIncDecButtonColour, "0xff00ff00" },
                      { Ids::uiSliderValueFont, "<Sans-Serif>;22;0;0;0;0;1;3" } });
    builder.widget ("Blue", Ids::uiSlider, { 200, 100, 100, 100 },
                    { { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiSliderIncDecButtonColour, "0xff0000ff" } });
    ComponentTestPanel test (builder);

    auto& wide = test.component<ZarvoSlider> ("Wide");
    auto& narrow = test.component<ZarvoSlider> ("Narrow");
    auto& green = test.component<ZarvoSlider> ("Green");
    auto& blue = test.component<ZarvoSlider> ("Blue");
    // Comparing addresses shows that the object really is shared. Otherwise the checks below would
    // say nothing about sharing.
    EXPECT_EQ (&wide.getOwnedSlider().getLookAndFeel(), &blue.getOwnedSlider().getLookAndFeel());

    const auto thumbColour = juce::Colour (0xffff0000);
    const auto redBesideTheThumb = [&thumbColour] (ZarvoSlider& slider)
    {
        // 64 brings the thumb near the middle, with room on both sides to look beside it.
        slider.setComponentValue (64, false);
        const auto& inner = slider.getOwnedSlider();
        const auto centre = juce::Point<int> (inner.getX() + juce::roundToInt (inner.getPositionOfValue (64)), inner.getBounds().getCentreY());
        const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
        // 14 pixels from the centre is inside a thumb reaching 20 pixels to each side and outside
        // the default one.
        return isNear (snapshot.getPixelAt (centre.x + 14, centre.y), thumbColour, 80);
    };

    EXPECT_TRUE (redBesideTheThumb (wide)) << "a thumb 20 pixels wide to each side";
    EXPECT_FALSE (redBesideTheThumb (narrow)) << "the default thumb, as wide as the track";

    // Counts over the whole component, so the result does not depend on where the buttons are
    // placed.
    const auto countOf = [] (ZarvoSlider& slider, juce::Colour colour)
    {
        const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
        int count = 0;

        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                count += isNear (snapshot.getPixelAt (x, y), colour, 80) ? 1 : 0;

        return count;
    };

    const auto greenColour = juce::Colour (0xff00ff00);
    const auto blueColour = juce::Colour (0xff0000ff);
    EXPECT_GT (countOf (green, greenColour), 100);
    // The blue slider must be nearly free of green, which shows that the green slider's colour did
    // not spread. A few pixels are allowed for edges that happen to come close.
    EXPECT_LT (countOf (blue, greenColour), 10);
    EXPECT_GT (countOf (blue, blueColour), 100);

    const auto textBoxOf = [] (ZarvoSlider& slider) -> juce::Label*
    {
        for (auto* child : slider.getOwnedSlider().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    };

    ASSERT_NE (textBoxOf (green), nullptr);
    ASSERT_NE (textBoxOf (blue), nullptr);
    // 22 is the height in the green slider's saved font text. The blue slider saved no font and
    // keeps the default height of 12.
    EXPECT_FLOAT_EQ (textBoxOf (green)->getFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (textBoxOf (blue)->getFont().getHeight(), 12.0f);

    // A change of one slider's buttons makes that slider's buttons anew, in its new colour only.
    blue.setProperty (Ids::uiSliderIncDecButtonColour, "0xffff00ff", false);
    EXPECT_GT (countOf (blue, juce::Colour (0xffff00ff)), 100);
    // Counted again after the blue slider's change, because making buttons anew goes through the
    // shared object as well.
    EXPECT_GT (countOf (green, greenColour), 100);
}

TEST (ZarvoSlider, RowsSetTogetherTakeEverySavedRowAndEveryLaterChange)
{
    // The restore sets the velocity mode, the double-click return and the text box once each,
    // from whichever of their rows the saved tree holds; a later change of any row sets them again.
    ComponentTestPanel test (sliderPanel ({ { Ids::uiSliderVelocitySensitivity, 2.5 }, { Ids::uiSliderVelocityThreshold, 4 },
                                            { Ids::uiSliderVelocityOffset, 0.25 }, { Ids::uiSliderVelocityModeKeyTrigger, false },
                                            { Ids::uiSliderVelocityMode, true }, { Ids::uiSliderDoubleClickValue, 17 },
                                            { Ids::uiSliderValueWidth, 40 }, { Ids::uiSliderValueHeight, 16 } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    auto& inner = slider.getOwnedSlider();

    // The mode row comes after its settings in the saved tree, so these checks fail if switching
    // the mode on put the defaults back in place of the sensitivity, threshold or offset.
    EXPECT_TRUE (inner.getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (inner.getVelocitySensitivity(), 2.5);
    EXPECT_EQ (inner.getVelocityThreshold(), 4);
    EXPECT_DOUBLE_EQ (inner.getVelocityOffset(), 0.25);
    // The key trigger row decides whether a modifier key can swap the mode, so false must reach
    // the slider as not swappable.
    EXPECT_FALSE (inner.getVelocityModeIsSwappable());
    EXPECT_TRUE (inner.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (inner.getDoubleClickReturnValue(), 17.0);
    EXPECT_EQ (inner.getTextBoxWidth(), 40);
    EXPECT_EQ (inner.getTextBoxHeight(), 16);

    // One row from each group is changed. Each belongs to a juce::Slider setter taking several
    // values at once, so a change of one has to pass the others along from the tree.
    slider.setProperty (Ids::uiSliderVelocityOffset, 0.5, false);
    slider.setProperty (Ids::uiSliderDoubleClickValue, 99, false);
    slider.setProperty (Ids::uiSliderValueWidth, 50, false);

    EXPECT_DOUBLE_EQ (inner.getVelocityOffset(), 0.5);
    EXPECT_DOUBLE_EQ (inner.getDoubleClickReturnValue(), 99.0);
    EXPECT_EQ (inner.getTextBoxWidth(), 50);
}

TEST (ZarvoSlider, TextBoxColoursFollowTheTreeAndScriptsAlike)
{
    // The text box takes its colours from the inner slider, whoever set them there: the saved
    // tree, a script through the owned slider, or a later change of the tree.
    ComponentTestPanel test (sliderPanel ({ { Ids::componentLabelVisible, false }, { Ids::uiSliderValueHeight, 30 },
                                            { Ids::uiSliderValueBgColour, "0xff00ff00" } }));
    auto& slider = test.component<ZarvoSlider> ("Cutoff");
    // Keeps the slider on screen while the script and the properties change it, so the snapshots
    // show it as a window would.
    DesktopWindow window (slider);
    const juce::Colour green (0xff00ff00), blue (0xff0000ff), yellow (0xffffff00);
    // The digits cover part of the box, so more than half is enough to name its background.
    EXPECT_GT (shareOfTextBoxIn (slider, green), 0.5f) << "the saved background";

    // The script sets the colour on the inner slider alone and the tree still holds green. That
    // makes the next steps telling: they show which of the two sources the text box follows.
    ASSERT_EQ (runLuaSnippet (*test.panel, "panel:getComponent ('Cutoff'):getOwnedSlider():setColour (0x1001500, Colour (0xff0000ff)) return true"),
               "true");
    EXPECT_GT (shareOfTextBoxIn (slider, blue), 0.5f) << "the script's background";

    // A change of another colour of the tree makes the text box anew; the script's background stays.
    slider.setProperty (Ids::uiSliderValueTextColour, "0xffffffff", false);
    // If a change of the text colour applied the tree's whole set of colours again, the box would
    // turn green here.
    EXPECT_GT (shareOfTextBoxIn (slider, blue), 0.5f);
    EXPECT_EQ (textBoxOf (slider)->findColour (juce::Label::textColourId), juce::Colours::white);

    // Changing the background's own row is what replaces the script's colour, so the latest
    // setting wins, wherever it came from.
    slider.setProperty (Ids::uiSliderValueBgColour, "0xffffff00", false);
    EXPECT_GT (shareOfTextBoxIn (slider, yellow), 0.5f) << "the tree's later background";
}

TEST (ZarvoSlider, EveryWidgetsComponentsHoldTheirOwnDefaultsInTheSavedOrderAndKinds)
{
    // A saved panel writes a component's properties in their order, each with its kind of value:
    // after the base's defaults come the widget's, the rows of every slider widget, the bounds
    // and the type, for a new component and a restored one alike.
    struct Case
    {
        const juce::Identifier* type;
        // Name and kind of each property in tree order: s for a string, i for a whole number, d
        // for a double and b for a bool. The rectangle and the type come last.
        const char* propertiesAfterTheBase;
    };

    // The lists differ in order as well as in content: the plain slider has the value's position
    // before its height, the fixed slider the other way round. The comparison is of exact text, so
    // a new or moved default has to be entered here too.
    const Case cases[] = {
        { &Ids::uiSlider,
          "uiSliderStyle:s uiSliderMin:i uiSliderMax:i uiSliderInterval:i uiSliderDoubleClickEnabled:b "
          "uiSliderDoubleClickValue:i uiSliderValuePosition:i uiSliderValueHeight:i uiSliderValueWidth:i "
          "uiSliderTrackCornerSize:i uiSliderThumbCornerSize:i uiSliderThumbWidth:i uiSliderThumbHeight:i "
          "uiSliderThumbFlatOnLeft:b uiSliderThumbFlatOnRight:b uiSliderThumbFlatOnTop:b "
          "uiSliderThumbFlatOnBottom:b uiSliderValueTextColour:s uiSliderValueBgColour:s "
          "uiSliderRotaryOutlineColour:s uiSliderRotaryFillColour:s uiSliderThumbColour:s "
          "uiSliderValueHighlightColour:s uiSliderValueOutlineColour:s uiSliderTrackColour:s "
          "uiSliderIncDecButtonColour:s uiSliderIncDecTextColour:s uiSliderValueFont:s "
          "uiSliderValueTextJustification:s uiSliderVelocitySensitivity:d uiSliderVelocityThreshold:i "
          "uiSliderVelocityOffset:d uiSliderVelocityMode:b uiSliderVelocityModeKeyTrigger:b "
          "uiSliderSpringMode:b uiSliderSpringValue:i uiSliderMouseWheelInterval:i uiSliderPopupBubble:b "
          "componentRectangle:s uiType:s" },
        { &Ids::uiFixedSlider,
          "uiSliderStyle:s uiSliderMin:i uiSliderMax:i uiSliderInterval:i uiSliderDoubleClickEnabled:b "
          "uiSliderDoubleClickValue:i uiSliderValueHeight:i uiSliderValuePosition:i uiSliderValueWidth:i "
          "uiSliderValueTextColour:s uiSliderValueBgColour:s uiSliderRotaryOutlineColour:s "
          "uiSliderRotaryFillColour:s uiSliderThumbColour:s uiSliderValueHighlightColour:s "
          "uiSliderValueOutlineColour:s uiSliderTrackColour:s uiFixedSliderContent:s uiSliderValueFont:s "
          "uiSliderIncDecButtonColour:s uiSliderIncDecTextColour:s uiSliderValueTextJustification:s "
          "uiSliderVelocitySensitivity:d uiSliderVelocityThreshold:i uiSliderVelocityOffset:d "
          "uiSliderVelocityMode:b uiSliderVelocityModeKeyTrigger:b uiSliderSpringMode:b "
          "uiSliderSpringValue:i uiSliderMouseWheelInterval:i uiSliderPopupBubble:b componentRectangle:s "
          "uiType:s" },
        { &Ids::uiImageSlider,
          "uiSliderStyle:s uiImageSliderResource:s resourceImageWidth:i resourceImageHeight:i "
          "resourceImagePaintMode:i resourceImageOrientation:i uiSliderMin:i uiSliderMax:i "
          "uiSliderInterval:i uiSliderDoubleClickEnabled:b uiSliderDoubleClickValue:i "
          "uiSliderValuePosition:i uiSliderValueHeight:i uiSliderValueWidth:i uiSliderValueTextColour:s "
          "uiSliderValueBgColour:s uiSliderValueFont:s uiSliderValueTextJustification:s "
          "uiSliderValueHighlightColour:s uiSliderValueOutlineColour:s uiSliderVelocitySensitivity:d "
          "uiSliderVelocityThreshold:i uiSliderVelocityOffset:d uiSliderVelocityMode:b "
          "uiSliderVelocityModeKeyTrigger:b uiSliderSpringMode:b uiSliderSpringValue:i "
          "uiSliderMouseWheelInterval:i uiSliderPopupBubble:b componentRectangle:s uiType:s" },
        { &Ids::uiFixedImageSlider,
          "uiImageSliderResource:s resourceImageWidth:i resourceImageHeight:i resourceImagePaintMode:i "
          "resourceImageOrientation:i uiSliderStyle:s uiSliderMin:i uiSliderMax:i uiSliderInterval:i "
          "uiSliderDoubleClickEnabled:b uiSliderDoubleClickValue:i uiSliderValueHeight:i "
          "uiSliderValuePosition:i uiSliderValueWidth:i uiSliderValueTextColour:s uiSliderValueBgColour:s "
          "uiSliderRotaryOutlineColour:s uiSliderRotaryFillColour:s uiSliderThumbColour:s "
          "uiSliderValueHighlightColour:s uiSliderValueOutlineColour:s uiSliderTrackColour:s "
          "uiFixedSliderContent:s uiSliderValueFont:s uiSliderIncDecButtonColour:s "
          "uiSliderIncDecTextColour:s uiSliderValueTextJustification:s uiSliderVelocitySensitivity:d "
          "uiSliderVelocityThreshold:i uiSliderVelocityOffset:d uiSliderVelocityMode:b "
          "uiSliderVelocityModeKeyTrigger:b uiSliderSpringMode:b uiSliderSpringValue:i "
          "uiSliderMouseWheelInterval:i uiSliderPopupBubble:b componentRectangle:s uiType:s" },
    };

    // The base's defaults come first and are skipped by position, so this count must be changed
    // along with them. If it is off by one, every case fails at its first property.
    constexpr int numBaseDefaults = 30;
    const auto describe = [] (const juce::ValueTree& tree)
    {
        juce::StringArray properties;

        for (int i = numBaseDefaults; i < tree.getNumProperties(); ++i)
        {
            const auto& value = tree[tree.getPropertyName (i)];
            // A value of another kind shows as a question mark and so cannot match a list. The
            // kind matters because 0, 0.0 and false are different values in a juce::var.
            const auto kind = value.isString() ? "s" : value.isBool() ? "b" : value.isInt() ? "i" : value.isDouble() ? "d" : "?";
            properties.add (tree.getPropertyName (i).toString() + ":" + kind);
        }

        return properties.joinIntoString (" ");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type->toString());
        PanelTreeBuilder builder;
        builder.addModulator ("Restored", *c.type);
        ComponentTestPanel test (builder);

        // The restored modulator comes first and two new ones follow, so the same checks cover
        // both ways of getting a component.
        std::vector<ZarvoModulator*> modulators { &test.modulator ("Restored") };

        for (int i = 0; i < 2; ++i)
        {
            // A new modulator gets its component with the type set in the next line, after which
            // its tree can be read.
            modulators.push_back (test.panel->createNewModulator (*c.type));
            modulators.back()->setComponentType (*c.type, false);
        }

        for (auto* modulator : modulators)
        {
            const auto tree = modulator->getObjectTree().getChildWithName (Ids::component);
            EXPECT_EQ (describe (tree), c.propertiesAfterTheBase);
            // The expected text comes from the font manager itself, so the test does not repeat
            // its format.
            EXPECT_EQ (tree[Ids::uiSliderValueFont].toString(), test.manager->getFontManager().getStringFromFont (juce::Font (12.0f)))
                << "the font manager's text of the default font";
            EXPECT_EQ (tree[Ids::uiSliderValueFont], tree[Ids::componentLabelFont]);
        }

        // Each component has a tree of its own: a change of one reaches no other, nor a later one.
        modulators[1]->getComponent()->setProperty (Ids::uiSliderMax, 5, false);
        // Made after the change, to show that it did not reach a set of defaults from which later
        // components are filled.
        modulators.push_back (test.panel->createNewModulator (*c.type));
        modulators.back()->setComponentType (*c.type, false);

        // Index 1 is the changed component and is left out; the others were made before and after
        // the change.
        for (auto* modulator : { modulators[0], modulators[2], modulators[3] })
            EXPECT_NE ((int) modulator->getComponent()->getProperty (Ids::uiSliderMax), 5);
    }
}

TEST (ZarvoSlider, ARestoredSliderIsTheSliderThatTakesItsSavedRowsOneByOne)
{
    // The restore handles a saved tree's rows at once, each group of them once; a slider given the
    // same rows one by one after its restore, as an editor or a script sets them, must end the same:
    // its inner slider, text box, buttons, label, effect and bounds, and the pixels its window draws.
    // So must a slider whose saved tree holds every row, as the program saves it: the rows a sparse
    // tree leaves take the widget's defaults without being read from the tree.
    using Rows = std::vector<std::pair<juce::Identifier, juce::var>>;

    struct Case
    {
        const char* name;
        Rows rows;
        // The plain slider unless a case names another type.
        const juce::Identifier* type = &Ids::uiSlider;
    };

    // Each case mixes rows that are applied together, such as the box's size, the velocity
    // settings or the effect, in differing orders. Some leave out the row that switches a group
    // on, so the group has to work from its defaults. The unknown effect covers a name outside the
    // known ones, and the two empty cases compare the defaults themselves.
    const Case cases[] = {
        { "buttons",
          { { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiSliderIncDecButtonColour, "0xff00ff00" },
            { Ids::uiSliderIncDecTextColour, "0xffff00ff" }, { Ids::uiSliderValueFont, "<Sans-Serif>;18;1;0;0;0;1;3" },
            { Ids::uiSliderValueTextJustification, "right" }, { Ids::uiSliderValueBgColour, "0xff2040ff" },
            { Ids::uiSliderValueTextColour, "0xffffff00" }, { Ids::uiSliderValuePosition, (int) juce::Slider::TextBoxLeft },
            { Ids::uiSliderValueWidth, 50 }, { Ids::uiSliderValueHeight, 24 } } },
        { "dial",
          { { Ids::uiSliderRotaryFillColour, "0xffff0000" }, { Ids::uiSliderRotaryOutlineColour, "0xff00ff00" },
            { Ids::uiSliderThumbColour, "0xff0000ff" }, { Ids::uiSliderTrackColour, "0xffffff00" },
            { Ids::uiSliderValueOutlineColour, "0xffff00ff" }, { Ids::uiSliderValueHighlightColour, "0xff00ffff" },
            { Ids::uiSliderMin, 10 }, { Ids::uiSliderMax, 90 }, { Ids::uiSliderInterval, 5 },
            { Ids::uiSliderValuePosition, (int) juce::Slider::TextBoxAbove }, { Ids::componentEffect, "Shadow" },
            { Ids::componentEffectColour, "0xff00ff00" }, { Ids::componentEffectRadius, 6 },
            { Ids::componentEffectOffsetX, 3 }, { Ids::componentEffectOffsetY, 2 } } },
        { "bar",
          { { Ids::uiSliderStyle, "LinearHorizontal" }, { Ids::uiSliderTrackColour, "0xff804020" },
            { Ids::uiSliderThumbColour, "0xff20ff20" }, { Ids::componentLabelVisible, true },
            { Ids::componentLabelColour, "0xffff0000" }, { Ids::componentLabelFont, "<Sans-Serif>;16;0;0;0;0;1;3" },
            { Ids::componentVisibleName, "Shown" }, { Ids::componentEffect, "Glow" }, { Ids::componentEffectColour, "0xffff00ff" },
            { Ids::componentEffectRadius, 4 }, { Ids::uiSliderVelocityMode, true }, { Ids::uiSliderVelocityOffset, 0.5 } } },
        { "plain",
          { { Ids::uiSliderStyle, "LinearVertical" }, { Ids::uiSliderValuePosition, (int) juce::Slider::NoTextBox },
            { Ids::componentEffect, "No Effect" }, { Ids::componentEffectColour, "0xffff0000" },
            { Ids::uiSliderDoubleClickValue, 33 }, { Ids::uiSliderDoubleClickEnabled, false } } },
        { "unknown effect",
          { { Ids::componentEffect, "Blur" }, { Ids::componentEffectRadius, 8 }, { Ids::uiSliderValueBgColour, "0xff00ff00" } } },
        { "fixed buttons",
          { { Ids::uiSliderStyle, "IncDecButtons" }, { Ids::uiFixedSliderContent, "Sine=10\nSaw=20\nSquare=30" },
            { Ids::uiSliderIncDecButtonColour, "0xffff0000" }, { Ids::uiSliderValueFont, "<Sans-Serif>;20;0;0;0;0;1;3" },
            { Ids::uiSliderValueTextJustification, "left" }, { Ids::uiSliderValueWidth, 60 } },
          &Ids::uiFixedSlider },
        { "defaults", {} },
        { "fixed defaults", {}, &Ids::uiFixedSlider },
        { "rows set together without their first",
          { { Ids::uiSliderValueWidth, 40 }, { Ids::uiSliderValueHeight, 18 }, { Ids::uiSliderVelocitySensitivity, 2.5 },
            { Ids::uiSliderVelocityThreshold, 4 }, { Ids::uiSliderVelocityModeKeyTrigger, false },
            { Ids::uiSliderDoubleClickValue, 17 }, { Ids::uiSliderValueHighlightColour, "0xffff8000" } } },
        { "fixed rows set together without their first",
          { { Ids::uiSliderValueHeight, 20 }, { Ids::uiSliderVelocityOffset, 0.75 }, { Ids::uiSliderDoubleClickValue, 1 },
            { Ids::uiSliderStyle, "LinearBar" }, { Ids::uiFixedSliderContent, "Low=1\nHigh=2" } },
          &Ids::uiFixedSlider }
    };

    using Widget = ZarvoSliderWidget<ZarvoSliderLookAndFeel_V2>;
    // Turns the state of a widget into lines of text, so that one comparison covers all of it and
    // a failure shows the line that differs. Anything not listed here is left to the comparison of
    // pixels.
    const auto describe = [] (Widget& widget)
    {
        auto& inner = widget.getOwnedSlider();
        juce::StringArray parts;
        parts.add ("bounds " + widget.getBounds().toString() + " inner " + inner.getBounds().toString());
        parts.add ("style " + juce::String ((int) inner.getSliderStyle()) + " range " + juce::String (inner.getMinimum()) + " "
                   + juce::String (inner.getMaximum()) + " " + juce::String (inner.getInterval()) + " value " + juce::String (inner.getValue()));
        parts.add ("box " + juce::String ((int) inner.getTextBoxPosition()) + " " + juce::String (inner.getTextBoxWidth()) + " "
                   + juce::String (inner.getTextBoxHeight()) + (inner.isTextBoxEditable() ? " editable" : ""));
        parts.add ("velocity " + juce::String ((int) inner.getVelocityBasedMode()) + " " + juce::String (inner.getVelocitySensitivity())
                   + " " + juce::String (inner.getVelocityThreshold()) + " " + juce::String (inner.getVelocityOffset())
                   + (inner.getVelocityModeIsSwappable() ? " swappable" : "")
                   + " double-click " + juce::String ((int) inner.isDoubleClickReturnEnabled()) + " "
                   + juce::String (inner.getDoubleClickReturnValue()));

        // Read from the inner slider, whose colours the text box takes over when it is made. A
        // wrong colour therefore shows here even for a slider that has no text box.
        for (auto id : { juce::Slider::backgroundColourId, juce::Slider::thumbColourId, juce::Slider::trackColourId,
                         juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                         juce::Slider::textBoxTextColourId, juce::Slider::textBoxBackgroundColourId,
                         juce::Slider::textBoxHighlightColourId, juce::Slider::textBoxOutlineColourId })
            parts.add ("colour " + juce::String::toHexString (id) + " " + inner.findColour (id).toString());

        for (auto* child : inner.getChildren())
        {
            // The type's name tells buttons and labels apart without a cast for each kind. It is
            // compared within one run only, so its spelling does not matter.
            auto line = juce::String (typeid (*child).name()) + " " + child->getBounds().toString() + (child->isVisible() ? " shown" : "");

            if (auto* label = dynamic_cast<juce::Label*> (child))
                line << " '" << label->getText() << "' " << label->getFont().toString() << " "
                     << juce::String (label->getJustificationType().getFlags()) << " "
                     << label->findColour (juce::Label::textColourId).toString() << " "
                     << label->findColour (juce::Label::backgroundColourId).toString() << " "
                     << label->findColour (juce::Label::outlineColourId).toString();

            parts.add (line);
        }

        auto& name = widget.getNameLabel();
        parts.add ("label '" + name.getText() + "' " + name.getBounds().toString() + (name.isVisible() ? " shown " : " ")
                   + name.getFont().toString() + " " + name.findColour (juce::Label::textColourId).toString());

        const auto* effect = widget.getComponentEffect();
        // Tells the kind of effect but not its colour, radius or offset; those show in the
        // drawings.
        parts.add (effect == nullptr ? "no effect" : dynamic_cast<const juce::DropShadowEffect*> (effect) != nullptr ? "shadow" : "glow");
        return parts.joinIntoString ("\n");
    };

    // Every row of a component of the type, as a new one holds them.
    const auto everyRowOf = [] (const juce::Identifier& type)
    {
        // A short-lived panel makes the component, so the rows are those the program itself fills
        // in.
        PanelTreeBuilder builder;
        builder.addModulator ("New", type);
        ComponentTestPanel test (builder);
        // Copied because the panel and its modulator are destroyed when the function returns.
        return test.modulator ("New").getObjectTree().getChildWithName (Ids::component).createCopy();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelTreeBuilder builder;
        // Three sliders with the same value and separate controller numbers. "Saved" has the
        // case's rows in its tree, "Given" gets them after opening, and "Full" has them on top of
        // every default.
        builder.ccModulator ("Saved", 74, 40).ccModulator ("Given", 75, 40).ccModulator ("Full", 76, 40);

        builder.forEachComponent ([&c, &everyRowOf] (const juce::String& name, juce::ValueTree component)
        {
            // This has to come first. Copying properties replaces what the component held, so the
            // rows set before it would be lost.
            if (name == "Full")
                component.copyPropertiesFrom (everyRowOf (*c.type), nullptr);

            // Common to all three, so that they differ in nothing but the way the case's rows
            // reach them. They come before those rows, and a case may replace them, as "bar" does
            // with the label.
            component.setProperty (Ids::uiType, c.type->toString(), nullptr)
                .setProperty (Ids::componentRectangle, "0 0 120 100", nullptr)
                .setProperty (Ids::componentLabelVisible, false, nullptr)
                .setProperty (Ids::componentVisibleName, "Cutoff", nullptr);

            // "Given" is restored without the rows and receives them one by one once the panel is
            // open.
            if (name != "Given")
                for (const auto& [property, value] : c.rows)
                    component.setProperty (property, value, nullptr);
        });

        ComponentTestPanel test (builder);
        auto& saved = test.component<Widget> ("Saved");
        auto& given = test.component<Widget> ("Given");
        auto& full = test.component<Widget> ("Full");
        ASSERT_EQ (saved.getObjectTree()[Ids::uiType].toString(), c.type->toString());
        // Shows that "Full" really was saved with the whole set: the 30 of the base and more than
        // 30 of the widget. With a sparse tree it would just repeat "Saved".
        ASSERT_GT (full.getObjectTree().getNumProperties(), 60);

        // Set in the order of the case, after the restore has ended, so each row takes the path of
        // a single later change.
        for (const auto& [property, value] : c.rows)
            given.setProperty (property, value, false);

        // "Given" is the reference for both comparisons, as it is the one that went through the
        // single changes.
        EXPECT_EQ (describe (saved), describe (given));
        EXPECT_EQ (describe (full), describe (given)) << "a saved tree of every row";

        // Each window draws its slider alone, with its effect; the drawings agree pixel by pixel.
        std::vector<juce::Image> drawings;

        for (auto* widget : { &saved, &given, &full })
        {
            // Declared inside the loop, so each window closes before the next opens and no slider
            // is drawn with another one's window present.
            DesktopWindow window (*widget);
            drawings.push_back (widget->createComponentSnapshot (widget->getLocalBounds()));
        }

        // Starts at 1, because the drawing of "Saved" at index 0 is what the other two are
        // compared with.
        for (size_t i = 1; i < drawings.size(); ++i)
        {
            SCOPED_TRACE (i == 1 ? "given" : "full");
            // Equal sizes are needed first: the loops below take their limits from the first
            // drawing and read the other at the same places.
            ASSERT_EQ (drawings[0].getBounds(), drawings[i].getBounds());
            int differing = 0, coloured = 0;

            for (int y = 0; y < drawings[0].getHeight(); ++y)
            {
                for (int x = 0; x < drawings[0].getWidth(); ++x)
                {
                    // The comparison is exact, with no tolerance, since the same code draws the
                    // same state on both sides.
                    differing += drawings[0].getPixelAt (x, y) != drawings[i].getPixelAt (x, y) ? 1 : 0;
                    coloured += drawings[0].getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
                }
            }

            EXPECT_EQ (differing, 0);
            // Two blank drawings would agree perfectly, so the first must have more than 500
            // pixels that are not fully transparent.
            EXPECT_GT (coloured, 500) << "the restored slider draws";
        }
    }
}
