#include "MethodEditor/GenericCodeEditorComponent.h"

#include "MethodEditor/ZarvoLuaCodeTokeniser.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"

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
GenericCodeEditorComponent::FindPanel::FindPanel()
{
    setWantsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::focusContainer);

    searchField.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    searchField.addListener (this);
    addAndMakeVisible (searchField);

    searchLabel.setText ("Find:", juce::dontSendNotification);
    searchLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    searchLabel.attachToComponent (&searchField, true);

    matchCase.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    matchCase.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (matchCase);

    previousButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    nextButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    previousButton.setWantsKeyboardFocus (true);
    nextButton.setWantsKeyboardFocus (true);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (goButton);

    scopeBox.addItemList ({ "Current", "All Open", "All" }, 1);
    targetBox.addItemList ({ "Editor", "Output", "Methods" }, 1);

    for (auto* box : { &scopeBox, &targetBox })
    {
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setSelectedItemIndex (0, juce::dontSendNotification);
        box->addListener (this);
        addAndMakeVisible (*box);
    }

    // Only the code editor is searched as it is typed into.
    targetBox.setEnabled (false);

    for (juce::Button* button : { (juce::Button*) &matchCase, (juce::Button*) &previousButton, (juce::Button*) &nextButton, (juce::Button*) &goButton })
        button->addListener (this);
}

GenericCodeEditorComponent::FindPanel::~FindPanel()
{
    searchField.removeListener (this);

    if (replaceField != nullptr)
        replaceField->removeListener (this);
}

GenericCodeEditorComponent* GenericCodeEditorComponent::FindPanel::getCodeComponent() const
{
    return findParentComponentOfClass<GenericCodeEditorComponent>();
}

void GenericCodeEditorComponent::FindPanel::setSearchText (const juce::String& text)
{
    searchField.setText (text, true);
}

void GenericCodeEditorComponent::FindPanel::restoreSettings()
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    const auto& settings = code->getOwner().getOwner().getFindSettings();
    matchCase.setToggleState (settings.matchCase, juce::dontSendNotification);
    scopeBox.setText (settings.scope, juce::dontSendNotification);
    targetBox.setText (settings.target, juce::dontSendNotification);
    searchField.setText (settings.searchText, true);
}

void GenericCodeEditorComponent::FindPanel::addReplaceRow()
{
    if (replaceField != nullptr)
        replaceField->removeListener (this);

    replaceField = std::make_unique<juce::TextEditor>();
    replaceField->setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
    addAndMakeVisible (*replaceField);

    replaceLabel = std::make_unique<juce::Label>();
    replaceLabel->setText ("Replace:", juce::dontSendNotification);
    replaceLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    replaceLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    replaceLabel->attachToComponent (replaceField.get(), true);

    replaceNextButton = std::make_unique<juce::TextButton> (">", "Replace Next");
    replaceAllButton = std::make_unique<juce::TextButton> ("A", "Replace all in current");
    replaceNextButton->setConnectedEdges (juce::Button::ConnectedOnRight);
    replaceAllButton->setConnectedEdges (juce::Button::ConnectedOnLeft);

    for (auto* button : { replaceNextButton.get(), replaceAllButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    replaceField->addListener (this);
    resized();
}

void GenericCodeEditorComponent::FindPanel::search()
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    switch (scopeBox.getSelectedItemIndex())
    {
        case 1:  code->getOwner().findInOpenMethods (searchField.getText()); break;
        case 2:  code->getOwner().findInAllMethods (searchField.getText()); break;
        default: if (targetBox.getSelectedItemIndex() == 0) code->findNext (true, true); break;
    }
}

void GenericCodeEditorComponent::FindPanel::paint (juce::Graphics& g)
{
    paintPanelBackground (*this, g);
}

void GenericCodeEditorComponent::FindPanel::resized()
{
    auto y = 5;
    searchField.setBounds (45, y, getWidth() - 90, 24);
    goButton.setBounds (searchField.getRight() + 5, 6, 30, 24);
    y = 35;

    if (replaceField != nullptr)
    {
        replaceField->setBounds (45, y, getWidth() - 90, 24);
        replaceNextButton->setBounds (replaceField->getRight(), y, 20, 24);
        replaceAllButton->setBounds (replaceNextButton->getRight(), y, 20, 24);
        y = 65;
    }

    matchCase.setBounds (0, y, 75, 22);
    targetBox.setBounds (matchCase.getRight(), y, 70, 24);
    scopeBox.setBounds (targetBox.getRight() + 5, y, 70, 24);
    previousButton.setBounds (scopeBox.getRight(), y, 15, 24);
    nextButton.setBounds (previousButton.getRight(), y, 15, 24);
}

void GenericCodeEditorComponent::FindPanel::textEditorTextChanged (juce::TextEditor&)
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    if (targetBox.getSelectedItemIndex() == 0)
        code->findNext (true, false);

    code->getOwner().getOwner().getFindSettings().searchText = searchField.getText();
}

