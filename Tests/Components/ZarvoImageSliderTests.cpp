/*
 * Checks that an image slider paints the film strip frame matching its value's position in the
 * range, and that resources, user input, incoming MIDI and a saved tree keep frame and value in
 * step. Panels are built from a tree and strips are added afterwards, so the slider loads its
 * images either when the resource name is set or when reloadResources hands it a changed resource.
 * The painted frame is recognised by its colour in a snapshot, with -1 for none. Where input is
 * tested, the strip has 128 frames over 0 to 127, so value and frame index are the same number.
 */
#include "Components/Widgets/ZarvoImageSlider.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"
#include "Support/FilmStripPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// The middle of the 64 by 64 slider, where a stretched frame covers the pixel that is read.
const juce::Point<int> centre { 32, 32 };

/** A panel with the CC 74 image slider "Knob" (saved value 0), 64 by 64 with no text box, its
    frames stretched over it, and the given component properties. */
PanelTreeBuilder imageSliderPanel (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Knob", 74, 0);
    // Takes the first modulator in the tree, which is "Knob" as the only one added here.
    auto component = builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiImageSlider.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "0 0 64 64", nullptr);
    component.setProperty (Ids::uiSliderValuePosition, 0, nullptr);
    component.setProperty (Ids::resourceImagePaintMode, 64, nullptr);
    // Matches the 8 by 8 frames of the strips the tests add; another size would cut them
    // differently.
    component.setProperty (Ids::resourceImageWidth, 8, nullptr);
    component.setProperty (Ids::resourceImageHeight, 8, nullptr);

    // Applied last, so a test can override the defaults above.
    for (const auto& [property, value] : properties)
        component.setProperty (property, value, nullptr);

    return builder;
}

juce::Point<int> centreOfControl (ZarvoImageSlider& slider)
{
    return slider.getOwnedSlider().getBounds().getCentre();
}
} // namespace

