/*
 * Turns the two text fields, three buttons, case toggle and scope box into searches and
 * replacements. The fields and the toggle are read at the moment of each action, so nothing about
 * a search is kept here. A button press or Return ends in one of the find or replace methods,
 * which pass the texts to the current code editor or, for the wider scopes, to
 * ZarvoLuaMethodSearch.
 */
#include "MethodEditor/ZarvoLuaMethodFind.h"

#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "MethodEditor/ZarvoLuaMethodSearch.h"

namespace
{
// Makes a field that wraps long text over several lines. Return does not insert a line break, so
// it reaches textEditorReturnKeyPressed() and starts the action instead.
std::unique_ptr<juce::TextEditor> makeField()
{
    auto field = std::make_unique<juce::TextEditor>();
    field->setMultiLine (true, true);
    field->setReturnKeyStartsNewLine (false);
    field->setReadOnly (false);
    field->setScrollbarsShown (true);
    field->setCaretVisible (true);
    field->setPopupMenuEnabled (true);
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    field->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    field->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    field->setFont (juce::Font (16.0f, juce::Font::plain));
    return field;
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (16.0f, juce::Font::bold | juce::Font::italic));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}
} // namespace

ZarvoLuaMethodFind::ZarvoLuaMethodFind (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor)
{
    setName ("Search and Replace");

    searchField = makeField();
    replaceField = makeField();

    for (auto* field : { searchField.get(), replaceField.get() })
    {
        field->addListener (this);
        addAndMakeVisible (*field);
    }

    const std::pair<std::unique_ptr<juce::TextButton>*, std::pair<const char*, juce::uint32>> buttons[] = {
        { &findButton, { "Find", 0xffbababa } },
        { &nextButton, { "Next", 0xffcbf2aa } },
        { &allButton, { "All", 0xffa9cfff } },
    };

    for (const auto& [button, look] : buttons)
    {
        *button = std::make_unique<juce::TextButton> (juce::String(), juce::String());
        (*button)->setButtonText (look.first);
        (*button)->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        (*button)->setColour (juce::TextButton::buttonColourId, juce::Colour (look.second));
        (*button)->addListener (this);
        addAndMakeVisible (**button);
    }

    findLabel = makeLabel ("Find");
    replaceLabel = makeLabel ("Replace");
    addAndMakeVisible (*findLabel);
    addAndMakeVisible (*replaceLabel);

    matchCase = std::make_unique<juce::ToggleButton> ("Match Case");
    // Clears the component's name only; the caption set by the constructor stays.
    matchCase->setName ({});
    addAndMakeVisible (*matchCase);

    scopeBox = std::make_unique<juce::ComboBox>();
    scopeBox->setEditableText (false);
    scopeBox->setJustificationType (juce::Justification::centredLeft);
    scopeBox->setTextWhenNothingSelected ("Current");
    scopeBox->setTextWhenNoChoicesAvailable ({});
    // The ids run from 1: Current is 1, All Open 2 and All 3, the numbers buttonClicked() switches
    // on.
    scopeBox->addItemList ({ "Current", "All Open", "All" }, 1);
    addAndMakeVisible (*scopeBox);

    // Must stay last: the size change calls resized(), which uses every child made above.
    setSize (424, 64);
}

ZarvoLuaMethodFind::~ZarvoLuaMethodFind()
{
    searchField->removeListener (this);
    replaceField->removeListener (this);
}

void ZarvoLuaMethodFind::findInCurrentMethod()
{
    if (auto* codeEditor = owner.getCurrentCodeEditor())
        codeEditor->findInCurrentDocument (searchField->getText(), matchCase->getToggleState());
}

void ZarvoLuaMethodFind::findInOpenMethods()
{
    ZarvoLuaMethodSearch::inOpenMethods (owner, searchField->getText(), matchCase->getToggleState());
}

void ZarvoLuaMethodFind::findInAllMethods()
{
    ZarvoLuaMethodSearch::inAllMethods (owner, searchField->getText(), matchCase->getToggleState());
}

void ZarvoLuaMethodFind::replaceNext()
{
    if (auto* codeEditor = owner.getCurrentCodeEditor())
        codeEditor->replaceNext (searchField->getText(), replaceField->getText(), matchCase->getToggleState());
}

void ZarvoLuaMethodFind::replaceAll()
{
    if (auto* codeEditor = owner.getCurrentCodeEditor())
        codeEditor->replaceAll (searchField->getText(), replaceField->getText(), matchCase->getToggleState());
}

void ZarvoLuaMethodFind::focusSearchField()
{
    // JUCE lets only a component on screen take the focus.
    if (searchField->isShowing())
        searchField->grabKeyboardFocus();
}

void ZarvoLuaMethodFind::visibilityChanged()
{
    // Being visible is not enough: a hidden parent also keeps the tab off screen. Once it shows,
    // the old search text is selected so that typing replaces it.
    if (! isShowing())
        return;

    searchField->grabKeyboardFocus();
    searchField->selectAll();
}

void ZarvoLuaMethodFind::resized()
{
    // Horizontal positions scale with the width. At 424, the fractions 0.3302, 0.4505 and 0.0991
    // give 140, 191 and 42, so the search field spans 4 to 144 and Find 144 to 186.
    const auto p = [this] (double fraction) { return juce::roundToInt (fraction * getWidth()); };

    searchField->setBounds (4, 4, p (0.3302), 32);
    replaceField->setBounds (p (0.4505), 4, p (0.3302), 32);
    findButton->setBounds (p (0.3302) + 4, 4, p (0.0991), 32);
    // Adds the rounded parts instead of rounding their sum, so each button starts exactly where
    // its neighbour ends: 191 + 140 = 331, then 331 + 42 = 373.
    nextButton->setBounds (p (0.4505) + p (0.3302), 4, p (0.0991), 32);
    allButton->setBounds (p (0.4505) + p (0.3302) + p (0.0991), 4, p (0.0991), 32);
    findLabel->setBounds (4, 40, 64, 24);
    matchCase->setBounds (72, 40, 96, 24);
    replaceLabel->setBounds (p (0.4505) + 121, 40, 64, 24);
    scopeBox->setBounds (176, 40, 128, 24);
}

void ZarvoLuaMethodFind::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Return in the search field acts as Find and so follows the chosen scope.
    if (&editor == replaceField.get())
        replaceNext();
    else
        buttonClicked (findButton.get());
}

void ZarvoLuaMethodFind::buttonClicked (juce::Button* button)
{
    if (button == findButton.get())
    {
        // The scope counts for Find only; the replacements below stay in the current method. With
        // nothing selected the id is 0, which the default case treats as Current.
        switch (scopeBox->getSelectedId())
        {
            case 2:  findInOpenMethods(); break;
            case 3:  findInAllMethods(); break;
            default: findInCurrentMethod(); break;
        }
    }
    else if (button == nextButton.get())
    {
        replaceNext();
    }
    else if (button == allButton.get())
    {
        replaceAll();
    }
}
