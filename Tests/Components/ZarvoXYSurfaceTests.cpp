/*
 * Drags on the surface must become values and CC messages of the two modulators it drives, while
 * loaded or received values must move its marker without being sent back. surfacePanel builds the
 * tree, ComponentTestPanel opens it, and the outcome is read from the modulator values, the sent
 * messages and the pixels of a snapshot. Values and marker follow through the message loop, so the
 * tests wait for them before comparing.
 */
#include "Components/Widgets/ZarvoXYSurface.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
using Bytes = ComponentTestPanel::Bytes;

/** A panel with the CC 1 modulator "Cutoff" (range 0 to 100), the CC 2 modulator "Resonance" and
    the surface "Pad" driving them, 256 by 256 without its name label. */
PanelTreeBuilder surfacePanel (int cutoff, int resonance, std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
{
    PanelTreeBuilder builder;
    builder.ccModulator ("Cutoff", 1, cutoff).ccModulator ("Resonance", 2, resonance);
    // getChildWithName returns the first match, so this reaches Cutoff only because it is added
    // before Resonance. Value trees are shared handles, so the change lands in the builder's own
    // tree.
    builder.tree.getChildWithName (Ids::modulator).getChildWithName (Ids::component).setProperty (Ids::uiSliderMax, 100, nullptr);
    auto surface = builder.addModulator ("Pad", Ids::uiXYSurface).getChildWithName (Ids::component);
    surface.setProperty (Ids::componentRectangle, "0 0 256 256", nullptr);
    surface.setProperty (Ids::componentLabelVisible, false, nullptr);
    surface.setProperty (Ids::uiXYSurfaceDestinationX, "Cutoff", nullptr);
    surface.setProperty (Ids::uiXYSurfaceDestinationY, "Resonance", nullptr);

    // These come last, so a test can override the values above as well as add new ones.
    for (const auto& [property, value] : properties)
        surface.setProperty (property, value, nullptr);

    return builder;
}

/** True when the surface shows the marker's red at the point. */
bool showsMarkerAt (ZarvoXYSurface& surface, juce::Point<int> point)
{
    // Queued updates get 50 ms of message loop to reach the marker before the snapshot is taken.
    runMessageLoopFor (50);
    return isNear (surface.createComponentSnapshot (surface.getLocalBounds()).getPixelAt (point.x, point.y), juce::Colours::red);
}
} // namespace

TEST (ZarvoXYSurface, DraggingTheMarkerSendsBothDestinationsInsideTheirRanges)
{
    // For Y, which grows downwards, 127 / 256 x 192 = 95.25 gives 95; the flipped 63 is 127 less
    // the unflipped 64. The expected values all differ from the starting 50, so a drag without
    // effect can't pass.
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<juce::Identifier, juce::var>> properties;
        juce::Point<int> end;
        int cutoff, resonance;
    };

    // 127 / 256 x 128 = 63.5 rounds to the even 64; past the area's right edge X stops at
    // Cutoff's maximum of 100, and with an axis maximum of 0 every position is 0.
    const Case cases[] = {
        { "inside", {}, { 128, 192 }, 64, 95 },
        { "flipped", { { Ids::uiXYSuraceXFlip, true } }, { 128, 192 }, 63, 95 },
        { "past the edge", {}, { 254, 2 }, 100, 1 },
        { "an axis maximum of 0", { { Ids::uiXYSurfaceMaxX, 0 } }, { 200, 64 }, 0, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ComponentTestPanel test (surfacePanel (50, 50, c.properties));
        auto& surface = test.component<ZarvoXYSurface> ("Pad");
        DesktopWindow window (surface);
        // Taken from the marker itself, so that the press lands on it.
        const auto start = surface.getMarker().getBounds().getCentre();

        PeerInput::drag (surface, start, c.end);

        ASSERT_TRUE (test.waitForValue ("Cutoff", c.cutoff));
        ASSERT_TRUE (test.waitForValue ("Resonance", c.resonance));
        const auto sent = test.getSent();
        // This has to stop the test, since back() below needs a vector that isn't empty.
        ASSERT_GE (sent.size(), 2u);
        EXPECT_TRUE (std::find (sent.begin(), sent.end(), ccBytes (1, 1, c.cutoff)) != sent.end());
        // The drag may send values on its way, so Cutoff's final message is only searched for.
        // Resonance's must be the very last one, which fixes the order X before Y.
        EXPECT_EQ (sent.back(), ccBytes (1, 2, c.resonance));
        EXPECT_TRUE (showsMarkerAt (surface, surface.getMarker().getBounds().getCentre()));
    }
}

