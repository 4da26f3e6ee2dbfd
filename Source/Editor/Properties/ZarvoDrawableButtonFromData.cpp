#include "Editor/Properties/ZarvoDrawableButtonFromData.h"

namespace
{
std::unique_ptr<juce::Drawable> drawableFromSvg (const juce::String& svg)
{
    if (auto document = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*document);

    return {};
}
} // namespace

std::unique_ptr<juce::DrawableButton> createDrawableButtonFromData (const juce::String& name,
                                                                    const juce::String& normalSvg,
                                                                    const juce::String& pressedSvg,
                                                                    const juce::MouseCursor& cursor)
{
    const auto normal = drawableFromSvg (normalSvg);
    jassert (normal != nullptr);
    const auto pressed = drawableFromSvg (pressedSvg);

    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    button->setImages (normal.get(), nullptr, pressed.get());
    button->setMouseCursor (cursor);
    return button;
}
