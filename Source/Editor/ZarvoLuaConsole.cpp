/*
 * Runs Lua code in a panel and shows what is logged. Code from the input pane or from a stored
 * snippet goes through runCode, which echoes it, enters it in the history and passes it to the
 * panel's Lua manager; messages come back through messageLogged. The snippets live in a panel
 * property and are read afresh for each menu and command. The history, its index, the saved input
 * and the live flag together form the browsing state, which running non-empty code resets.
 */
#include "Editor/ZarvoLuaConsole.h"

#include "Foundation/ZarvoIDs.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelWindows.h"

ZarvoLuaConsole::ZarvoLuaConsole (ZarvoPanel& owningPanel)
    : panel (owningPanel)
{
    auto& manager = panel.getOwner();
    const auto scrollbarThickness = (int) manager.getProperty (Ids::zarvoScrollbarThickness);
    const juce::Font font (manager.getFontManager().getDefaultMonoFontName(), 15.0f, juce::Font::plain);

    // Without a tokeniser the panes show plain text with no syntax colouring.
    outputEditor = std::make_unique<juce::CodeEditorComponent> (outputDocument, nullptr);
    inputEditor = std::make_unique<juce::CodeEditorComponent> (inputDocument, nullptr);

    for (auto [editor, name] : { std::pair { outputEditor.get(), "luaConsoleOutput" }, std::pair { inputEditor.get(), "luaConsoleInput" } })
    {
        editor->setName (name);
        editor->setScrollbarThickness (scrollbarThickness);
        editor->setFont (font);
        editor->setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
        addAndMakeVisible (*editor);
    }

    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, false);
    addAndMakeVisible (*resizerBar);

    // Negative sizes are shares of the whole: at a height of 400 the output pane prefers 276, the
    // bar 4 and the input pane 120.
    layout.setItemLayout (0, -0.001, -1.0, -0.69);
    layout.setItemLayout (1, -0.001, -0.01, -0.01);
    layout.setItemLayout (2, -0.001, -1.0, -0.3);

    // JUCE asks key listeners before the component itself, so keyPressed sees Return before the
    // editor can insert a line break.
    inputEditor->addKeyListener (this);
    manager.getLog().addListener (this);
    // Calls resized, which needs both panes and the bar to exist.
    setSize (600, 400);
}

ZarvoLuaConsole::~ZarvoLuaConsole()
{
    // The log and the input editor hold pointers to this console, so both let go of it before
    // anything is destroyed.
    panel.getOwner().getLog().removeListener (this);
    inputEditor->removeKeyListener (this);
    outputEditor.reset();
    inputEditor.reset();
    // The bar points at layout, which is declared after it and would otherwise be destroyed first.
    resizerBar.reset();
}

void ZarvoLuaConsole::runCode (const juce::String& code)
{
    // The caret may stand wherever the user clicked, so it is moved first; messages logged later
    // are inserted at the caret as well.
    outputEditor->moveCaretToEnd (false);
    outputEditor->insertTextAtCaret ("\n");
    outputEditor->insertTextAtCaret (">>> " + code + "\n");

    // Empty code is echoed and passed on too, but leaves the history and the browsing state alone.
    if (code.isNotEmpty())
    {
        // Code that was run before keeps its old place in the history.
        history.addIfNotAlreadyThere (code);
        atLiveInput = true;
        historyIndex = history.size() - 1;
        savedInput = {};
    }

    // Without a Lua manager the code is only echoed and remembered.
    if (auto* lua = panel.getLuaManager())
        lua->runCode (code, {});
}

//==============================================================================
juce::StringArray ZarvoLuaConsole::getSnips() const
{
    return snipsFromText (panel.getProperty (Ids::uiLuaConsoleSnips).toString());
}

void ZarvoLuaConsole::setSnips (const juce::StringArray& snips)
{
    panel.setProperty (Ids::uiLuaConsoleSnips, snipsToText (snips), true);
}

// JSON escapes quotes and line breaks, so snippets with these characters, or with "$", come back
// from snipsFromText unchanged.
juce::String ZarvoLuaConsole::snipsToText (const juce::StringArray& snips)
{
    juce::Array<juce::var> list;

    for (const auto& snip : snips)
        list.add (snip);

    return juce::JSON::toString (juce::var (list), true);
}

// Text counts as JSON only when it starts with "[", parses as an array and holds nothing but
// strings; any other text is split at "$". So ["a","b$c"] gives a and b$c, a$b gives a and b, and
// [1], whose item is a number, becomes the single snippet [1].
juce::StringArray ZarvoLuaConsole::snipsFromText (const juce::String& text)
{
    juce::var parsed;

    if (text.trimStart().startsWithChar ('[') && juce::JSON::parse (text, parsed).wasOk() && parsed.isArray())
    {
        juce::StringArray snips;
        bool allText = true;

        for (const auto& item : *parsed.getArray())
        {
            allText = allText && item.isString();
            snips.add (item.toString());
        }

        if (allText)
            return snips;
    }

    juce::StringArray snips;
    snips.addTokens (text, "$", "'\"");
    // Drops empty snippets, such as one between two "$" in a row; false keeps those made of
    // spaces.
    snips.removeEmptyStrings (false);
    return snips;
}

