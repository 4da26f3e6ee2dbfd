/*
 * Sets up the text editor that the label opens and, once an edit has changed the text, calls the
 * owner, which reads the new text back from the label.
 */
#include "Editor/Properties/ZarvoTextPropLabel.h"

#include "Editor/Properties/ZarvoTextPropertyComponent.h"

ZarvoTextPropLabel::ZarvoTextPropLabel (ZarvoTextPropertyComponent& ownerEditor, int maximum, bool severalLines)
    : owner (ownerEditor), maximumLength (maximum), multiLine (severalLines)
{
}

juce::TextEditor* ZarvoTextPropLabel::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // JUCE takes a maximum of 0 as no limit.
    textEditor->setInputRestrictions (maximumLength);

    if (multiLine)
    {
        textEditor->setMultiLine (true, true);
        textEditor->setReturnKeyStartsNewLine (true);
    }

    return textEditor;
}

void ZarvoTextPropLabel::textWasEdited()
{
    owner.textWasEdited();
}
