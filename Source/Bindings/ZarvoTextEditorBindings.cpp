/*
 * Binds the editor's member functions directly where luabind can use them as they are. Small free
 * functions stand in where a reference has to become a value, where a Lua table has to serve as a
 * listener, or where the function comes from another base. luabind passes the editor as their
 * first argument, so scripts call them with a colon like real members. No state is kept here:
 * text, caret and selection live in the editor, and listener tables go to ZarvoLuaWidgetListeners.
 */
#include "Bindings/ZarvoTextEditorBindings.h"
#include "Bindings/ZarvoLuaWidgetListeners.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::TextEditor;

// The framework returns a reference to a Value held inside the editor. The copy gives the script
// an object of its own that doesn't depend on the editor's lifetime, yet still shares the same
// value source: setting it to "abc" reaches the editor's text.
juce::Value getTextValue (TextEditor& editor)                             { return juce::Value (editor.getTextValue()); }
// The framework's own addListener wants a C++ TextEditor::Listener, while a script has a table of
// functions, so the table goes to ZarvoLuaWidgetListeners together with the editor it is to listen
// to.
void addListener (TextEditor& editor, const luabind::object& listener)    { ZarvoLuaWidgetListeners::add (editor, listener); }
// Has to go through the same helper class as addListener, with the same editor, because the
// framework's removeListener expects a C++ listener and not a Lua table.
void removeListener (TextEditor& editor, const luabind::object& listener) { ZarvoLuaWidgetListeners::remove (editor, listener); }

// The caret rectangle comes from the framework's text input base.
juce::Rectangle<int> getCaretRectangle (const TextEditor& editor)         { return editor.getCaretRectangle(); }
} // namespace

