/*
 * Parses the SVG texts into drawables and builds a button from them, with the pressed image
 * optional and the normal one required.
 */
#include "Editor/Properties/ZarvoDrawableButtonFromData.h"

#include "Editor/ZarvoSvgDrawable.h"

std::unique_ptr<juce::DrawableButton> createDrawableButtonFromData (const juce::String& name,
                                                                    const juce::String& normalSvg,
                                                                    const juce::String& pressedSvg,
                                                                    const juce::MouseCursor& cursor)
{
    const auto normal = loadSvgDrawable (normalSvg);
    jassert (normal != nullptr);
    const auto pressed = loadSvgDrawable (pressedSvg);

    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    // The button makes its own copies of the images, so the drawables may go when this function
    // returns. The null is the mouse-over image.
    button->setImages (normal.get(), nullptr, pressed.get());
    button->setMouseCursor (cursor);
    return button;
}
