/*
 * Joins the method tree on the left with the edit area on the right and runs the window's menus,
 * shortcuts, tabs and debugger waits. Methods are opened by uuid, with one tab for each, and the
 * tabs own their code editors. The window listens to two value trees: the content state, which
 * stores the open tabs, the font and the colour, and the method manager's tree, whose changes
 * refresh the method tree and relink or close tabs. Settings are applied by writing them to the
 * content state and reacting to that change.
 */
#include "MethodEditor/ZarvoLuaMethodEditor.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoUtilities.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "Lua/ZarvoLuaManager.h"
#include "MethodEditor/GenericCodeEditorComponent.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodDebuggerPrompt.h"
#include "MethodEditor/ZarvoLuaMethodEditArea.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditorSettings.h"
#include "MethodEditor/ZarvoLuaMethodTree.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelWindows.h"
#include "Model/ZarvoUserInterface.h"

namespace
{
// The two menus number their items independently, so an id means something only together with its
// menu: 5 closes the current tab under "File" but clears the Output under "Edit".
// menuItemSelected() therefore checks the menu index first.
enum FileItem
{
    closeWindowItem = 1,
    saveItem = 2,
    saveAndCompileItem = 3,
    saveAndCompileAllItem = 4,
    closeCurrentTabItem = 5,
    closeAllTabsItem = 6,
    convertToFilesItem = 7
};

enum EditItem
{
    findAndReplaceItem = 4,
    clearOutputItem = 5,
    settingsItem = 6,
    consoleItem = 8
};

constexpr int methodEditorWindowId = 1;
} // namespace

// getMethodManager() goes through `panel`, so `panel` has to be initialised before `methodsTree`.
// The child components are made before the listeners are added, because the callbacks use
// `methodTree` and `editArea` unchecked, and setSize() comes last because it leads to resized().
ZarvoLuaMethodEditor::ZarvoLuaMethodEditor (ZarvoPanel& owningPanel)
    : panel (owningPanel),
      methodsTree (getMethodManager().getManagerTree())
{
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, true);
    addAndMakeVisible (*resizerBar);

    methodTree = std::make_unique<ZarvoLuaMethodTree> (*this);
    addAndMakeVisible (*methodTree);

    editArea = std::make_unique<ZarvoLuaMethodEditArea> (*this);
    addAndMakeVisible (*editArea);

    getMethodManager().setMethodEditor (this);

    // Negative sizes are fractions of the width, positive ones are pixels. At a width of 700 the
    // tree asks for 203 pixels and the edit area for 483, while the bar is fixed at 8.
    layout.setItemLayout (0, -0.001, -1.0, -0.29);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.001, -1.0, -0.69);

    addKeyListener (this);
    getContentState().addListener (this);
    methodsTree.addListener (this);
    setSize (700, 600);
}

ZarvoLuaMethodEditor::~ZarvoLuaMethodEditor()
{
    // The edit area goes first, while the panel and the rest of the window it refers to are still
    // in place. The value tree listeners are removed before `methodTree` is deleted, since their
    // callbacks trigger updates on it.
    editArea.reset();
    methodsTree.removeListener (this);
    getContentState().removeListener (this);
    removeKeyListener (this);
    getMethodManager().setMethodEditor (nullptr);
    methodTree.reset();
    resizerBar.reset();
}

ZarvoLuaMethodManager& ZarvoLuaMethodEditor::getMethodManager() const
{
    return panel.getLuaManager()->getMethodManager();
}

ZarvoLuaDebugger* ZarvoLuaMethodEditor::getLuaDebugger() const
{
    return panel.getLuaManager()->getLuaDebugger();
}

juce::TabbedComponent& ZarvoLuaMethodEditor::getTabs()
{
    return editArea->getMethodTabs();
}

//==============================================================================
ZarvoLuaMethod* ZarvoLuaMethodEditor::openMethod (const juce::Uuid& uuid)
{
    // A method that already has a tab is only brought to the front, so two editors never hold
    // different code for the same method through this path. An unknown uuid returns null and
    // leaves the tabs alone.
    auto* method = getMethodManager().getMethodByUuid (uuid);

    if (method == nullptr)
        return nullptr;

    if (findCodeEditorForMethod (method) != nullptr)
        selectMethodTab (method);
    else
        addMethodTab (method);

    return method;
}

