/*
 * Joins one method's code, held in a document, to the code component that shows it and to the
 * method editor around it. Listeners on the document and the component bring edits, keys and mouse
 * events here; edits refresh the tab, and save() passes the text to the method. Searching and
 * replacing work on the method editor's current code editor, while the position of the last hit is
 * kept in the editor that was asked. The method may be absent, so code that uses it checks first.
 */
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "Lua/ZarvoLuaDebugger.h"

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MethodEditor/GenericCodeEditorComponent.h"
#include "MethodEditor/ZarvoLuaCodeTokeniser.h"
#include "MethodEditor/ZarvoLuaMethodEditArea.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "MethodEditor/ZarvoLuaMethodSearch.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
const juce::Colour gutterColour { 0xffd3d3d3 };

int indexOf (const juce::String& text, const juce::String& searched, int from, bool matchCase)
{
    return matchCase ? text.indexOf (from, searched) : text.indexOfIgnoreCase (from, searched);
}
} // namespace

ZarvoLuaMethodCodeEditor::ZarvoLuaMethodCodeEditor (ZarvoLuaMethodEditor& ownerEditor, ZarvoLuaMethod* editedMethod)
    : owner (ownerEditor),
      method (editedMethod),
      methodUuid (editedMethod != nullptr ? editedMethod->getMethodTree()[Ids::uuid].toString() : juce::String())
{
    // The code component is given a bare pointer to the tokeniser, so the tokeniser is made first
    // and, in the destructor, deleted last.
    tokeniser = std::make_unique<ZarvoLuaCodeTokeniser>();
    codeComponent = std::make_unique<GenericCodeEditorComponent> (*this, document, tokeniser.get());
    addAndMakeVisible (*codeComponent);

    auto& manager = owner.getPanel().getOwner();
    codeComponent->setScrollbarThickness ((int) manager.getProperty (Ids::zarvoScrollbarThickness));

    if (editedMethod != nullptr)
        document.replaceAllContent (editedMethod->getCode());

    // The loaded text becomes the saved state, and undo cannot go back to the empty document
    // before it. The document listener is added only afterwards, so that loading does not count as
    // an edit.
    document.setSavePoint();
    document.clearUndoHistory();

    document.addListener (this);
    // With true, events of the code component's nested children arrive as well; mouseMove() has to
    // sort them out.
    codeComponent->addMouseListener (this, true);
    codeComponent->addKeyListener (this);
    codeComponent->setColour (juce::CodeEditorComponent::lineNumberBackgroundId, gutterColour);

    if (editedMethod != nullptr)
        editedMethod->setCodeEditor (this);

    setFontAndColour (owner.getCodeEditorFont(), owner.getCodeEditorColour());
}

ZarvoLuaMethodCodeEditor::~ZarvoLuaMethodCodeEditor()
{
    // The method must not keep a pointer to a deleted editor.
    if (method != nullptr)
        method->setCodeEditor (nullptr);

    document.removeListener (this);
    codeComponent->removeMouseListener (this);
    codeComponent->removeKeyListener (this);
    codeComponent.reset();
    tokeniser.reset();
}

void ZarvoLuaMethodCodeEditor::relinkMethod (ZarvoLuaMethod* newMethod)
{
    // Links again only when no method is held and the uuid matches the one noted at construction;
    // a linked editor is never moved to another method.
    if (method != nullptr || newMethod == nullptr || newMethod->getMethodTree()[Ids::uuid].toString() != methodUuid)
        return;

    method = newMethod;
    newMethod->setCodeEditor (this);
}

void ZarvoLuaMethodCodeEditor::setFontAndColour (const juce::Font& font, juce::Colour background)
{
    codeComponent->setColour (juce::CodeEditorComponent::backgroundColourId, background);
    codeComponent->setFont (font);
}

void ZarvoLuaMethodCodeEditor::resized()
{
    codeComponent->setBounds (getLocalBounds());
}

//==============================================================================
bool ZarvoLuaMethodCodeEditor::save (bool compile)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto hadChanged = document.hasChangedSinceSavePoint();
    auto stored = false;

    if (auto* edited = method.get())
    {
        stored = edited->saveCode (compile);

        // Only text that reached the method counts as saved; after a failed write it stays
        // marked, and the window's close question knows of it.
        if (stored)
            document.setSavePoint();

        owner.getMethodEditArea().showOutputTab();

        // The panel is told only of a stored change to code that is not kept in a file. hadChanged
        // is read before saving, since setSavePoint() clears that state.
        if (stored && hadChanged && ! edited->isSourceInFile())
            owner.getPanel().luaManagerChanged();
    }

    // Runs after a failed write too, and also when there is no method.
    owner.updateTab (this, true, compile);
    return stored;
}

