#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoTextPropertyComponent;

/** The label of a text property editor: its editor takes at most the maximum number of characters
    and, when multi-line, wraps words and starts a new line on return; each finished edit goes to
    the owner. Message thread only.
*/
class ZarvoTextPropLabel final : public juce::Label
{
public:
    /** Reports its edits to the owner, which outlives it. */
    ZarvoTextPropLabel (ZarvoTextPropertyComponent& owner, int maximumLength, bool multiLine);

    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;

private:
    ZarvoTextPropertyComponent& owner;
    const int maximumLength;
    const bool multiLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTextPropLabel)
};