ZarvoLuaMethod* ZarvoLuaMethodEditor::openMethodByName (const juce::String& name)
{
    auto* method = getMethodManager().getMethodByName (name);
    return method != nullptr ? openMethod (method->getUuid()) : nullptr;
}

void ZarvoLuaMethodEditor::addMethodTab (ZarvoLuaMethod* method)
{
    if (method == nullptr)
        return;

    auto codeEditor = std::make_unique<ZarvoLuaMethodCodeEditor> (*this, method);
    // Keys pressed in the code go to the code editor, so this window listens there too for its
    // shortcuts to work while the user types.
    codeEditor->addKeyListener (this);
    auto& tabs = getTabs();
    // With `true` the tab component takes ownership of the released editor and deletes it along
    // with its tab.
    tabs.addTab (method->getName(), juce::Colours::white, codeEditor.release(), true);
    tabs.setCurrentTabIndex (tabs.getNumTabs() - 1);
    updateTabColours();
    saveState();
}

void ZarvoLuaMethodEditor::selectMethodTab (ZarvoLuaMethod* method)
{
    for (int i = 0; i < getTabs().getNumTabs(); ++i)
    {
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() == method)
        {
            getTabs().setCurrentTabIndex (i);
            return;
        }
    }
}

ZarvoLuaMethodCodeEditor* ZarvoLuaMethodEditor::findCodeEditorForMethod (ZarvoLuaMethod* method)
{
    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() == method)
            return codeEditor;

    return nullptr;
}

ZarvoLuaMethodCodeEditor* ZarvoLuaMethodEditor::getCodeEditor (int tabIndex)
{
    // Null for an index out of range, such as -1 when no tab is selected, and for content of
    // another type. Callers have to check the result.
    return dynamic_cast<ZarvoLuaMethodCodeEditor*> (getTabs().getTabContentComponent (tabIndex));
}

ZarvoLuaMethodCodeEditor* ZarvoLuaMethodEditor::getCurrentCodeEditor()
{
    return dynamic_cast<ZarvoLuaMethodCodeEditor*> (getTabs().getCurrentContentComponent());
}

void ZarvoLuaMethodEditor::showMethodLine (const juce::String& methodName, int line)
{
    // The editor is looked up again after opening, because openMethodByName() returns the method
    // and not its tab. An unknown name does nothing.
    if (auto* method = openMethodByName (methodName))
        if (auto* codeEditor = findCodeEditorForMethod (method))
            codeEditor->goToLine (line, true);
}

// The line number is not used: `start` and `end` are character positions in the whole document.
// With 80 and 86 the six characters from 80 to 85 are selected.
void ZarvoLuaMethodEditor::selectMethodRegion (const juce::String& methodName, int, int start, int end)
{
    auto* method = openMethodByName (methodName);
    auto* codeEditor = method != nullptr ? findCodeEditorForMethod (method) : nullptr;

    if (codeEditor == nullptr)
        return;

    auto& document = codeEditor->getCodeDocument();
    codeEditor->getCodeComponent().selectRegion ({ document, start }, { document, end });
}

//==============================================================================
void ZarvoLuaMethodEditor::updateTab (ZarvoLuaMethodCodeEditor* codeEditor, bool saved, bool compiled)
{
    // Gives the tab of this editor its name, with "*" while it has unsaved changes, and refreshes
    // the colours of the tabs. After a save or compile the method's compile log is added to the
    // Output as well.
    if (codeEditor == nullptr)
        return;

    auto& tabs = getTabs();
    auto* method = codeEditor->getMethod();

    for (int i = 0; i < tabs.getNumTabs(); ++i)
    {
        if (tabs.getTabContentComponent (i) != codeEditor)
            continue;

        // The name is built from scratch each time, so stars do not pile up. If the method is
        // gone, the old tab name serves without its star: "run*" becomes "run" and then gets a new
        // star if needed.
        auto name = method != nullptr ? method->getName() : tabs.getTabNames()[i].trimCharactersAtEnd ("*");

        if (codeEditor->hasUnsavedChanges())
            name << "*";

        tabs.setTabName (i, name);
        break;
    }

    if (method != nullptr && (saved || compiled))
        editArea->insertOutput (method->getCompileLog());

    updateTabColours();
}

