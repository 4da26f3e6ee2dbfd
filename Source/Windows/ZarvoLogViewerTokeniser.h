#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** Colours the log viewer's lines by the level their tag names: a line that starts with "[",
    eight characters and "]" takes the colour of that level (of INFO when the tag is cut short);
    everything else is INFO. */
class ZarvoLogViewerTokeniser final : public juce::CodeTokeniser
{
public:
    ZarvoLogViewerTokeniser() = default;

    /** The level of the tag at the source (a whole line), or 0 for one character of other text. */
    int readNextToken (juce::CodeDocument::Iterator& source) override;

    /** One entry per level, named by its tag and coloured as the log colours it. */
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLogViewerTokeniser)
};
