/*
 * Lays out the open methods above the lower tabs and turns lines of Output text back into places
 * in the code. Text arrives through insertOutput() or from the log through messageLogged(), and is
 * kept only as plain lines in the editor. On a double click openOutputLine() reads the clicked
 * line again, picks the method name and numbers out of its wording and hands them to the owner, so
 * the wording of those lines is a format that writer and reader share.
 */
#include "MethodEditor/ZarvoLuaMethodEditArea.h"

#include "Editor/ZarvoLuaConsole.h"
#include "Foundation/ZarvoIDs.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerPrompt.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditorTabs.h"
#include "MethodEditor/ZarvoLuaMethodFind.h"
#include "MethodEditor/ZarvoTextEditor.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

namespace
{
const juce::Colour tabColour { 0xffd3d3d3 };
const juce::Colour errorColour { 0xffff0000 };

// The integer after the first occurrence of the marker (letter case ignored), 0 without one.
int valueAfter (const juce::String& line, const juce::String& marker)
{
    // getIntValue() stops at the first character that is no digit: for the marker "]:" the line
    // `[string "run"]:12: x` gives 12.
    return line.fromFirstOccurrenceOf (marker, false, true).getIntValue();
}
} // namespace

ZarvoLuaMethodEditArea::ZarvoLuaMethodEditArea (ZarvoLuaMethodEditor& ownerEditor)
    : owner (ownerEditor)
{
    auto& manager = owner.getPanel().getOwner();

    lowerTabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtBottom);
    addAndMakeVisible (*lowerTabs);
    lowerTabs->setCurrentTabIndex (-1);

    methodTabs = std::make_unique<ZarvoLuaMethodEditorTabs> (owner);
    methodTabs->setTabBarDepth ((int) manager.getProperty (Ids::zarvoTabBarDepth));
    addAndMakeVisible (*methodTabs);

    manager.getLog().addListener (this);

    auto outputEditor = std::make_unique<ZarvoTextEditor> ("Output");
    outputEditor->setFont (getOutputFont());
    outputEditor->setMultiLine (true, true);
    outputEditor->setReadOnly (true);
    outputEditor->addMouseListener (this, false);
    outputEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    outputEditor->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // The raw pointers `output`, `find`, `console` and `debuggerPrompt` are taken before release()
    // hands the components to the lower tabs. The tabs delete them, so the pointers hold only as
    // long as `lowerTabs` does.
    output = outputEditor.get();

    auto findTabContent = std::make_unique<ZarvoLuaMethodFind> (owner);
    find = findTabContent.get();

    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, false);
    addAndMakeVisible (*resizerBar);

    auto consoleTabContent = std::make_unique<ZarvoLuaConsole> (owner.getPanel());
    console = consoleTabContent.get();

    auto prompt = std::make_unique<ZarvoLuaMethodDebuggerPrompt> (owner);
    debuggerPrompt = prompt.get();

    // The order of these calls has to match the LowerTab enum, because the show methods select
    // tabs by its values.
    lowerTabs->addTab ("Output", tabColour, outputEditor.release(), true);
    lowerTabs->addTab ("Find and replace", tabColour, findTabContent.release(), true);
    lowerTabs->addTab ("Debugger output", tabColour, prompt.release(), true);
    lowerTabs->addTab ("Console", tabColour, consoleTabContent.release(), true);
    lowerTabs->setTabBarDepth ((int) manager.getProperty (Ids::zarvoTabBarDepth));

    // Negative sizes are fractions of the whole height, given as minimum, maximum and preferred.
    // At a height of 400 the method tabs ask for 316 pixels, the bar for 4 and the lower tabs for
    // 76.
    layout.setItemLayout (0, -0.001, -1.0, -0.79);
    layout.setItemLayout (1, -0.001, -0.01, -0.01);
    layout.setItemLayout (2, -0.001, -1.0, -0.19);
    setSize (600, 400);
}

// Both listeners are removed while `output` still exists, since it is deleted together with
// `lowerTabs`. The log would otherwise keep calling a deleted object.
ZarvoLuaMethodEditArea::~ZarvoLuaMethodEditArea()
{
    owner.getPanel().getOwner().getLog().removeListener (this);
    output->removeMouseListener (this);
    resizerBar.reset();
    lowerTabs.reset();
    methodTabs.reset();
}

juce::Font ZarvoLuaMethodEditArea::getOutputFont (int style) const
{
    return { owner.getPanel().getOwner().getFontManager().getDefaultMonoFontName(), 16.0f, style };
}

void ZarvoLuaMethodEditArea::insertOutput (const juce::String& text, juce::Colour colour)
{
    JUCE_ASSERT_MESSAGE_THREAD
    output->moveCaretToEnd();
    output->insertWithFontAndColour (text, getOutputFont(), colour);
}

void ZarvoLuaMethodEditArea::insertOutput (const juce::AttributedString& text)
{
    JUCE_ASSERT_MESSAGE_THREAD
    output->moveCaretToEnd();
    output->appendAttributedText (text);
}