// The expected frame is (value - minimum) / (maximum - minimum) * (frames - 1), rounded to the
// nearest whole number. For 64 in 0..127 over 50 frames that is 64 / 127 * 49 = 24.69, so frame
// 25.
TEST (ZarvoImageSlider, DrawsTheFrameOfTheValuesPositionInTheRange)
{
    struct Case
    {
        const char* name;
        int frames;
        double minimum, maximum, value;
        int expectedFrame;
        // The defaults fit most cases; only the last rows spell out direction, frame size or rest.
        bool vertical = true;
        int frameSize = 8;
        int rest = 0;
    };

    // Ties go to the even frame: over three frames, 1 in 0..4 lies at 0.5 and gives 0, while 3
    // lies at 1.5 and gives 2. An empty range gives frame 0 instead of dividing by zero.
    const Case cases[] = {
        { "0..127 over 50 frames: 64 is 24.69 frames in", 50, 0, 127, 64, 25 },
        { "0..127 over 50 frames: the minimum is the first frame", 50, 0, 127, 0, 0 },
        { "0..127 over 50 frames: the maximum is the last frame", 50, 0, 127, 127, 49 },
        { "half way between frames rounds to the even one, down", 3, 0, 4, 1, 0 },
        { "half way between frames rounds to the even one, up", 3, 0, 4, 3, 2 },
        { "-64..64: the minimum", 129, -64, 64, -64, 0 },
        { "-64..64: zero is the middle frame", 129, -64, 64, 0, 64 },
        { "-64..64: the maximum", 129, -64, 64, 64, 128 },
        { "1..127: the minimum is the first frame", 127, 1, 127, 1, 0 },
        { "1..127: the maximum is the last frame", 127, 1, 127, 127, 126 },
        { "1..127: the middle", 127, 1, 127, 64, 63 },
        { "-10..30: the minimum is the first frame", 41, -10, 30, -10, 0 },
        { "-10..30: the maximum is the last frame", 41, -10, 30, 30, 40 },
        { "-10..30: 10 is the middle frame", 41, -10, 30, 10, 20 },
        { "-10..0: the maximum", 11, -10, 0, 0, 10 },
        { "a single frame is drawn for every value", 1, 0, 127, 100, 0 },
        { "a minimum at the maximum draws the first frame", 5, 10, 10, 10, 0 },
        { "frames side by side", 4, 0, 3, 2, 2, false },
        { "a rest shorter than a frame is no frame", 3, 0, 2, 2, 2, true, 8, 4 },
        { "a frame size of 0 gives no frames", 4, 0, 3, 2, -1, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilmStripPanel panel (imageSliderPanel ({ { Ids::uiSliderMin, c.minimum }, { Ids::uiSliderMax, c.maximum },
                                                  { Ids::resourceImageOrientation, c.vertical ? 1 : 0 } }));
        // The strip is always drawn with 8 by 8 frames; only the slider's own frame size varies,
        // so a size of 0 tests the cutting and not the picture.
        panel.addStrip ("strip", c.frames, 8, 8, c.vertical, 77, c.rest);
        auto& slider = panel.test->component<ZarvoImageSlider> ("Knob");
        slider.setProperty (Ids::resourceImageWidth, c.frameSize, false);
        slider.setProperty (Ids::resourceImageHeight, c.frameSize, false);
        // Set last, once the strip exists and the frame size is known, so naming the resource is
        // what loads it.
        slider.setProperty (Ids::uiImageSliderResource, "strip", false);

        slider.setComponentValue (c.value, false);

        EXPECT_EQ (frameShownAt (slider, centre), c.expectedFrame);
    }
}

TEST (ZarvoImageSlider, AMissingResourceDrawsNothingAndAChangedOneIsLoadedAgain)
{
    FilmStripPanel panel (imageSliderPanel ({ { Ids::uiImageSliderResource, "strip" } }));
    auto& slider = panel.test->component<ZarvoImageSlider> ("Knob");
    // At the maximum the last frame is due, so the frame index also shows how many frames were
    // cut: 3 for a strip of four, 1 for a strip of two.
    slider.setComponentValue (127, false);
    EXPECT_EQ (frameShownAt (slider, centre), -1);

    auto* first = panel.addStrip ("strip", 4, 8, 8, true, 77);
    slider.reloadResources ({ first });
    // Compares the colour and not just the index, because the number 77 or 150 given to addStrip
    // is what tells two strips of the same name apart.
    EXPECT_EQ (slider.createComponentSnapshot (slider.getLocalBounds()).getPixelAt (centre.x, centre.y), frameColour (3, 77));

    // A resource of another name leaves the strip as it is.
    auto* other = panel.addStrip ("other", 4, 8, 8, true, 200);
    // With the strip gone from the panel, the slider can only go on painting it if a resource of
    // another name triggers no new lookup.
    ASSERT_TRUE (panel.test->panel->getResourceManager().removeResource (first).wasOk());
    slider.reloadResources ({ other });
    EXPECT_EQ (frameShownAt (slider, centre), 3);

    auto* changed = panel.addStrip ("strip", 2, 8, 8, true, 150);
    slider.reloadResources ({ changed });
    EXPECT_EQ (slider.createComponentSnapshot (slider.getLocalBounds()).getPixelAt (centre.x, centre.y), frameColour (1, 150));

    slider.setProperty (Ids::uiImageSliderResource, "-- None", false);
    EXPECT_EQ (frameShownAt (slider, centre), -1);
}

// Covers both directions: a drag and a wheel notch must move the slider and send its value, while
// a received message must move it without sending anything back.
TEST (ZarvoImageSlider, UserInputSendsTheWholeValueAndIncomingMidiOnlyMovesIt)
{
    struct Case
    {
        const char* name;
        std::function<void (ZarvoImageSlider&)> input;
        int expectedValue;
    };

    // The drag covers 400 pixels, far more than the slider's height, so it must stop at 127. The
    // wheel notch starts from the saved 0 and ends at 1.
    const Case cases[] = {
        { "a drag up reaches the maximum",
          [] (ZarvoImageSlider& s) { PeerInput::drag (s, centreOfControl (s), centreOfControl (s) - juce::Point<int> (0, 400)); }, 127 },
        { "a wheel notch up is the next value",
          [] (ZarvoImageSlider& s) { PeerInput::wheel (s, centreOfControl (s), 0.0f, 0.125f); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FilmStripPanel panel (imageSliderPanel ({ { Ids::uiImageSliderResource, "strip" } }));
        auto& test = *panel.test;
        auto& slider = test.component<ZarvoImageSlider> ("Knob");
        slider.reloadResources ({ panel.addStrip ("strip", 128, 8, 8) });
        DesktopWindow window (slider);

        c.input (slider);
        ASSERT_TRUE (test.waitForValue ("Knob", c.expectedValue));

        const auto sent = test.getSent();
        ASSERT_FALSE (sent.empty());
        // Only the last message is compared, since a drag may send several on its way.
        EXPECT_EQ (sent.back(), ccBytes (1, 74, c.expectedValue));
        EXPECT_EQ (frameShownAt (slider, centre), c.expectedValue);
    }

    // A fresh panel, so its list of sent messages holds nothing from the input cases above.
    FilmStripPanel panel (imageSliderPanel ({ { Ids::uiImageSliderResource, "strip" } }));
    auto& test = *panel.test;
    auto& slider = test.component<ZarvoImageSlider> ("Knob");
    slider.reloadResources ({ panel.addStrip ("strip", 128, 8, 8) });
    DesktopWindow window (slider);

    test.write (ccBytes (1, 74, 64));
    ASSERT_TRUE (test.waitForValue ("Knob", 64));

    EXPECT_EQ (slider.getComponentValue(), 64.0);
    EXPECT_EQ (frameShownAt (slider, centre), 64);
    // An incoming value that was sent out again could loop between the panel and the device.
    EXPECT_TRUE (test.getSent().empty());
}

// Sets a value in a changed range, copies the tree and opens the copy in a second manager, then
// compares value, range and component properties. The resource name is kept although no strip is
// loaded.
TEST (ZarvoImageSlider, SavedTreeRestoresTheSliderAndItsRange)
{
    FilmStripPanel first (imageSliderPanel ({ { Ids::uiImageSliderResource, "strip" }, { Ids::uiSliderMin, 1 },
                                              { Ids::uiSliderMax, 99 }, { Ids::resourceImageOrientation, 0 } }));
    auto& slider = first.test->component<ZarvoImageSlider> ("Knob");
    slider.setComponentValue (42, true);
    // The tree is copied only once the value has reached the modulator; an earlier copy would hold
    // 0.
    ASSERT_TRUE (first.test->waitForValue ("Knob", 42));

    const auto saved = first.test->panel->getObjectTree().createCopy();
    // This panel only provides a second manager to open the saved tree in.
    ComponentTestPanel second (PanelTreeBuilder ("Again"));
    auto* restored = second.manager->addPanel (saved, true);
    runMessageLoopFor (20);
    auto* modulator = restored->getModulatorByName ("Knob");
    auto& restoredSlider = *dynamic_cast<ZarvoImageSlider*> (modulator->getComponent());

    EXPECT_EQ (modulator->getModulatorValue(), 42);
    EXPECT_EQ (restoredSlider.getOwnedSlider().getValue(), 42.0);
    EXPECT_EQ (restoredSlider.getOwnedSlider().getMinimum(), 1.0);
    EXPECT_EQ (restoredSlider.getOwnedSlider().getMaximum(), 99.0);
    // The modulator's own maximum must follow the slider's range, not stay at a default.
    EXPECT_EQ ((int) modulator->getObjectTree()[Ids::modulatorMax], 99);
    // Comparing the XML covers each property of the component, so one that loading drops, adds or
    // rewrites fails here.
    EXPECT_EQ (saved.getChildWithName (Ids::modulator).getChildWithName (Ids::component).createXml()->toString(),
               modulator->getObjectTree().getChildWithName (Ids::component).createXml()->toString());
    // Opening a saved panel must not send its values.
    EXPECT_TRUE (second.getSent().empty());
}
