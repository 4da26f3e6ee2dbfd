/*
 * Checks the helpers that turn saved properties into drawing settings. The first test compares the
 * flags made from justification names and from a placement number. The second fills a small image
 * through a gradient described by a property tree, then reads single pixels to see where the two
 * colours ended up.
 */
#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"

#include <gtest/gtest.h>

TEST (ZarvoDrawingHelpers, JustificationNamesCompareExactlyAndFallBackToCentred)
{
    // Combined names add their parts, so "centredLeft" is 32 + 1 = 33. The last three rows, with
    // wrong case or no text, give 36 = 4 + 32.
    const std::pair<const char*, int> cases[] = {
        { "left", 1 }, { "right", 2 }, { "horizontallyCentred", 4 }, { "top", 8 }, { "bottom", 16 },
        { "verticallyCentred", 32 }, { "horizontallyJustified", 64 }, { "centred", 36 }, { "centredLeft", 33 },
        { "centredRight", 34 }, { "centredTop", 12 }, { "centredBottom", 20 }, { "topLeft", 9 }, { "topRight", 10 },
        { "bottomLeft", 17 }, { "bottomRight", 18 }, { "Centred", 36 }, { "topleft", 36 }, { "", 36 }
    };

    for (const auto& [name, flags] : cases)
        EXPECT_EQ (justificationFromProperty (name).getFlags(), flags) << name;

    EXPECT_EQ (placementFromProperty (64).getFlags(), 64);
}

TEST (ZarvoDrawingHelpers, GradientFillsAreAnchoredAtTheOriginOfTheContext)
{
    struct Case
    {
        juce::var type;
        const char* colour1;
        // A nearColour2 of (-1, -1) means that only colour 1 is checked.
        juce::Point<int> nearColour1, nearColour2;
    };

    // A 41 by 41 area: colour 1 is red, colour 2 blue.
    const Case cases[] = {
        { 0, "0xffff0000", { 40, 40 }, { -1, -1 } },
        { juce::var(), "ffff0000", { 0, 40 }, { -1, -1 } },
        { 1, "0xffff0000", { 20, 0 }, { 20, 40 } },
        { 2, "0xffff0000", { 0, 20 }, { 40, 20 } },
        { 3, "0xffff0000", { 20, 20 }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type.toString().toStdString());
        juce::ValueTree tree (Ids::component);
        tree.setProperty (Ids::uiGroupBackgroundColour1, c.colour1, nullptr);
        tree.setProperty (Ids::uiGroupBackgroundColour2, "0xff0000ff", nullptr);

        // A void type leaves the property out, which tests the default direction.
        if (! c.type.isVoid())
            tree.setProperty (Ids::uiGroupBackgroundGradientType, c.type, nullptr);

        juce::Image image (juce::Image::ARGB, 41, 41, true);
        {
            juce::Graphics g (image);
            // The area starts at (100, 100), outside the image. Type 1 can run from red at y 0 to
            // blue at y 40 only if that position is ignored.
            fillGradientFromProperties (g, { 100, 100, 41, 41 }, tree, Ids::uiGroupBackgroundGradientType,
                                        Ids::uiGroupBackgroundColour1, Ids::uiGroupBackgroundColour2);
            g.fillAll();
        }

        const auto atColour1 = image.getPixelAt (c.nearColour1.x, c.nearColour1.y);
        EXPECT_GT (atColour1.getRed(), 230);
        EXPECT_LT (atColour1.getBlue(), 25);

        if (c.nearColour2.x >= 0)
        {
            const auto atColour2 = image.getPixelAt (c.nearColour2.x, c.nearColour2.y);
            EXPECT_GT (atColour2.getBlue(), 230);
            EXPECT_LT (atColour2.getRed(), 25);
        }
    }
}