void ZarvoLuaMethodCodeEditor::goToLine (int line, bool select)
{
    codeComponent->scrollToLine (juce::jmax (0, line - 3));
    const juce::CodeDocument::Position start (document, line - 1, 0);
    codeComponent->moveCaretTo (start, false);

    // The line break is cut off so that the selection stays within the line, and at most 1024
    // characters are selected.
    if (select)
        codeComponent->moveCaretTo (start.movedBy (juce::jmin (1024, document.getLine (line - 1).trimCharactersAtEnd ("\r\n").length())), true);

    codeComponent->grabKeyboardFocus();
    codeComponent->hideGoToPanel();
}

void ZarvoLuaMethodCodeEditor::highlightLine (int line)
{
    // Unlike goToLine(), puts the line at the very top, selects its full length and leaves the
    // keyboard focus alone.
    codeComponent->scrollToLine (line - 1);
    const juce::CodeDocument::Position start (document, line - 1, 0);
    const auto length = document.getLine (line - 1).trimCharactersAtEnd ("\r\n").length();
    codeComponent->selectRegion (start, start.movedBy (length));
}

//==============================================================================
void ZarvoLuaMethodCodeEditor::findInCurrentDocument (const juce::String& text, bool matchCase)
{
    auto* current = owner.getCurrentCodeEditor();

    if (current == nullptr)
        return;

    // Starts one character after the last hit; with -1 that is the start of the text. A miss or an
    // empty search text stores -1, so the next call begins at the top again.
    const auto found = text.isEmpty() ? -1 : indexOf (current->document.getAllContent(), text, lastFoundPosition + 1, matchCase);
    lastFoundPosition = found;

    if (found >= 0)
        current->codeComponent->selectRegion ({ current->document, found }, { current->document, found + text.length() });
}

void ZarvoLuaMethodCodeEditor::replaceNext (const juce::String& search, const juce::String& replacement, bool matchCase)
{
    auto* current = owner.getCurrentCodeEditor();

    if (current == nullptr)
        return;

    // Moves on to the next hit and replaces that one, not whatever is selected. The result comes
    // back through lastFoundPosition.
    findInCurrentDocument (search, matchCase);

    if (lastFoundPosition < 0)
        return;

    current->document.newTransaction();
    current->document.deleteSection (lastFoundPosition, lastFoundPosition + search.length());
    current->document.insertText (lastFoundPosition, replacement);
}

void ZarvoLuaMethodCodeEditor::replaceAll (const juce::String& search, const juce::String& replacement, bool matchCase)
{
    if (owner.getCurrentCodeEditor() == nullptr)
        return;

    lastFoundPosition = -1;

    for (;;)
    {
        // Replacing "a" by "aa" in "aba": the hit at 0 sets the position to 1, so the next search
        // starts at 2 and finds the old "a", now at 3. With an empty replacement the position
        // steps back by one, and the search resumes where the text was removed.
        replaceNext (search, replacement, matchCase);

        if (lastFoundPosition < 0)
            return;

        // The search goes on after the text just inserted, which may hold the search text.
        lastFoundPosition += replacement.length() - 1;
    }
}

void ZarvoLuaMethodCodeEditor::findInAllMethods (const juce::String& text)
{
    // The next search in the current document starts from the top again.
    lastFoundPosition = -1;
    ZarvoLuaMethodSearch::inAllMethods (owner, text, codeComponent->isCaseSensitiveSearch());
}

void ZarvoLuaMethodCodeEditor::findInOpenMethods (const juce::String& text)
{
    lastFoundPosition = -1;
    ZarvoLuaMethodSearch::inOpenMethods (owner, text, codeComponent->isCaseSensitiveSearch());
}

//==============================================================================
juce::String ZarvoLuaMethodCodeEditor::getLinkAt (int position) const
{
    const auto text = document.getAllContent();

    if (position >= text.length())
        return {};

    // Walks out to whitespace on both sides. In "ab cd" at position 4, start stops on the blank at
    // 2 and end at 5; trim() then drops the blank. A position on whitespace gives an empty word
    // and so no link.
    auto start = position;

    while (start > 0 && ! juce::CharacterFunctions::isWhitespace (text[start]))
        --start;

    auto end = position;

    while (end < text.length() && ! juce::CharacterFunctions::isWhitespace (text[end]))
        ++end;

    const auto word = text.substring (start, end).trim();
    return word.startsWith ("http://") && juce::URL::isProbablyAWebsiteURL (word) ? word : juce::String();
}

void ZarvoLuaMethodCodeEditor::mouseMove (const juce::MouseEvent& e)
{
    // Coordinates of a nested child would be relative to that child and give a wrong text
    // position.
    if (e.eventComponent != codeComponent.get())
        return;

    const auto position = codeComponent->getPositionAt (e.x, e.y).getPosition();

    // Only the hand is turned back into the text cursor; a different cursor stays as it is.
    if (getLinkAt (position).isNotEmpty())
        codeComponent->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (codeComponent->getMouseCursor() == juce::MouseCursor::PointingHandCursor)
        codeComponent->setMouseCursor (juce::MouseCursor::IBeamCursor);
}

