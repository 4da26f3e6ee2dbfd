/*
 * Parses the text as XML, then builds the drawing from that.
 */
#include "Editor/ZarvoSvgDrawable.h"

std::unique_ptr<juce::Drawable> loadSvgDrawable (const juce::String& svg)
{
    if (auto document = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*document);

    return {};
}