TEST (ZarvoXYSurface, LoadAndReceivedValuesPlaceTheMarkerAndSendNothing)
{
    // 256 / 16383 x 1000 = 15.6 centres the marker at x 15; sent back it would be 960.
    ComponentTestPanel test (surfacePanel (1000, 96, { { Ids::uiXYSurfaceMaxX, 16383 } }));
    auto& surface = test.component<ZarvoXYSurface> ("Pad");
    DesktopWindow window (surface);

    // For Y, 256 / 127 x 96 = 193.5 is cut to 193.
    EXPECT_EQ (surface.getMarker().getBounds().getCentre(), juce::Point<int> (15, 193));
    EXPECT_TRUE (showsMarkerAt (surface, { 15, 193 }));
    EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), 1000);
    EXPECT_EQ (test.modulator ("Resonance").getModulatorValue(), 96);

    test.write (ccBytes (1, 2, 32));
    ASSERT_TRUE (test.waitForValue ("Resonance", 32));
    // The new value can be in the modulator before the marker has moved, so the marker gets a wait
    // of its own. 256 / 127 x 32 = 64.5 is cut to 64.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return surface.getMarker().getBounds().getCentre().y == 64; }, 3000));
    EXPECT_TRUE (showsMarkerAt (surface, { 15, 64 }));
    EXPECT_FALSE (showsMarkerAt (surface, { 15, 193 }));
    EXPECT_EQ (test.modulator ("Cutoff").getModulatorValue(), 1000);
    // Checked at the end, after the message loop has run several times, so that a delayed echo
    // would be caught too.
    EXPECT_TRUE (test.getSent().empty());
}

TEST (ZarvoXYSurface, GridGrainDrawsRulersAndAHugeGrainStaysBounded)
{
    struct Case
    {
        int grain;
        bool gridAtOrigin;
    };

    // The rulers lie on multiples of the grain from the component's origin; 2 or less draws none.
    for (const auto& c : { Case { 8, true }, Case { 2, false }, Case { 0, false }, Case { 1000000000, true } })
    {
        SCOPED_TRACE (c.grain);
        ComponentTestPanel test (surfacePanel (0, 0, { { Ids::uiXYSurfaceGradientGrain, c.grain },
                                                       { Ids::uiXYSurfaceGradientColour, "0xffffff00" },
                                                       { Ids::uiXYSurfaceBgGradientType, 0 },
                                                       { Ids::uiXYSurfaceXTrackEnabled, false } }));
        auto& surface = test.component<ZarvoXYSurface> ("Pad");
        const auto snapshot = surface.createComponentSnapshot (surface.getLocalBounds());

        // 64 is a multiple of 8 and 60 is not, so each of these two points can be hit by one ruler
        // direction only. With the huge grain the only multiple inside the surface is 0.
        EXPECT_EQ (isNear (snapshot.getPixelAt (64, 60), juce::Colours::yellow), c.grain == 8) << "a line at x 64";
        EXPECT_EQ (isNear (snapshot.getPixelAt (60, 64), juce::Colours::yellow), c.grain == 8) << "a line at y 64";
        EXPECT_TRUE (isNear (snapshot.getPixelAt (61, 61), juce::Colour (0xff222222)));
        // x 20 is no multiple of 8, so only the horizontal ruler can colour it; the line may fall
        // on pixel row 0 or 1.
        EXPECT_EQ (isNear (snapshot.getPixelAt (20, 0), juce::Colours::yellow) || isNear (snapshot.getPixelAt (20, 1), juce::Colours::yellow),
                   c.gridAtOrigin)
            << "the line along the top";
    }
}