void ZarvoLuaMethodCodeEditor::mouseDown (const juce::MouseEvent&)
{
    // JUCE gives a click to the component itself before its listeners, so the caret already stands
    // where the user clicked.
    const auto link = getLinkAt (codeComponent->getCaretPos().getPosition());

    if (link.isNotEmpty())
        owner.getPanel().getOwner().getUserInterface().getDialogs().openUrl (juce::URL (link));
}

// JUCE asks key listeners before the component's own key handling, so returning true keeps a key
// from the code component, and false lets it through as ordinary input.
bool ZarvoLuaMethodCodeEditor::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // Made upper case so that the shortcuts match whichever case the key code has.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

    if (mods.isCtrlDown() && (code == juce::KeyPress::tabKey || code == juce::KeyPress::deleteKey))
        return owner.keyPressed (key, originatingComponent);

    if (mods.isCtrlDown() && letter == 'S')
    {
        saveDocument();
        return true;
    }

    if (mods.isCtrlDown() && (letter == 'F' || letter == 'H'))
    {
        codeComponent->showFindPanel (letter == 'H');
        return true;
    }

    if (mods.isCtrlDown() && letter == 'G')
    {
        codeComponent->showGoToPanel();
        return true;
    }

    if (code == juce::KeyPress::F3Key && mods.isShiftDown())
    {
        // Shift+F3 searches forwards, Ctrl+Shift+F3 backwards; F3 without Shift is not handled
        // here.
        codeComponent->findSelection (! mods.isCtrlDown());
        return true;
    }

    if (code == juce::KeyPress::F7Key)
    {
        saveAndCompileDocument();
        return true;
    }

    if (code == juce::KeyPress::F8Key)
    {
        owner.saveAndCompileAll();
        return true;
    }

    if (code == juce::KeyPress::F9Key && ! mods.isAnyModifierKeyDown())
    {
        toggleBreakpoint (codeComponent->getCaretPos().getLineNumber() + 1);
        return true;
    }

    return false;
}

//==============================================================================
juce::String ZarvoLuaMethodCodeEditor::getBreakpointFile() const
{
    // Breakpoints are filed under the method's name; an editor without a method uses a fixed name
    // instead.
    return method != nullptr ? method->getName() : juce::String ("zarvo");
}

void ZarvoLuaMethodCodeEditor::toggleBreakpoint (int line)
{
    auto* debugger = owner.getLuaDebugger();

    if (debugger == nullptr)
        return;

    const auto file = getBreakpointFile();
    // Sets the breakpoint when the line has none and clears it otherwise. Lines count from 1,
    // hence the + 1 at the F9 key.
    debugger->setBreakpoint (line, file, ! debugger->getBreakpointLines (file).contains (line));
    repaint();
}

// Drawn over the children because the code component fills the whole editor and would hide
// anything painted beneath it.
void ZarvoLuaMethodCodeEditor::paintOverChildren (juce::Graphics& g)
{
    auto* debugger = owner.getLuaDebugger();

    if (debugger == nullptr)
        return;

    // A red dot in the line-number gutter marks each line with a breakpoint.
    g.setColour (juce::Colours::red);

    for (const auto line : debugger->getBreakpointLines (getBreakpointFile()))
    {
        // The debugger may hold lines that this text does not have, for instance after lines were
        // deleted.
        if (line < 1 || line > document.getNumLines())
            continue;

        const auto bounds = codeComponent->getCharacterBounds ({ document, line - 1, 0 });
        // At most 10 pixels, and 2 less than the line height when that is smaller: a height of 16
        // gives 10, a height of 9 gives 7.
        const auto size = juce::jmin (10.0f, (float) bounds.getHeight() - 2.0f);
        const auto centre = getLocalPoint (codeComponent.get(), juce::Point<int> (0, bounds.getCentreY())).toFloat();
        g.fillEllipse (codeComponent->getX() + 3.0f, centre.y - size / 2.0f, size, size);
    }
}

//==============================================================================
void ZarvoLuaMethodCodeEditor::codeDocumentTextInserted (const juce::String&, int)
{
    // Closes the undo transaction, so that the next edit starts an undo step of its own.
    document.newTransaction();
    owner.updateTab (this, false, false);
}

void ZarvoLuaMethodCodeEditor::codeDocumentTextDeleted (int, int)
{
    document.newTransaction();
    owner.updateTab (this, false, false);
}

void ZarvoLuaMethodCodeEditor::handleAsyncUpdate()
{
    // The same refresh as after an edit, with both flags false, unlike the call in save().
    owner.updateTab (this, false, false);
}
