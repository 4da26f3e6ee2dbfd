/*
 * Drives an image button through synthetic mouse input, Lua and direct property changes, and
 * checks which frame of a film strip is painted, which value is held and which MIDI bytes leave.
 * The fixture builds the panel first and then loads a strip of numbered frames, so a painted pixel
 * can be traced back to a frame index, with -1 for no frame. Throughout, the modulator holds the
 * index of an entry while the message carries the value mapped to it. Tests that depend on
 * hovering or holding also move the display's real pointer, which the fixture parks again at the
 * end.
 */
#include "Components/Widgets/ZarvoImageButton.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/FilmStripPanel.h"
#include "Support/RunTool.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
using Properties = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

/** A panel with the CC 40 image button "Pad" at (0, 0, 48, 62): a 14-pixel label on top and the
    inner button below it, its frames from the strip "pad" stretched over the whole inner button
    (no text strip), and the given properties. */
PanelTreeBuilder imageButtonPanel (Properties properties)
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Pad", 40, 0);
    auto component = builder.tree.getChildWithProperty (Ids::name, "Pad").getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiImageButton.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 48 62", nullptr);
    component.setProperty (Ids::uiImageButtonResource, "pad", nullptr);
    component.setProperty (Ids::resourceImagePaintMode, 64, nullptr);
    component.setProperty (Ids::uiImageButtonTextPosition, "none", nullptr);
    // Each line is an entry and its mapped value: index 0 is "Off" and sends 0, index 1 is "On"
    // and sends 127.
    component.setProperty (Ids::uiImageButtonContent, "Off=0\nOn=127", nullptr);

    // Applied after the defaults, so a test can replace the content, the mode or the text
    // position.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

/** The image button's panel with a strip of three 16 by 16 frames loaded. */
struct ImageButtonTest
{
    // The button is a reference into the panel, so panel must stay declared before it.
    explicit ImageButtonTest (Properties properties = {}, int numFrames = 3)
        : panel (imageButtonPanel (properties)), button (panel.test->component<ZarvoImageButton> ("Pad"))
    {
        button.setProperty (Ids::resourceImageWidth, 16, false);
        button.setProperty (Ids::resourceImageHeight, 16, false);
        // The strip does not exist while the panel is being built, so the button has to be told
        // about it here; the frame size is already set by then.
        button.reloadResources ({ panel.addStrip ("pad", numFrames, 16, 16) });
    }

    /** Parks the display's pointer where no test's window lies, so that no later window gets its
        moves. */
    ~ImageButtonTest()
    {
        // Tests that never moved the pointer skip the external tool.
        if (pointerMoved)
            runTool ({ "xdotool", "mousemove", "1279", "1023" });
    }

    ComponentTestPanel& test() const  { return *panel.test; }

    juce::Point<int> centre() const   { return button.getOwnedButton().getBounds().getCentre(); }

    int frame() const                 { return frameShownAt (button, centre()); }

    /** Puts the display's pointer over the inner button: the framework asks the display where the
        pointer is when a press ends and while a press repeats. */
    void pointerToCentre()
    {
        // Set before the assertion below, which leaves this method on failure; the destructor then
        // still parks the pointer.
        pointerMoved = true;
        // The tool takes screen positions, so the window must already be on the desktop when this
        // runs.
        const auto screen = button.localPointToGlobal (centre());
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (screen.x), juce::String (screen.y) }));

        // The display reports the move to the window too; it is handled before the test's own input.
        runMessageLoopFor (150);
    }

    FilmStripPanel panel;
    ZarvoImageButton& button;
    bool pointerMoved = false;
};

// The actions of a Step: away moves over the label, hover over the inner button, and press and
// release act at its centre.
constexpr int away = -1, hover = 0, press = 1, release = 2;
} // namespace