void ZarvoLuaMethodEditor::updateTabColours()
{
    auto& tabs = getTabs();

    // Tabs whose method is gone keep the colour they had.
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() != nullptr)
            tabs.setTabBackgroundColour (i, codeEditor->getMethod()->isValid() ? juce::Colours::white
                                                                               : juce::Colours::red.brighter (0.6f));
}

bool ZarvoLuaMethodEditor::saveAndCompileAll()
{
    auto allStored = true;

    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i))
            allStored = codeEditor->saveAndCompileDocument() && allStored;

    return allStored;
}

//==============================================================================
bool ZarvoLuaMethodEditor::closeTab (int tabIndex)
{
    // Returns false only when the user declines to lose unsaved changes; closeAllTabs() stops on
    // that answer.
    auto& tabs = getTabs();
    // Read before the removal, which can change the selection itself.
    const auto current = tabs.getCurrentTabIndex();
    auto* codeEditor = getCodeEditor (tabIndex);

    if (codeEditor == nullptr)
        return true;

    if (codeEditor->hasUnsavedChanges()
        && ! panel.getOwner().getUserInterface().getDialogs().askOkCancel ("Are you sure?", "There might be some unsaved changes, are you sure?", "Yes", "No"))
        return false;

    tabs.removeTab (tabIndex);

    // Keeps the same tab selected where possible. With tab 3 selected, closing tab 1 selects 2,
    // which is the same tab moved down by one; closing tab 4 keeps 3; closing tab 3 itself selects
    // its left neighbour 2. jmax() stops the index at 0 when the first tab closes.
    if (tabIndex == current)
        tabs.getTabbedButtonBar().setCurrentTabIndex (juce::jmax (0, tabIndex - 1), false);
    else if (tabIndex < current)
        tabs.getTabbedButtonBar().setCurrentTabIndex (current - 1, false);
    else
        tabs.getTabbedButtonBar().setCurrentTabIndex (current, false);

    saveState();
    return true;
}

void ZarvoLuaMethodEditor::closeCurrentTab()
{
    closeTab (getTabs().getCurrentTabIndex());
}

void ZarvoLuaMethodEditor::closeAllTabs()
{
    // Tab 0 is closed again and again, because the others move down after each removal. Tabs
    // closed before the user declines stay closed.
    while (getTabs().getNumTabs() > 0)
        if (! closeTab (0))
            return;
}

bool ZarvoLuaMethodEditor::canCloseWithUnsavedCode()
{
    auto unsaved = false;

    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i))
            unsaved = unsaved || codeEditor->hasUnsavedChanges();

    if (! unsaved)
        return true;

    // One question covers all the tabs. 1 means save and 2 means discard; any other answer keeps
    // the window open.
    const auto answer = panel.getOwner().getUserInterface().getDialogs().askYesNoCancel (
        "Save changes (" + panel.getName() + ")",
        "There are unsaved changes in Lua code. Do you want to save them berfore closing ?",
        "Save", "Discard", "Cancel");

    // The window closes after "Save" only when every method took its code: a failed save
    // leaves the window open with the code in it, and the Output says why.
    return (answer == 1 && saveAndCompileAll()) || answer == 2;
}

bool ZarvoLuaMethodEditor::canCloseWindow()
{
    // The question comes first, so that a cancelled close leaves a paused debugger session as it
    // is.
    if (! canCloseWithUnsavedCode())
        return false;

    // Code paused in the debugger waits in this window: it is let go and runs on.
    if (auto* debugger = getLuaDebugger())
        debugger->leave();

    return true;
}

