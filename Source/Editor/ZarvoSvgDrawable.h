#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The drawing of an SVG text; null when the text does not parse as SVG. */
std::unique_ptr<juce::Drawable> loadSvgDrawable (const juce::String& svg);
