/*
 * Builds the text editor that the label opens for typing and then owns, with the label's font and
 * its explicitly set colours carried over.
 */
#include "Editor/Properties/ZarvoColourLabel.h"

juce::TextEditor* ZarvoColourLabel::createEditorComponent()
{
    auto* editor = new juce::TextEditor (getName());
    editor->setColour (juce::TextEditor::highlightColourId,
                       findColour (juce::Label::backgroundColourId).contrasting (0.5f));
    editor->setInputRestrictions (8, "ABCDEFabcdef0123456789");
    editor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*editor);
    return editor;
}