//==============================================================================
void ZarvoLuaMethodEditor::saveState()
{
    // Stores the tabs as uuids joined by ":", in tab order, behind the tree's openness and a ";",
    // as in `openness;uuid1:uuid2`. Tabs whose method is gone are left out. restoreState() splits
    // the text at the last ";", so the uuid part must not contain one.
    juce::StringArray uuids;

    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() != nullptr)
            uuids.add (codeEditor->getMethodUuid());

    // The tree's open branches come first, up to the last ";".
    auto text = methodTree->getOpennessText();

    if (text.isNotEmpty())
        text << ";";

    getContentState().setProperty (Ids::luaMethodEditor, text + uuids.joinIntoString (":"), nullptr);
}

// Brings back the stored properties, the open branches of the tree and then the tabs. An invalid
// tree changes nothing.
void ZarvoLuaMethodEditor::restoreState (const juce::ValueTree& savedState)
{
    if (! savedState.isValid())
        return;

    restoreProperties (savedState, getContentState(), nullptr, {});

    // The text may begin with the method tree's openness, up to the last ";".
    const auto text = savedState[Ids::luaMethodEditor].toString();
    methodTree->restoreOpenness (text.containsChar (';') ? text.upToLastOccurrenceOf (";", false, false) : text);
    const auto uuidText = text.containsChar (';') ? text.fromLastOccurrenceOf (";", false, false) : text;
    // The uuids are copied out before the first tab opens, because openMethod() leads through
    // addMethodTab() to saveState(), which rewrites the stored text while this loop runs. Uuids
    // that no longer belong to a method are skipped by openMethod().
    juce::StringArray uuids;
    uuids.addTokens (uuidText, ":", {});

    for (const auto& uuid : uuids)
        if (uuid.isNotEmpty())
            openMethod (juce::Uuid (uuid));

    updateTabColours();
}

//==============================================================================
juce::StringArray ZarvoLuaMethodEditor::getMenuBarNames()
{
    return { "File", "Edit" };
}

juce::PopupMenu ZarvoLuaMethodEditor::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        menu.addItem (saveItem, "Save");
        menu.addItem (saveAndCompileItem, "Save and compile");
        menu.addItem (saveAndCompileAllItem, "Save and compile all");
        menu.addSeparator();
        menu.addItem (closeCurrentTabItem, "Close current tab");
        menu.addItem (closeAllTabsItem, "Close all tabs");
        menu.addSeparator();
        menu.addItem (convertToFilesItem, "Convert to files...");
        menu.addSeparator();
        menu.addItem (closeWindowItem, "Close");
    }
    else if (topLevelMenuIndex == 1)
    {
        menu.addItem (findAndReplaceItem, "Find and replace");
        menu.addItem (consoleItem, "Console");
        menu.addItem (clearOutputItem, "Clear Output");
        menu.addSeparator();
        menu.addItem (settingsItem, "Settings");
    }

    return menu;
}

void ZarvoLuaMethodEditor::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (topLevelMenuIndex == 0)
    {
        switch (menuItemID)
        {
            case saveItem:               if (auto* codeEditor = getCurrentCodeEditor()) codeEditor->saveDocument(); break;
            case saveAndCompileItem:     if (auto* codeEditor = getCurrentCodeEditor()) codeEditor->saveAndCompileDocument(); break;
            case saveAndCompileAllItem:  saveAndCompileAll(); break;
            case closeCurrentTabItem:    closeCurrentTab(); break;
            case closeAllTabsItem:       closeAllTabs(); break;
            case convertToFilesItem:     methodTree->convertToFiles(); break;

            case closeWindowItem:
                // The toggle deletes this window.
                if (canCloseWindow())
                    if (auto* windows = panel.getPanelWindowManager())
                        windows->toggle (methodEditorWindowId, false);
                // After the toggle no member may be touched, so this case has to lead straight out
                // of the method.
                break;

            default:
                break;
        }
    }
    else if (topLevelMenuIndex == 1)
    {
        if (menuItemID == findAndReplaceItem)
            editArea->showFindTab();
        else if (menuItemID == consoleItem)
            editArea->showConsoleTab();
        else if (menuItemID == clearOutputItem)
            editArea->clearOutput();
        else if (menuItemID == settingsItem)
            showSettings();
    }
}