void ZarvoLuaMethodEditArea::showOutputTab()
{
    lowerTabs->setCurrentTabIndex (outputTab);
}

void ZarvoLuaMethodEditArea::showDebuggerTab()
{
    lowerTabs->setCurrentTabIndex (debuggerTab);
}

void ZarvoLuaMethodEditArea::showConsoleTab()
{
    lowerTabs->setCurrentTabIndex (consoleTab);
}

void ZarvoLuaMethodEditArea::showFindTab()
{
    // The tab is selected first, because JUCE gives the keyboard focus only to a component that is
    // showing.
    lowerTabs->setCurrentTabIndex (findTab);
    find->focusSearchField();
}

void ZarvoLuaMethodEditArea::findNextInFindTab()
{
    find->findInCurrentMethod();
}

void ZarvoLuaMethodEditArea::replaceInFindTab()
{
    find->replaceNext();
}

void ZarvoLuaMethodEditArea::clearOutput()
{
    output->setText ({}, true);
}

bool ZarvoLuaMethodEditArea::selectNextMethodTab()
{
    // With three tabs and the last selected, (2 + 1) % 3 leads back to tab 0. Without tabs the
    // result is true, which also keeps the modulo from dividing by zero.
    const auto numTabs = methodTabs->getNumTabs();

    if (numTabs == 0)
        return true;

    const auto current = methodTabs->getCurrentTabIndex();

    if (current < 0)
        return false;

    methodTabs->setCurrentTabIndex ((current + 1) % numTabs);
    return true;
}

void ZarvoLuaMethodEditArea::closeTabForMethod (const juce::ValueTree& methodTree)
{
    closeTabForMethod (methodTree[Ids::uuid].toString());
}

void ZarvoLuaMethodEditArea::closeTabForMethod (const juce::String& uuid)
{
    // The search goes by uuid and stops at the first match; the indices after it are stale once
    // the tab is removed.
    for (int i = 0; i < methodTabs->getNumTabs(); ++i)
    {
        auto* codeEditor = owner.getCodeEditor (i);

        if (codeEditor == nullptr || codeEditor->getMethodUuid() != uuid)
            continue;

        methodTabs->removeTab (i);
        methodTabs->setCurrentTabIndex (i == 0 ? 1 : i - 1);
        return;
    }
}

// Tells two kinds of line apart by how they begin, ignoring letter case, and does nothing for
// others. A line without a usable line number, which reads as 0, is ignored in the error case.
void ZarvoLuaMethodEditArea::openOutputLine (int characterIndex)
{
    const auto line = output->getLineAtPosition (characterIndex).trim();

    if (line.startsWithIgnoreCase ("ERROR"))
    {
        const auto lineNumber = valueAfter (line, "]:");

        if (lineNumber <= 0)
            return;

        // A compile error names its method as the chunk: [string "name"]:12: ...
        if (line.containsIgnoreCase ("[string \""))
        {
            const auto name = line.fromFirstOccurrenceOf ("[string \"", false, true).upToFirstOccurrenceOf ("\"]", false, false);
            owner.showMethodLine (name, lineNumber);
            return;
        }

        // The error names no method, so its line number is taken to mean the method in the
        // selected tab.
        if (auto* codeEditor = owner.getCurrentCodeEditor())
            codeEditor->highlightLine (lineNumber);

        return;
    }

    if (line.startsWithIgnoreCase ("Method: "))
    {
        // `Method: run line: 4 start: 80 end: 86` gives the name "run" and the numbers 4, 80 and
        // 86; trim() drops the space left before "line: ".
        const auto name = line.fromFirstOccurrenceOf ("Method: ", false, true).upToFirstOccurrenceOf ("line: ", false, true).trim();
        owner.selectMethodRegion (name, valueAfter (line, "line: "), valueAfter (line, "start: "), valueAfter (line, "end: "));
    }
}

void ZarvoLuaMethodEditArea::mouseDoubleClick (const juce::MouseEvent& e)
{
    // This callback also receives double clicks on the area itself, which have no Output line to
    // open.
    if (e.eventComponent != output)
        return;

    openOutputLine (output->getTextIndexAt (e.getEventRelativeTo (output).getPosition()));
}

void ZarvoLuaMethodEditArea::messageLogged (ZarvoLogMessage message)
{
    if (message.level == LogLua)
    {
        output->insertWithFontAndColour ("LUA>> " + message.text + "\n", getOutputFont(), juce::Colours::black);
    }
    else if (message.level == LogLuaRuntimeError)
    {
        output->insertWithFontAndColour ("RUNTIME ERROR>> " + message.text + "\n", getOutputFont (juce::Font::bold), errorColour);
        // The colours are read again from the methods' validity, which a runtime error may have
        // changed.
        owner.updateTabColours();
    }
}

void ZarvoLuaMethodEditArea::resized()
{
    // The order has to match the layout indices 0 to 2 set in the constructor; the first `true`
    // stacks the items vertically.
    juce::Component* items[] = { methodTabs.get(), resizerBar.get(), lowerTabs.get() };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
}