// luabind looks up the base while it registers a derived class, so Component must already be
// registered in this state before the call.
void ZarvoTextEditorBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Component;

    // A bound member pointer carries no C++ default arguments, so scripts must pass each
    // parameter: editor:setText ("abc", false) works, while editor:setText ("abc") matches no
    // overload. The two constructors differ, since they make real constructor calls that fill in
    // the defaults. The casts pick one signature where the framework overloads a name.
    // moveCaretToEnd is registered twice: without an argument it just moves the caret, with true
    // it also extends the selection. The second argument of setInputFilter decides whether the
    // editor takes ownership of the filter.
    module (state)
    [
        class_<TextEditor, Component> ("TextEditor")
            .def (constructor<>())
            .def (constructor<const juce::String&>())
            .def ("setMultiLine", &TextEditor::setMultiLine)
            .def ("isMultiLine", &TextEditor::isMultiLine)
            .def ("setReturnKeyStartsNewLine", &TextEditor::setReturnKeyStartsNewLine)
            .def ("getReturnKeyStartsNewLine", &TextEditor::getReturnKeyStartsNewLine)
            .def ("setTabKeyUsedAsCharacter", &TextEditor::setTabKeyUsedAsCharacter)
            .def ("isTabKeyUsedAsCharacter", &TextEditor::isTabKeyUsedAsCharacter)
            .def ("setEscapeAndReturnKeysConsumed", &TextEditor::setEscapeAndReturnKeysConsumed)
            .def ("setReadOnly", &TextEditor::setReadOnly)
            .def ("isReadOnly", &TextEditor::isReadOnly)
            .def ("setCaretVisible", &TextEditor::setCaretVisible)
            .def ("isCaretVisible", &TextEditor::isCaretVisible)
            .def ("setScrollbarsShown", &TextEditor::setScrollbarsShown)
            .def ("areScrollbarsShown", &TextEditor::areScrollbarsShown)
            .def ("setPasswordCharacter", &TextEditor::setPasswordCharacter)
            .def ("getPasswordCharacter", &TextEditor::getPasswordCharacter)
            .def ("setPopupMenuEnabled", &TextEditor::setPopupMenuEnabled)
            .def ("isPopupMenuEnabled", &TextEditor::isPopupMenuEnabled)
            .def ("isPopupMenuCurrentlyActive", &TextEditor::isPopupMenuCurrentlyActive)
            .def ("setFont", &TextEditor::setFont)
            .def ("applyFontToAllText", &TextEditor::applyFontToAllText)
            .def ("getFont", &TextEditor::getFont)
            .def ("setSelectAllWhenFocused", &TextEditor::setSelectAllWhenFocused)
            .def ("setTextToShowWhenEmpty", &TextEditor::setTextToShowWhenEmpty)
            .def ("setScrollBarThickness", &TextEditor::setScrollBarThickness)
            .def ("addListener", &addListener)
            .def ("removeListener", &removeListener)
            .def ("getText", &TextEditor::getText)
            .def ("getTextInRange", &TextEditor::getTextInRange)
            .def ("isEmpty", &TextEditor::isEmpty)
            .def ("setText", &TextEditor::setText)
            .def ("getTextValue", &getTextValue)
            .def ("insertTextAtCaret", &TextEditor::insertTextAtCaret)
            .def ("clear", &TextEditor::clear)
            .def ("cut", &TextEditor::cut)
            .def ("copy", &TextEditor::copy)
            .def ("paste", &TextEditor::paste)
            .def ("getCaretPosition", &TextEditor::getCaretPosition)
            .def ("setCaretPosition", &TextEditor::setCaretPosition)
            .def ("scrollEditorToPositionCaret", &TextEditor::scrollEditorToPositionCaret)
            .def ("getCaretRectangle", &getCaretRectangle)
            .def ("setHighlightedRegion", &TextEditor::setHighlightedRegion)
            .def ("getHighlightedRegion", &TextEditor::getHighlightedRegion)
            .def ("getHighlightedText", &TextEditor::getHighlightedText)
            .def ("getTextIndexAt", (int (TextEditor::*) (int, int) const) &TextEditor::getTextIndexAt)
            .def ("getTotalNumChars", &TextEditor::getTotalNumChars)
            .def ("getTextWidth", &TextEditor::getTextWidth)
            .def ("setIndents", &TextEditor::setIndents)
            .def ("setBorder", &TextEditor::setBorder)
            .def ("getBorder", &TextEditor::getBorder)
            .def ("setScrollToShowCursor", &TextEditor::setScrollToShowCursor)
            .def ("moveCaretToEnd", (void (TextEditor::*)()) &TextEditor::moveCaretToEnd)
            .def ("moveCaretToEnd", (bool (TextEditor::*) (bool)) &TextEditor::moveCaretToEnd)
            .def ("moveCaretLeft", &TextEditor::moveCaretLeft)
            .def ("moveCaretRight", &TextEditor::moveCaretRight)
            .def ("moveCaretUp", &TextEditor::moveCaretUp)
            .def ("moveCaretDown", &TextEditor::moveCaretDown)
            .def ("pageUp", &TextEditor::pageUp)
            .def ("pageDown", &TextEditor::pageDown)
            .def ("scrollDown", &TextEditor::scrollDown)
            .def ("scrollUp", &TextEditor::scrollUp)
            .def ("moveCaretToTop", &TextEditor::moveCaretToTop)
            .def ("moveCaretToStartOfLine", &TextEditor::moveCaretToStartOfLine)
            .def ("moveCaretToEndOfLine", &TextEditor::moveCaretToEndOfLine)
            .def ("deleteBackwards", &TextEditor::deleteBackwards)
            .def ("deleteForwards", &TextEditor::deleteForwards)
            .def ("copyToClipboard", &TextEditor::copyToClipboard)
            .def ("cutToClipboard", &TextEditor::cutToClipboard)
            .def ("pasteFromClipboard", &TextEditor::pasteFromClipboard)
            .def ("selectAll", &TextEditor::selectAll)
            .def ("undo", &TextEditor::undo)
            .def ("redo", &TextEditor::redo)
            .def ("addPopupMenuItems", &TextEditor::addPopupMenuItems)
            .def ("setInputFilter", &TextEditor::setInputFilter)
            .def ("setInputRestrictions", &TextEditor::setInputRestrictions)
    ];
}