void GenericCodeEditorComponent::FindPanel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    if (&editor == replaceField.get())
        code->getOwner().replaceNext (searchField.getText(), replaceField->getText(), matchCase.getToggleState());
    else
        search();
}

void GenericCodeEditorComponent::FindPanel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // The code editor deletes this panel.
    if (auto* code = getCodeComponent())
        code->hideFindPanel();
}

void GenericCodeEditorComponent::FindPanel::buttonClicked (juce::Button* button)
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    if (button == &nextButton)
        code->findNext (true, true);
    else if (button == &previousButton)
        code->findNext (false, false);
    else if (button == &goButton)
        search();
    else if (button == &matchCase)
        code->getOwner().getOwner().getFindSettings().matchCase = matchCase.getToggleState();
    else if (button == replaceNextButton.get())
        code->getOwner().replaceNext (searchField.getText(), replaceField->getText(), matchCase.getToggleState());
    else if (button == replaceAllButton.get())
        code->getOwner().replaceAll (searchField.getText(), replaceField->getText(), matchCase.getToggleState());
}

void GenericCodeEditorComponent::FindPanel::comboBoxChanged (juce::ComboBox* box)
{
    auto* code = getCodeComponent();

    if (code == nullptr)
        return;

    auto& settings = code->getOwner().getOwner().getFindSettings();

    if (box == &targetBox)
    {
        const auto inEditor = targetBox.getSelectedItemIndex() == 0;
        scopeBox.setEnabled (inEditor);

        for (juce::Component* part : { (juce::Component*) replaceField.get(), (juce::Component*) replaceLabel.get(),
                                       (juce::Component*) replaceNextButton.get(), (juce::Component*) replaceAllButton.get() })
            if (part != nullptr)
                part->setEnabled (inEditor);

        settings.target = targetBox.getText();
    }
    else if (box == &scopeBox)
    {
        settings.scope = scopeBox.getText();
    }
}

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
    findPanel.reset();
    goToPanel.reset();
}

void GenericCodeEditorComponent::showFindPanel (bool withReplace)
{
    if (findPanel == nullptr)
    {
        findPanel = std::make_unique<FindPanel>();
        addAndMakeVisible (*findPanel);
        resized();
    }

    // An empty selection keeps the text searched last.
    if (const auto selected = getTextInRange (getHighlightedRegion()); selected.isNotEmpty())
        findPanel->setSearchText (selected);

    findPanel->restoreSettings();

    if (withReplace)
        findPanel->addReplaceRow();

    findPanel->getSearchField().grabKeyboardFocus();
    findPanel->getSearchField().selectAll();
    owner.getOwner().getFindSettings().panelShown = true;
}

void GenericCodeEditorComponent::hideFindPanel()
{
    owner.getOwner().getFindSettings().panelShown = false;
    findPanel.reset();
}

void GenericCodeEditorComponent::handleEscapeKey()
{
    juce::CodeEditorComponent::handleEscapeKey();
    hideFindPanel();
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
    if (findPanel != nullptr)
        return findPanel->getSearchField().getText();

    return getTextInRange (getHighlightedRegion());
}

bool GenericCodeEditorComponent::isCaseSensitiveSearch()
{
    if (findPanel != nullptr)
        caseSensitive = findPanel->getMatchCaseToggle().getToggleState();

    return caseSensitive;
}

void GenericCodeEditorComponent::findNext (bool forwards, bool skipCurrentSelection)
{
    const auto text = getSearchString();

    if (text.isEmpty())
        return;

    const auto matchesCase = isCaseSensitiveSearch();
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

        const auto found = findInLine (line, text, forwards, matchesCase, juce::jmax (0, index));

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

    if (findPanel != nullptr)
    {
        const auto width = juce::jmin (260, getWidth() - 32);
        findPanel->setBounds (getWidth() - 6 - width, 4, width, 100);
    }

    if (goToPanel != nullptr)
    {
        const auto width = juce::jmin (160, getWidth() - 32);
        goToPanel->setBounds (getWidth() - 6 - width, getHeight() - 40, width, 40);
    }
}
