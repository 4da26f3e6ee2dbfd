/*
 * Draws one frame of a film strip and a text label as the face of a button. The strip, its
 * placement and its direction are kept by the painter; the other settings are read from the
 * owner's properties at each paint. A paint first splits the bounds into image and text, then
 * turns mode, value and mouse state into a frame index, and last puts the text into what the image
 * left over.
 */
#include "Components/Widgets/ZarvoCustomButtonInternal.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/Widgets/ZarvoImageButton.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"

ZarvoCustomButtonInternal::ZarvoCustomButtonInternal (ZarvoImageButton& ownerButton)
    : juce::Button (juce::String()),
      owner (ownerButton)
{
    setSize (128, 32);
}

void ZarvoCustomButtonInternal::setImage (const juce::Image& strip, int frameWidth, int frameHeight, juce::RectanglePlacement placement)
{
    painter.setPlacement (placement);
    painter.setFilmStrip (strip, frameWidth, frameHeight);
}

int ZarvoCustomButtonInternal::chooseFrame (int mode, int value, bool isMouseOver, bool isPressed)
{
    switch (mode)
    {
        case 1:  return isPressed ? 1 : 0;
        case 3:  return isPressed ? (isMouseOver ? 2 : 1) : (isMouseOver ? 0 : 1);
        // The mouse-over frame comes first in the strip and shifts the value frames by one: value
        // 1 draws frame 2, or frame 0 while the mouse is over it unpressed.
        case 2:  return isMouseOver && ! isPressed ? 0 : value + 1;
        default: return value;
    }
}

juce::Rectangle<int> ZarvoCustomButtonInternal::getImageArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Clamping to the button's own size keeps the subtractions below from going negative: 50 on a
    // button 32 high becomes 32 and leaves an image height of 0.
    const auto textHeight = juce::jlimit (0, h, (int) owner.getProperty (Ids::uiImageButtonTextHeight));
    const auto textWidth = juce::jlimit (0, w, (int) owner.getProperty (Ids::uiImageButtonTextWidth));
    const auto position = owner.getProperty (Ids::uiImageButtonTextPosition).toString();

    if (position == "top")
        return { 0, textHeight, w, h - textHeight };

    if (position == "bottom")
        return { 0, 0, w, h - textHeight };

    if (position == "left")
        return { textWidth, 0, w - textWidth, h };

    if (position == "right")
        return { 0, 0, w - textWidth, h };

    // With any other position the image covers the whole button, so the text is drawn over it.
    return getLocalBounds();
}

void ZarvoCustomButtonInternal::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto imageArea = getImageArea();
    const auto frame = chooseFrame ((int) owner.getProperty (Ids::uiImageButtonMode), (int) owner.getComponentValue(),
                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    painter.drawFrame (g, imageArea, frame);

    // What the image leaves of the button, as one box, sized by the text strip where that is set.
    juce::RectangleList<int> rest (getLocalBounds());
    // The image area touches three edges, so one strip remains: position "left" with width 40 on
    // 128 by 32 leaves 0, 0, 40, 32. When the image covers everything, the box is empty at the
    // origin, and text shows only if both sizes below are set.
    rest.subtract (imageArea);
    auto textBox = rest.getBounds();
    const auto textWidth = (int) owner.getProperty (Ids::uiImageButtonTextWidth);
    const auto textHeight = (int) owner.getProperty (Ids::uiImageButtonTextHeight);

    // Zero keeps the leftover size. The left edge stays where it is, so 60 under a 128 wide image
    // confines the text to the left 60 pixels.
    if (textWidth != 0)
        textBox.setWidth (textWidth);

    if (textHeight != 0)
        textBox.setHeight (textHeight);

    g.setColour (juce::Colour::fromString (owner.getProperty (Ids::uiImageButtonTextColour).toString()));
    g.setFont (owner.getFontManager().getFontFromString (owner.getProperty (Ids::uiButtonTextFont).toString()));
    g.drawFittedText (getButtonText(), textBox, justificationFromProperty (owner.getProperty (Ids::uiButtonTextJustification)), 2, 0.0f);
}

void ZarvoCustomButtonInternal::resized()
{
}
