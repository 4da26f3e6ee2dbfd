/*
 * Draws the highlight once into a cleared 60 by 20 image and checks single pixels for coverage,
 * gradient, hue and outline.
 */
#include "Editor/ZarvoSelectedRowHighlight.h"

#include <gtest/gtest.h>

TEST (ZarvoSelectedRowHighlight, FillsTheWholeRowWithSquareCornersBrighterAtTheTopAndOutlined)
{
    juce::Image image (juce::Image::ARGB, 60, 20, true);

    {
        juce::Graphics g (image);
        drawSelectedRowHighlight (g, 60, 20, juce::Colour (0xff4364ff), 0.9f, 0.9f, 0.2f, 0.25f);
    }

    // Every corner is covered: the shape is a plain rectangle.
    for (const auto& corner : { juce::Point<int> (0, 0), { 59, 0 }, { 0, 19 }, { 59, 19 } })
        EXPECT_GT (image.getPixelAt (corner.x, corner.y).getAlpha(), 100) << corner.toString();

    // Column 30 is well inside the outline: rows 3 and 16 compare the two ends of the gradient,
    // and at row 10 blue has to outweigh red.
    const auto top = image.getPixelAt (30, 3), bottom = image.getPixelAt (30, 16), middle = image.getPixelAt (30, 10);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
    EXPECT_GT (middle.getBlue(), middle.getRed());
    EXPECT_LT (image.getPixelAt (0, 10).getBrightness(), middle.getBrightness()) << "the dark outline";
}
