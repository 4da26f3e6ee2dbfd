#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Cuts a film-strip image (all positions of a knob, fader or button as equal frames, stacked
    top to bottom or side by side) into frames and draws the frame of a value. Every image
    control draws through one of these, so they all pick their frames by the same rule.
*/
class ZarvoFilmStripPainter
{
public:
    /** Makes a painter of the strip, slicing it at once when it is valid. */
    explicit ZarvoFilmStripPainter (const juce::Image& strip = {}, int frameWidth = 0, int frameHeight = 0);

    /** Keeps the strip and cuts it into as many whole frames as fit along it (a shorter rest is
        left out); an empty strip, or a frame size of 0 or less, gives no frames. */
    void setFilmStrip (const juce::Image& strip, int frameWidth, int frameHeight);

    /** Returns the strip as it was last given. */
    const juce::Image& getFilmStrip() const noexcept                { return filmStrip; }

    /** Sets how a frame is fitted into the area it is drawn in. */
    void setPlacement (juce::RectanglePlacement newPlacement) noexcept { placement = newPlacement; }

    /** Sets whether frames are stacked top to bottom (true) or side by side; the next slicing uses it. */
    void setVertical (bool shouldBeVertical) noexcept               { vertical = shouldBeVertical; }

    /** Returns the index of the last frame: the number of frames minus one, -1 with no frames. */
    int getMaxFrameIndex() const noexcept                           { return frames.size() - 1; }

    /** Returns the frame of a value: its position between the minimum and the maximum spread over
        the frames and rounded to the nearest one (ties to the even one), so the minimum draws the
        first frame and the maximum the last; values outside the range draw the frame at its nearer
        end, and a range whose maximum is not above its minimum draws the first frame.
        Returns -1 when there are no frames. */
    int getFrameIndex (double value, double minimum, double maximum) const;

    /** Returns the strip's area of a frame; empty for an index outside the frames. */
    juce::Rectangle<int> getFrame (int index) const;

    /** Draws a frame into the area with the painter's placement (the part of the frame that lies
        inside the strip; nothing for an index outside the frames). */
    void drawFrame (juce::Graphics& g, juce::Rectangle<int> area, int frameIndex) const;

    /** Returns the strip's area of the frame for the slider's value and range; empty with no frames. */
    juce::Rectangle<int> getFrameForSlider (const juce::Slider& slider) const;

    /** Draws the frame for the slider's value into the area with the painter's placement (the
        part of the frame that lies inside the strip; nothing when none does). */
    void drawFrame (juce::Graphics& g, int x, int y, int width, int height, const juce::Slider& slider) const;

private:
    juce::Image filmStrip;
    juce::Array<juce::Rectangle<int>> frames;
    juce::RectanglePlacement placement { juce::RectanglePlacement::stretchToFit };
    bool vertical = true;

    JUCE_LEAK_DETECTOR (ZarvoFilmStripPainter)
};