// Plays the same away, hover, press, release, away sequence in each mode and reads the painted
// frame after each step. The steps depend on each other, since the release changes the value that
// the last frame may show.
TEST (ZarvoImageButton, EachModeShowsItsFramesAndSendsTheMappedValueOnRelease)
{
    struct Step
    {
        // The frame is the one painted after the action has been handled.
        int action, expectedFrame;
    };

    struct Case
    {
        const char* name;
        int mode;
        std::vector<Step> steps;
    };

    // Each click steps from Off to On, so the release sends CC 40 at 127.
    const Case cases[] = {
        { "0 normal: the value's frame", 0, { { away, 0 }, { hover, 0 }, { press, 0 }, { release, 1 }, { away, 1 } } },
        { "1 momentary: frame 1 while pressed", 1, { { away, 0 }, { hover, 0 }, { press, 1 }, { release, 0 }, { away, 0 } } },
        { "2 normal with mouse-over: value + 1, 0 on hover", 2, { { away, 1 }, { hover, 0 }, { press, 1 }, { release, 0 }, { away, 2 } } },
        { "3 momentary with mouse-over: 1 at rest, 0 on hover, 2 pressed", 3,
          { { away, 1 }, { hover, 0 }, { press, 2 }, { release, 0 }, { away, 1 } } },
    };

    // In mode 2 the resting frame is the value plus one: frame 1 at value 0, then frame 2 once the
    // click has made the value 1. The release itself shows frame 0, because the pointer is still
    // over the button.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageButtonTest t ({ { Ids::uiImageButtonMode, c.mode } });
        DesktopWindow window (t.button);
        t.pointerToCentre();
        // This point lies in the 14-pixel label above the inner button, so moving there ends the
        // hover without leaving the component.
        const juce::Point<int> label { 24, 4 };

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (step.action);

            if (step.action == away)
                PeerInput::move (t.button, label);
            else if (step.action == hover)
                PeerInput::move (t.button, t.centre());
            else if (step.action == press)
                PeerInput::press (t.button, t.centre());
            else
                PeerInput::release (t.button, t.centre());

            // Lets the mouse event and its effects be handled before the frame is read.
            runMessageLoopFor (20);
            EXPECT_EQ (t.frame(), step.expectedFrame);
        }

        // Waits for the index 1, while the message checked next carries the mapped 127.
        ASSERT_TRUE (t.test().waitForValue ("Pad", 1));
        // Compares the whole list, so hovering and pressing must have sent nothing and the release
        // exactly one message.
        EXPECT_EQ (t.test().getSent(), std::vector<ComponentTestPanel::Bytes> { ccBytes (1, 40, 127) });
        EXPECT_EQ (t.button.getComponentText(), "On");
        EXPECT_EQ (t.button.getComponentMidiValue(), 127);
    }
}

TEST (ZarvoImageButton, AMidiValueNamesTheEntryOfThatMappedValue)
{
    ImageButtonTest t ({ { Ids::uiImageButtonContent, "Off=0\nMid=64\nOn=127" } });
    auto& test = t.test();

    // A script sets the MIDI value 64: the entry "Mid" (index 1) is shown, the modulator keeps
    // the index and sends the entry's 64.
    ASSERT_TRUE (test.panel->getLuaManager()->runCode ("panel:getComponent('Pad'):setMidiValue(64, true)"));
    ASSERT_TRUE (test.waitForValue ("Pad", 1));
    EXPECT_EQ (t.button.getComponentText(), "Mid");
    EXPECT_EQ (t.button.getComponentValue(), 1.0);
    EXPECT_EQ (test.getSent().back(), ccBytes (1, 40, 64));
    EXPECT_EQ (t.frame(), 1);

    // A MIDI value no entry has names none.
    t.button.setComponentMidiValue (100, false);
    // Entries are matched by their exact mapped value: 100 lies between 64 and 127 but selects
    // neither, leaving index -1 and an empty text.
    EXPECT_EQ (t.button.getComponentValue(), -1.0);
    EXPECT_EQ (t.button.getComponentText(), "");
}