// Tries the window's own shortcuts first and passes what is left to the current code editor.
// Returning true ends the key's journey; false lets JUCE offer it to other components.
bool ZarvoLuaMethodEditor::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // Upper-cased so that the comparisons below hold whichever letter case the key code has.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

    if (mods.isCtrlDown())
    {
        if (code == juce::KeyPress::tabKey)
            return editArea->selectNextMethodTab();

        if (letter == 'F' || letter == 'H')
        {
            // With a method open, the find panel inside its code editor is used, with replace for
            // H. Only without one do the keys fall back to the "Find and replace" tab.
            if (auto* codeEditor = getCurrentCodeEditor())
                codeEditor->getCodeComponent().showFindPanel (letter == 'H');
            else if (letter == 'F')
                editArea->showFindTab();
            else
                editArea->replaceInFindTab();

            return true;
        }

        if (letter == 'G')
        {
            if (auto* codeEditor = getCurrentCodeEditor())
                codeEditor->getCodeComponent().showGoToPanel();

            return true;
        }

        if (code == juce::KeyPress::deleteKey)
        {
            editArea->clearOutput();
            return true;
        }
    }

    if (code == juce::KeyPress::F3Key)
    {
        editArea->findNextInFindTab();
        return true;
    }

    if (mods.isAltDown() && letter == 'C')
    {
        editArea->showConsoleTab();
        return true;
    }

    // Ctrl combinations not handled above arrive here too.
    if (auto* codeEditor = getCurrentCodeEditor())
        return codeEditor->keyPressed (key, originatingComponent);

    return false;
}

void ZarvoLuaMethodEditor::insertOutput (const juce::String& text, juce::Colour colour)
{
    editArea->insertOutput (text, colour);
}

//==============================================================================
void ZarvoLuaMethodEditor::setDebuggerOutput (const juce::String& text)
{
    editArea->showDebuggerTab();
    editArea->getDebuggerPrompt().insertDebuggerText (text);
}

// Blocks the caller in a nested message loop, so the window stays usable while the paused code
// waits. The loop ends when the modal state does, for instance through endDebuggerWait(), and its
// result is returned.
int ZarvoLuaMethodEditor::waitForDebuggerCommand()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* window = getTopLevelComponent();

    // getTopLevelComponent() returns this component itself when it sits in no window; there is
    // then nothing to bring to the front, and the wait ends at once with 0.
    if (window == this)
        return 0;

    window->toFront (true);
    return window->runModalLoop();
}

// The counterpart of waitForDebuggerCommand() that returns at once: `onEnd` gets the result when
// the modal state ends. Without a window it is called right here with 0, before this method
// returns, so the caller must be ready for that.
void ZarvoLuaMethodEditor::beginDebuggerWait (std::function<void (int result)> onEnd)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* window = getTopLevelComponent();

    if (window == this)
    {
        onEnd (0);
        return;
    }

    window->toFront (true);
    // The last argument keeps JUCE from deleting the window when the modal state ends.
    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onEnd)), false);
}

void ZarvoLuaMethodEditor::endDebuggerWait()
{
    auto* window = getTopLevelComponent();

    // `false` also accepts a window that is modal but has another modal component in front of it.
    // If no wait is under way, nothing happens.
    if (window != this && window->isCurrentlyModal (false))
        window->exitModalState (0);
}

juce::String ZarvoLuaMethodEditor::getDebuggerCommand (bool)
{
    return editArea->getDebuggerPrompt().getNextCommand();
}

//==============================================================================
void ZarvoLuaMethodEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (211, 211, 211).brighter (0.2f));
}

void ZarvoLuaMethodEditor::resized()
{
    // The order matches the layout indices set in the constructor; the first `false` below places
    // the items side by side.
    juce::Component* items[] = { methodTree.get(), resizerBar.get(), editArea.get() };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), false, true);
}

void ZarvoLuaMethodEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // saveState() writes to the same tree, so the property is checked as well; otherwise storing
    // the tab list would restyle the editors each time.
    if (tree == getContentState() && (property == Ids::luaMethodEditorFont || property == Ids::luaMethodEditorBgColour))
        applyFontAndColour();
}

