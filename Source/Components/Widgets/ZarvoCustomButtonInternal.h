#pragma once

#include "Components/LookAndFeel/ZarvoFilmStripPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoImageButton;

/** The framework button inside a `ZarvoImageButton`: it draws one frame of its owner's film
    strip, chosen by the owner's mode, value and the mouse, into the image area and the button's
    text into the rest. All drawing settings are the owner's properties. */
class ZarvoCustomButtonInternal final : public juce::Button
{
public:
    /** Makes the inner button of an owner, which outlives it; 128 by 32 until laid out. */
    explicit ZarvoCustomButtonInternal (ZarvoImageButton& owner);

    /** Keeps the strip and cuts it into frames of the size, stacked as set by setVertical; a null
        strip, or a frame size of 0 or less, gives no frames. */
    void setImage (const juce::Image& strip, int frameWidth, int frameHeight, juce::RectanglePlacement placement);

    /** Sets whether the frames lie top to bottom (true) or side by side; the next setImage uses it. */
    void setVertical (bool shouldBeVertical) noexcept               { painter.setVertical (shouldBeVertical); }

    /** Returns the strip's area of a frame; empty for an index outside the frames. */
    juce::Rectangle<int> getFrame (int index) const                 { return painter.getFrame (index); }

    /** Returns the index of the frame for a mode, the owner's value and the mouse: 1 momentary
        (0 at rest, 1 pressed), 3 momentary with a mouse-over frame (1 at rest, 0 over, 2 pressed
        over, 1 pressed outside), 2 normal with a mouse-over frame (value + 1, 0 over without a
        press); 0 and any other mode the value. */
    static int chooseFrame (int mode, int value, bool isMouseOver, bool isPressed);

    /** Returns the area the frame is drawn in, from the text position and the text strip's size;
        a strip larger than the button leaves an empty area, never a negative one. */
    juce::Rectangle<int> getImageArea() const;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The owner lays the button out. */
    void resized() override;

private:
    ZarvoImageButton& owner;
    ZarvoFilmStripPainter painter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoCustomButtonInternal)
};