// Clicks a two-entry button on, copies the panel's tree and builds a second panel from the copy,
// which must come up toggled on and toggle off again. No strip is loaded, as toggling does not
// depend on the images.
TEST (ZarvoImageButton, ANormalTwoEntryButtonTogglesAlsoAfterThePanelIsOpenedAgain)
{
    PanelTreeBuilder reopenedBuilder;

    {
        // The inner scope destroys the first panel before the second is built, so only the copied
        // tree connects them.
        ComponentTestPanel test (imageButtonPanel ({}));
        auto& button = test.component<ZarvoImageButton> ("Pad");
        DesktopWindow window (button);
        ASSERT_TRUE (button.isToggleButton());
        // The Lua assert raises an error when the method answers false, which makes runCode report
        // failure.
        ASSERT_TRUE (test.panel->getLuaManager()->runCode ("assert(panel:getComponent('Pad'):isToggleButton())"));

        PeerInput::click (button, button.getOwnedButton().getBounds().getCentre());
        // The value has to reach the modulator before the tree is copied, or the copy would hold
        // the old state.
        ASSERT_TRUE (test.waitForValue ("Pad", 1));
        EXPECT_TRUE (button.getToggleState());
        reopenedBuilder.tree = test.panel->getObjectTree().createCopy();
    }

    ComponentTestPanel reopened (reopenedBuilder);
    auto& button = reopened.component<ZarvoImageButton> ("Pad");
    DesktopWindow window (button);

    EXPECT_TRUE (button.isToggleButton());
    EXPECT_TRUE (button.getToggleState());
    // The restored value is 1, so this click wraps to index 0, "Off", and clears the toggle state.
    PeerInput::click (button, button.getOwnedButton().getBounds().getCentre());
    ASSERT_TRUE (reopened.waitForValue ("Pad", 0));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getComponentText(), "Off");

    // Three entries or another mode never toggle.
    button.setProperty (Ids::uiImageButtonContent, "A\nB\nC", false);
    EXPECT_FALSE (button.isToggleButton());
    button.setProperty (Ids::uiImageButtonContent, "A\nB", false);
    button.setProperty (Ids::uiImageButtonMode, 1, false);
    EXPECT_FALSE (button.isToggleButton());
}

// Reads the painted frame at one point inside the image area and one inside the text strip, for
// each side the strip can take.
TEST (ZarvoImageButton, TheTextStripTakesItsSideAndNeverMoreThanTheButton)
{
    struct Case
    {
        const char* name;
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is brace-initialised in place, so a Case should not be copied out of this
        // test.
        Properties properties;
        // Both points are relative to the inner button. An image point of (-1, -1) marks a case
        // where no image area is left.
        juce::Point<int> imagePoint, textPoint;
    };

    // The inner button is 48 by 48 below the label; frame 0 is drawn wherever the image area is.
    const Case cases[] = {
        { "bottom strip of 16", { { Ids::uiImageButtonTextPosition, "bottom" }, { Ids::uiImageButtonTextHeight, 16 } }, { 24, 10 }, { 24, 44 } },
        { "top strip of 16", { { Ids::uiImageButtonTextPosition, "top" }, { Ids::uiImageButtonTextHeight, 16 } }, { 24, 44 }, { 24, 4 } },
        { "left strip of 20", { { Ids::uiImageButtonTextPosition, "left" }, { Ids::uiImageButtonTextWidth, 20 } }, { 40, 24 }, { 4, 24 } },
        { "right strip of 20", { { Ids::uiImageButtonTextPosition, "right" }, { Ids::uiImageButtonTextWidth, 20 } }, { 4, 24 }, { 40, 24 } },
        { "a strip taller than the button leaves no image", { { Ids::uiImageButtonTextPosition, "bottom" }, { Ids::uiImageButtonTextHeight, 100 } },
          { -1, -1 }, { 24, 24 } },
        { "a strip wider than the button leaves no image", { { Ids::uiImageButtonTextPosition, "left" }, { Ids::uiImageButtonTextWidth, 90 } },
          { -1, -1 }, { 24, 24 } },
    };

    // With a bottom strip of 16 the image takes rows 0 to 31, so (24, 10) shows frame 0 and (24,
    // 44) lies in the strip. With a left strip of 20 the image starts at column 20, so (40, 24)
    // shows the frame and (4, 24) does not.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageButtonTest t (c.properties);
        DesktopWindow window (t.button);
        auto& inner = t.button.getOwnedButton();
        const auto area = inner.getImageArea();
        // A strip of 100 in a button of 48 would leave -52 if it were not limited to the button's
        // size.
        EXPECT_GE (area.getWidth(), 0);
        EXPECT_GE (area.getHeight(), 0);

        // Adds the inner button's position, because the frame is read in the coordinates of the
        // whole component.
        const auto shownAt = [&t, &inner] (juce::Point<int> p) { return frameShownAt (t.button, inner.getPosition() + p); };

        if (c.imagePoint.x >= 0)
            EXPECT_EQ (shownAt (c.imagePoint), 0);
        else
            EXPECT_TRUE (area.isEmpty());

        EXPECT_EQ (shownAt (c.textPoint), -1);
    }
}

