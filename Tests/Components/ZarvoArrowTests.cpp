/*
 * Draws arrow widgets into images and judges their shape by counting visible pixels. Each test
 * first fills the property tree of a PanelTreeBuilder, then builds a ComponentTestPanel from it,
 * opens the arrow in a DesktopWindow and takes a snapshot. The helpers measure the ink in an area
 * or along one line, so the tests state widths and positions and need no stored reference picture.
 */
#include "Components/Widgets/ZarvoArrow.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/ComponentTestPanel.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** The number of opaque-enough pixels of the snapshot inside the area. */
int inkIn (const juce::Image& snapshot, juce::Rectangle<int> area)
{
    auto count = 0;

    // The right and bottom edges are not part of the area, as with the framework's rectangles. The
    // alpha limit leaves out the faint pixels of smoothed edges.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += snapshot.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;

    return count;
}

/** The distance between the first and the last inked pixel of a row (or a column) of a 96 by 96 snapshot. */
int inkWidth (const juce::Image& snapshot, int rowOrColumn, bool isRow)
{
    // The value -1 stands for no ink found yet, which keeps a first hit at pixel 0 distinct from
    // none.
    int first = -1, last = -1;

    for (int i = 0; i < 96; ++i)
    {
        if (snapshot.getPixelAt (isRow ? i : rowOrColumn, isRow ? rowOrColumn : i).getAlpha() > 100)
        {
            first = first < 0 ? i : first;
            last = i;
        }
    }

    // Gaps count as well: two outlines at 46 and 50 give 50 - 46 + 1 = 5, so a hollow shaft is
    // measured from side to side.
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

TEST (ZarvoArrow, PointsWhereItsOrientationAndRotationSay)
{
    struct Case
    {
        const char* name;
        int orientation, rotation;
        // The rows, or the columns for a sideways arrow, that cross the head near its base and the
        // shaft. Pointing up, the tip is at 2 and the base at 22, so at row 19 the head is about
        // 30 * 17 / 20 = 25 wide, above the limit of 20. Pointing down mirrors this, with the base
        // at 74.
        int headLine, tailLine;
        bool acrossRows;
    };

    // A 96 by 96 arrow whose head is 30 wide and 20 long, its ends 2 pixels in: across the head,
    // near its base, the ink is wide; across the shaft it is only the shaft's outline.
    const Case cases[] = {
        { "up", 0, 0, 19, 80, true },
        { "down", 1, 0, 76, 16, true },
        { "left", 2, 0, 19, 80, false },
        { "right", 3, 0, 76, 16, false },
        { "up turned 90 degrees points right", 0, 90, 76, 16, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelTreeBuilder builder;
        // A ValueTree refers to shared data, so these calls change the builder's own tree; they
        // must come before the panel is built from it.
        auto component = builder.addModulator ("Pointer", Ids::uiArrow).getChildWithName (Ids::component);
        component.setProperty (Ids::componentRectangle, "0 0 96 96", nullptr);
        // A visible label would add ink of its own to the measured lines.
        component.setProperty (Ids::componentLabelVisible, false, nullptr);
        component.setProperty (Ids::uiArrowHeadWidth, 30, nullptr);
        component.setProperty (Ids::uiArrowHeadHeight, 20, nullptr);
        component.setProperty (Ids::uiArrowStokeThickness, 2, nullptr);
        component.setProperty (Ids::uiArrowOrientation, c.orientation, nullptr);
        component.setProperty (Ids::uiArrowRotation, c.rotation, nullptr);
        ComponentTestPanel test (builder);
        auto& arrow = test.component<ZarvoArrow> ("Pointer");
        DesktopWindow window (arrow);

        const auto snapshot = arrow.createComponentSnapshot (arrow.getLocalBounds());
        EXPECT_GT (inkWidth (snapshot, c.headLine, c.acrossRows), 20);
        // The shaft must be there at all, yet stay much narrower than the head; an arrow pointing
        // the other way would fail one of the limits.
        EXPECT_GT (inkWidth (snapshot, c.tailLine, c.acrossRows), 0);
        EXPECT_LT (inkWidth (snapshot, c.tailLine, c.acrossRows), 10);
    }
}

TEST (ZarvoArrow, AnUnknownOrientationDrawsNothingAndAChangeRedrawsAtOnce)
{
    PanelTreeBuilder builder;
    auto component = builder.addModulator ("Pointer", Ids::uiArrow).getChildWithName (Ids::component);
    component.setProperty (Ids::componentRectangle, "0 0 32 96", nullptr);
    component.setProperty (Ids::componentLabelVisible, false, nullptr);
    // The orientations used above run from 0 to 3, so 4 names none of them.
    component.setProperty (Ids::uiArrowOrientation, 4, nullptr);
    ComponentTestPanel test (builder);
    auto& arrow = test.component<ZarvoArrow> ("Pointer");
    DesktopWindow window (arrow);

    EXPECT_EQ (inkIn (arrow.createComponentSnapshot (arrow.getLocalBounds()), arrow.getLocalBounds()), 0);

    // These go to the live component, and no message loop runs before the next snapshot, so the
    // new look has to be ready when the calls return.
    arrow.setProperty (Ids::uiArrowOrientation, 0, true);
    arrow.setProperty (Ids::uiArrowColour, "0xffff0000", true);
    arrow.setProperty (Ids::uiArrowStokeThickness, 3, true);
    const auto snapshot = arrow.createComponentSnapshot (arrow.getLocalBounds());
    EXPECT_GT (inkIn (snapshot, arrow.getLocalBounds()), 50);
    auto redInRow = 0;

    // Row 48 is half way down the 96 pixel height and so crosses the shaft, not the head.
    for (int x = 0; x < 32; ++x)
        redInRow += isNear (snapshot.getPixelAt (x, 48), juce::Colours::red, 100) ? 1 : 0;

    EXPECT_GT (redInRow, 0) << "the shaft's outline, in the new colour";
    // The test does not set this property itself; it comes from making the arrow.
    EXPECT_TRUE ((bool) test.modulator ("Pointer").getObjectTree()[Ids::modulatorIsStatic]);
}