//==============================================================================
juce::StringArray ZarvoLuaConsole::getMenuBarNames()
{
    return { "File", "View" };
}

juce::PopupMenu ZarvoLuaConsole::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        const auto snips = getSnips();
        juce::PopupMenu runMenu, removeMenu;

        // The item id carries the position in the list: the third snippet gets 1026 to run and
        // 4098 to remove.
        for (int i = 0; i < snips.size(); ++i)
        {
            runMenu.addItem (runSnipBase + i, snips[i]);
            removeMenu.addItem (removeSnipBase + i, snips[i]);
        }

        menu.addItem (addSnipItem, "Add input to snips");
        menu.addSubMenu ("Run snip", runMenu);
        menu.addSubMenu ("Remove snip", removeMenu);
        menu.addSeparator();
        menu.addItem (closeItem, "Close");
    }
    else if (topLevelMenuIndex == 1)
    {
        menu.addItem (toggleRemovalItem, "Toggle input removal after run", true,
                      (bool) panel.getProperty (Ids::uiLuaConsoleInputRemoveAfterRun));
    }

    return menu;
}

void ZarvoLuaConsole::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (menuItemID == closeItem)
    {
        // The toggle deletes this console.
        if (topLevelMenuIndex == 0)
            if (auto* windows = panel.getPanelWindowManager())
                windows->toggle (0, false);

        return;
    }

    // The snippets are read from the panel and written back at once, so that two consoles of
    // one panel each change the same list.
    auto snips = getSnips();

    // Ids from removeSnipBase up also pass the first test for runSnipBase, so removal is tested
    // first. An index past the end does nothing: with two snippets, 4098 gives 2 for removal and
    // 3074 for running, both too large.
    if (menuItemID == addSnipItem)
    {
        snips.add (inputDocument.getAllContent());
        setSnips (snips);
    }
    else if (menuItemID == toggleRemovalItem)
    {
        panel.setProperty (Ids::uiLuaConsoleInputRemoveAfterRun, ! (bool) panel.getProperty (Ids::uiLuaConsoleInputRemoveAfterRun), true);
    }
    else if (menuItemID >= removeSnipBase && menuItemID - removeSnipBase < snips.size())
    {
        snips.remove (menuItemID - removeSnipBase);
        setSnips (snips);
    }
    else if (menuItemID >= runSnipBase && menuItemID - runSnipBase < snips.size())
    {
        runCode (snips[menuItemID - runSnipBase]);
    }
}

//==============================================================================
bool ZarvoLuaConsole::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // The shortcuts act on the input pane, so keys from any other component are left unhandled.
    if (originatingComponent != inputEditor.get())
        return false;

    const auto control = key.getModifiers().isCtrlDown();

    if (key.getKeyCode() == juce::KeyPress::returnKey && ! control)
    {
        runCode (inputDocument.getAllContent());

        if ((bool) panel.getProperty (Ids::uiLuaConsoleInputRemoveAfterRun))
            inputEditor->loadContent ({});

        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        inputEditor->insertTextAtCaret ("\n");
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::upKey && control)
    {
        historyBack();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::downKey && control)
    {
        historyForward();
        return true;
    }

    return false;
}

void ZarvoLuaConsole::historyBack()
{
    if (history.isEmpty())
        return;

    // The unsent input is saved only on the first step back; a later step would overwrite it with
    // an entry of the history.
    if (atLiveInput)
    {
        savedInput = inputDocument.getAllContent();
        atLiveInput = false;
    }

    // Loads first and steps afterwards, so the index names the entry for the next step back. With
    // three entries, repeated steps load 2, 1, 0 and then 0 again.
    inputEditor->loadContent (history[historyIndex]);
    historyIndex = juce::jmax (historyIndex - 1, 0);
}

void ZarvoLuaConsole::historyForward()
{
    if (history.isEmpty())
        return;

    // No later entry exists here, so the input saved by historyBack returns instead, if there is
    // any.
    if (historyIndex == history.size() - 1)
    {
        if (savedInput.isNotEmpty())
        {
            inputEditor->loadContent (savedInput);
            atLiveInput = true;
        }

        return;
    }

    ++historyIndex;
    inputEditor->loadContent (history[historyIndex]);
}

//==============================================================================
void ZarvoLuaConsole::messageLogged (ZarvoLogMessage message)
{
    // Messages are chosen by level alone, not by panel.
    if (message.level == LogLua || message.level == LogLuaError)
        outputEditor->insertTextAtCaret (message.text + "\n");
}

void ZarvoLuaConsole::focusGained (FocusChangeType)
{
    // Focus given to the console moves on to the input pane, so typing goes there.
    inputEditor->grabKeyboardFocus();
}

void ZarvoLuaConsole::resized()
{
    // The order must match the item indices set in the constructor.
    juce::Component* items[] = { outputEditor.get(), resizerBar.get(), inputEditor.get() };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
}