// Changes the frame size and direction after the strip is loaded, so the frames must be cut anew.
// The count is the strip's length along that direction divided by the frame's: 48 / 20 gives 2,
// with 8 rows left over.
TEST (ZarvoImageButton, FramesAreCutOnlyWhereTheyFit)
{
    struct Case
    {
        const char* name;
        int frameWidth, frameHeight;
        bool vertical;
        int expectedFrames;
    };

    // The strip is 16 wide and 48 high: three frames stacked.
    const Case cases[] = {
        { "stacked 16 by 16", 16, 16, true, 3 },
        { "side by side, only one frame fits across", 16, 16, false, 1 },
        { "a height not dividing the strip leaves its rest out", 16, 20, true, 2 },
        { "a frame height of 0 gives no frames", 16, 0, true, 0 },
        { "a frame width of 0 gives no frames", 0, 16, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageButtonTest t;
        DesktopWindow window (t.button);
        t.button.setProperty (Ids::resourceImageOrientation, c.vertical, false);
        t.button.setProperty (Ids::resourceImageWidth, c.frameWidth, false);
        t.button.setProperty (Ids::resourceImageHeight, c.frameHeight, false);
        auto& inner = t.button.getOwnedButton();

        // Runs one past the largest expected count, so an index beyond the last frame must give an
        // empty frame, not a repeated one.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (! inner.getFrame (i).isEmpty(), i < c.expectedFrames) << i;

        // The value is 0, so the first frame is painted whenever there is one.
        EXPECT_EQ (t.frame(), c.expectedFrames > 0 ? 0 : -1);
    }
}

// Holds the button down for a while and counts the messages sent as clicks, once with repeat on
// and once with it off.
TEST (ZarvoImageButton, RepeatsItsClickOnlyWhileHeldWithRepeatOn)
{
    for (const auto repeat : { true, false })
    {
        SCOPED_TRACE (repeat ? "repeat" : "no repeat");
        ImageButtonTest t ({ { Ids::uiButtonRepeat, repeat }, { Ids::uiButtonRepeatRate, 30 }, { Ids::uiImageButtonContent, "" } });
        DesktopWindow window (t.button);
        t.pointerToCentre();

        PeerInput::press (t.button, t.centre());
        runMessageLoopFor (300);
        PeerInput::release (t.button, t.centre());
        runMessageLoopFor (20);
        // Taken after the release has been handled, so the click made by the release is included.
        const auto clicks = t.test().getSent().size();
        // A second wait with the button up would reveal a repeat timer that is still running.
        runMessageLoopFor (150);

        // The number of repeats depends on timing, so only a lower bound is checked. Without
        // repeat the release alone makes exactly one click.
        if (repeat)
            EXPECT_GE (clicks, (size_t) 4);
        else
            EXPECT_EQ (clicks, (size_t) 1);

        EXPECT_EQ (t.test().getSent().size(), clicks) << "nothing after the release";
    }
}
