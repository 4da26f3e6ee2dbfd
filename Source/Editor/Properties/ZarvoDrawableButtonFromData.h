#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** Makes an icon button from SVG text: the normal image from normalSvg (which must parse), the
    pressed image from pressedSvg when that parses (an empty text gives none, so the normal image
    shows in every state), fitted to the button and showing the cursor given. The caller owns the
    button and adds it where it belongs. */
std::unique_ptr<juce::DrawableButton> createDrawableButtonFromData (const juce::String& name,
                                                                    const juce::String& normalSvg,
                                                                    const juce::String& pressedSvg,
                                                                    const juce::MouseCursor& cursor);
