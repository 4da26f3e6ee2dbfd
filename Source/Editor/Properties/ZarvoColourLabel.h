#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The label of a colour field: its text editor takes at most eight hexadecimal digits (an ARGB
    colour) and highlights in a colour that stands out from the label's background. */
class ZarvoColourLabel final : public juce::Label
{
public:
    ZarvoColourLabel() = default;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoColourLabel)
};
