/*
 * Turns a value into a rectangle of the strip and paints that part. Slicing fills a list of
 * frames, and both the choice of a frame and the drawing work from that list, so a change of
 * direction shows only after the strip is given again.
 */
#include "Components/LookAndFeel/ZarvoFilmStripPainter.h"

ZarvoFilmStripPainter::ZarvoFilmStripPainter (const juce::Image& strip, int frameWidth, int frameHeight)
{
    if (strip.isValid())
        setFilmStrip (strip, frameWidth, frameHeight);
}

void ZarvoFilmStripPainter::setFilmStrip (const juce::Image& strip, int frameWidth, int frameHeight)
{
    // Cleared before the checks, so a rejected strip or size leaves no frames of the former one.
    frames.clear();
    filmStrip = strip;

    if (! strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto numFrames = vertical ? strip.getHeight() / frameHeight : strip.getWidth() / frameWidth;

    for (int i = 0; i < numFrames; ++i)
        frames.add (vertical ? juce::Rectangle<int> (0, i * frameHeight, frameWidth, frameHeight)
                             : juce::Rectangle<int> (i * frameWidth, 0, frameWidth, frameHeight));
}

int ZarvoFilmStripPainter::getFrameIndex (double value, double minimum, double maximum) const
{
    const auto last = getMaxFrameIndex();

    if (last < 0)
        return -1;

    // Keeps the division below from a zero range; written as a negation, it also catches a limit
    // that is not a number.
    if (! (minimum < maximum))
        return 0;

    // With 11 frames over 0 to 1, last is 10: 0.34 gives 3.4 and so frame 3, while 1.2 gives 12,
    // limited to 10.
    const auto position = (float) ((value - minimum) / (maximum - minimum) * last);
    return juce::jlimit (0, last, juce::roundToInt (position));
}

juce::Rectangle<int> ZarvoFilmStripPainter::getFrame (int index) const
{
    return juce::isPositiveAndBelow (index, frames.size()) ? frames.getReference (index) : juce::Rectangle<int>();
}

void ZarvoFilmStripPainter::drawFrame (juce::Graphics& g, juce::Rectangle<int> area, int frameIndex) const
{
    // Frames follow the given size, not the image: a frame 100 wide on a strip 80 wide is cut to
    // 80.
    const auto frame = getFrame (frameIndex).getIntersection (filmStrip.getBounds());

    if (frame.isEmpty())
        return;

    g.drawImage (filmStrip.getClippedImage (frame), area.toFloat(), placement, false);
}

juce::Rectangle<int> ZarvoFilmStripPainter::getFrameForSlider (const juce::Slider& slider) const
{
    return getFrame (getFrameIndex (slider.getValue(), slider.getMinimum(), slider.getMaximum()));
}

void ZarvoFilmStripPainter::drawFrame (juce::Graphics& g, int x, int y, int width, int height, const juce::Slider& slider) const
{
    drawFrame (g, { x, y, width, height }, getFrameIndex (slider.getValue(), slider.getMinimum(), slider.getMaximum()));
}