// The tree's rows follow every change of the methods' structure, whoever made it.
void ZarvoLuaMethodEditor::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    // This object listens to both trees, so changes directly under the content state are sorted
    // out here. triggerAsyncUpdate() merges a burst of changes into one later refresh.
    if (parent == getContentState())
        return;

    methodTree->triggerAsyncUpdate();
}

void ZarvoLuaMethodEditor::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent != getContentState())
        methodTree->triggerAsyncUpdate();
}

void ZarvoLuaMethodEditor::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == getContentState())
        return;

    methodTree->triggerAsyncUpdate();

    // A moved method is made anew under its uuid, and its tab follows it once the move is over;
    // the tabs of methods that stay gone close.
    juce::Component::SafePointer<ZarvoLuaMethodEditor> self (this);
    // The window can be deleted before this message is handled, hence the safe pointer.
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr)
        {
            // Relinking has to come first: closeTabsOfRemovedMethods() closes whatever still has
            // no method, which would include the tabs of methods that were only moved.
            self->relinkTabs();
            self->closeTabsOfRemovedMethods();
        }
    });
}

void ZarvoLuaMethodEditor::relinkTabs()
{
    // Only editors that lost their method are touched. The uuid kept by the editor is what finds
    // the new method object.
    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() == nullptr)
            codeEditor->relinkMethod (getMethodManager().getMethodByUuid (juce::Uuid (codeEditor->getMethodUuid())));
}

void ZarvoLuaMethodEditor::closeTabsOfRemovedMethods()
{

    // Runs from the last tab to the first, because a removal shifts only the tabs after it;
    // counting up would skip the one that moves into the gap.
    for (int i = getTabs().getNumTabs(); --i >= 0;)
        if (auto* codeEditor = getCodeEditor (i); codeEditor != nullptr && codeEditor->getMethod() == nullptr)
            editArea->closeTabForMethod (codeEditor->getMethodUuid());
}

juce::Font ZarvoLuaMethodEditor::getCodeEditorFont()
{
    const auto& state = getContentState();
    auto& fonts = panel.getOwner().getFontManager();

    // A stored height below 1 (0 can be typed) would leave the code editor without lines.
    auto font = state.hasProperty (Ids::luaMethodEditorFont)
                    ? fonts.getFontFromString (state[Ids::luaMethodEditorFont].toString())
                    : juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain);
    return font.withHeight (juce::jmax (1.0f, font.getHeight()));
}

juce::Colour ZarvoLuaMethodEditor::getCodeEditorColour()
{
    // The default goes through toString() as well, so that the stored and the default colour are
    // read back by the same fromString().
    return juce::Colour::fromString (getContentState().getProperty (Ids::luaMethodEditorBgColour, juce::Colours::white.toString()).toString());
}

void ZarvoLuaMethodEditor::showSettings()
{
    ZarvoLuaMethodCodeEditorSettings settings (*this);
    // The dialog runs its own message loop, in which this window may be deleted. `self` tells
    // afterwards whether members can still be used; `settings` lives on the stack and is not
    // affected.
    const juce::Component::SafePointer<ZarvoLuaMethodEditor> self (this);
    panel.getOwner().getUserInterface().getDialogs().runModalDialog ("Code editor settings", settings, false, this);

    if (self == nullptr)
        return;

    // Storing a changed value calls valueTreePropertyChanged(), which restyles the open editors,
    // so applyFontAndColour() need not be called here.
    getContentState().setProperty (Ids::luaMethodEditorFont, panel.getOwner().getFontManager().getStringFromFont (settings.getFont()), nullptr);
    getContentState().setProperty (Ids::luaMethodEditorBgColour, settings.getColour().toString(), nullptr);
}

void ZarvoLuaMethodEditor::applyFontAndColour()
{
    // Both values are read once and given to each open code editor, so the tabs always match.
    const auto font = getCodeEditorFont();
    const auto colour = getCodeEditorColour();

    for (int i = 0; i < getTabs().getNumTabs(); ++i)
        if (auto* codeEditor = getCodeEditor (i))
            codeEditor->setFontAndColour (font, colour);
}
