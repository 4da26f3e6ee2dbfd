#include "MethodEditor/GenericCodeEditorComponent.h"

#include "MethodEditor/ZarvoLuaCodeTokeniser.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"

namespace
{
void paintPanelBackground (juce::Component& panel, juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle (1.0f, 1.0f, (float) panel.getWidth() - 2.0f, (float) panel.getHeight() - 2.0f, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (outline);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// The index of the text in the line, the first at or after the index (forwards) or the last
// (backwards); -1 when none.
int findInLine (const juce::String& line, const juce::String& text, bool forwards, bool caseSensitive, int from)
{
    if (forwards)
        return caseSensitive ? line.indexOf (from, text) : line.indexOfIgnoreCase (from, text);

    return caseSensitive ? line.lastIndexOf (text) : line.lastIndexOfIgnoreCase (text);
}
} // namespace

//==============================================================================
GenericCodeEditorComponent::GoToPanel::GoToPanel (GenericCodeEditorComponent& ownerComponent)
    : owner (ownerComponent)
{
    setWantsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::focusContainer);

    lineField.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    lineField.setInputRestrictions (5, "1234567890");
    lineField.addListener (this);
    addAndMakeVisible (lineField);

    label.setText ("Go To:", juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.attachToComponent (&lineField, true);

    goButton.addListener (this);
    addAndMakeVisible (goButton);
}

GenericCodeEditorComponent::GoToPanel::~GoToPanel()
{
    lineField.removeListener (this);
    goButton.removeListener (this);
}

void GenericCodeEditorComponent::GoToPanel::paint (juce::Graphics& g)
{
    paintPanelBackground (*this, g);
}

void GenericCodeEditorComponent::GoToPanel::resized()
{
    lineField.setBounds (45, 5, getWidth() - 90, 24);
    goButton.setBounds (lineField.getRight() + 5, 6, 30, 24);
}

void GenericCodeEditorComponent::GoToPanel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    go();
}

void GenericCodeEditorComponent::GoToPanel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    owner.hideGoToPanel();
}

void GenericCodeEditorComponent::GoToPanel::buttonClicked (juce::Button*)
{
    go();
}

void GenericCodeEditorComponent::GoToPanel::go()
{
    // The owner deletes this panel on the way.
    owner.goToLine (lineField.getText().getIntValue());
}

//==============================================================================
GenericCodeEditorComponent::GenericCodeEditorComponent (ZarvoLuaMethodCodeEditor& ownerEditor, juce::CodeDocument& document,
                                                        ZarvoLuaCodeTokeniser* tokeniser)
    : juce::CodeEditorComponent (document, tokeniser),
      owner (ownerEditor)
{
    setColour (lineNumberTextId, juce::Colours::black);
}

GenericCodeEditorComponent::~GenericCodeEditorComponent()
{
    goToPanel.reset();
}

void GenericCodeEditorComponent::showGoToPanel()
{
    if (goToPanel == nullptr)
    {
        goToPanel = std::make_unique<GoToPanel> (*this);
        addAndMakeVisible (*goToPanel);
        resized();
    }

    goToPanel->getLineField().grabKeyboardFocus();
    goToPanel->getLineField().selectAll();
}

void GenericCodeEditorComponent::hideGoToPanel()
{
    goToPanel.reset();
}

void GenericCodeEditorComponent::goToLine (int line)
{
    owner.goToLine (line, false);
}

void GenericCodeEditorComponent::findSelection (bool forwards)
{
    if (getSearchString().isEmpty())
        return;

    if (forwards)
        findNext (true, true);
    else
        findNext (false, false);
}

juce::String GenericCodeEditorComponent::getSearchString()
{
    return getTextInRange (getHighlightedRegion());
}

void GenericCodeEditorComponent::findNext (bool forwards, bool skipCurrentSelection)
{
    const auto text = getSearchString();

    if (text.isEmpty())
        return;

    const auto selection = getHighlightedRegion();
    const juce::CodeDocument::Position start (getDocument(), skipCurrentSelection ? selection.getEnd() : selection.getStart());
    auto& document = getDocument();
    const auto numLines = document.getNumLines();
    auto lineNumber = start.getLineNumber();
    auto index = start.getIndexInLine();

    for (int searched = 0; searched < numLines; ++searched)
    {
        auto line = document.getLine (lineNumber);

        if (! forwards && index >= 0)
            line = line.substring (0, index);

        const auto found = findInLine (line, text, forwards, caseSensitive, juce::jmax (0, index));

        if (found >= 0)
        {
            const juce::CodeDocument::Position matchStart (document, lineNumber, found);
            selectRegion (matchStart, matchStart.movedBy (text.length()));
            return;
        }

        if (forwards)
        {
            lineNumber = (lineNumber + 1) % numLines;
            index = 0;
        }
        else
        {
            lineNumber = lineNumber > 0 ? lineNumber - 1 : numLines - 1;
            index = -1;
        }
    }
}

void GenericCodeEditorComponent::resized()
{
    juce::CodeEditorComponent::resized();

    if (goToPanel != nullptr)
    {
        const auto width = juce::jmin (160, getWidth() - 32);
        goToPanel->setBounds (getWidth() - 6 - width, getHeight() - 40, width, 40);
    }
}
