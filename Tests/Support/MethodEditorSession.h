#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "MethodEditor/GenericCodeEditorComponent.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditArea.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "MethodEditor/ZarvoLuaMethodTree.h"
#include "MethodEditor/ZarvoTextEditor.h"
#include "Model/ZarvoPanel.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ToolWindowInput.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoPanelWindowManager.h"

namespace ZarvoTest
{
/** A program editor with one panel whose Lua method editor is opened from the Panel menu; keys
    and clicks go through the method editor's window. The questions of the method editor are
    answered with `closeAnswer` (1 save, 2 discard, 0 cancel) and `tabAnswer`, and counted. */
struct MethodEditorSession
{
    explicit MethodEditorSession (const juce::ValueTree& panelTree)
    {
        panel = session.manager().addPanel (panelTree, true);
        windows = dynamic_cast<ZarvoPanelWindowManager*> (panel->getPanelWindowManager());
        session.openEditor();

        ZarvoUserInterface::Dialogs dialogs;
        dialogs.askYesNoCancel = [this] (const juce::String& title, const juce::String&, const juce::String&,
                                         const juce::String&, const juce::String&)
        {
            questions.add (title);
            return closeAnswer;
        };
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String&, const juce::String&, const juce::String&)
        {
            questions.add (title);
            return tabAnswer;
        };
        dialogs.openUrl = [this] (const juce::URL& url)
        {
            openedUrls.add (url.toString (false));
            return true;
        };
        session.setDialogs (dialogs);
    }

    /** Opens the method editor through the Panel menu's "LUA Editor", placed clear of the
        editor's menu bar. */
    ZarvoLuaMethodEditor* openWindow()
    {
        if (! session.pickMenuItem (3, { "LUA Editor" }))
            return nullptr;

        runMessageLoopUntil ([this] { return getWindow() != nullptr && getWindow()->isShowing(); }, 3000);
        show (getWindow());
        return getEditor();
    }

    /** Moves a tool window just opened below the editor's menu bar, keeping its size, then
        activates it: the window stays in front of the editor, and centred on a small screen it
        covers the bar, so a click there would reach the window instead. */
    static void show (juce::Component* window)
    {
        if (window != nullptr)
            ToolWindowInput::placeThroughServer (*window, window->getScreenBounds().withY (60));

        activate (window);
    }

    /** Brings the window to the front and waits until the X server has given it the focus, which
        the closing menu handed back to the editor's window meanwhile. */
    static void activate (juce::Component* window)
    {
        if (window == nullptr)
            return;

        runMessageLoopFor (100);
        window->toFront (true);
        runMessageLoopUntil ([window] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); }, 2000);
        runMessageLoopFor (50);
    }

    ZarvoChildWindow* getWindow() const  { return windows->getWindow (ZarvoPanelWindowManager::luaMethodEditor, false); }

    ZarvoLuaMethodEditor* getEditor() const
    {
        auto* window = getWindow();
        return window != nullptr ? dynamic_cast<ZarvoLuaMethodEditor*> (window->getContent()) : nullptr;
    }

    /** The centre of the node's row in the method tree, relative to the tree view, with the
        groups above it opened; the tree view's centre when it has no row. */
    juce::Point<int> rowCentre (const juce::ValueTree& node)
    {
        auto& methodTree = getEditor()->getMethodTree();

        for (auto parent = node.getParent(); parent.isValid(); parent = parent.getParent())
            if (auto* item = methodTree.findItem (parent))
                item->setOpen (true);

        runMessageLoopFor (20);
        auto* item = methodTree.findItem (node);

        if (item == nullptr)
            return methodTree.getTreeView().getLocalBounds().getCentre();

        methodTree.getTreeView().scrollToKeepItemVisible (item);
        runMessageLoopFor (20);
        const auto area = item->getItemPosition (true);
        return { area.getX() + 30, area.getY() + item->getItemHeight() / 2 };
    }

    /** Picks an item of the window's own menu bar (File 0, Edit 1). */
    bool pickMenuItem (int menuIndex, const juce::String& item)
    {
        if (auto* window = getWindow())
            for (auto* child : window->getContentComponent()->getChildren())
                if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
                    return EditorSession::pickMenuItem (*bar, menuIndex, { item });

        return false;
    }

    /** Double-clicks the method's row in the method tree. */
    void doubleClickMethod (const juce::String& name)
    {
        auto* method = methods().getMethodByName (name);

        if (method == nullptr)
            return;

        auto& view = getEditor()->getMethodTree().getTreeView();
        const auto centre = rowCentre (method->getMethodTree());
        PeerInput::click (view, centre);
        PeerInput::click (view, centre);
        runMessageLoopFor (30);
    }

    /** The current tab's code editor, with the keyboard focus given by a click into its text. */
    GenericCodeEditorComponent& focusCode()
    {
        auto& code = getEditor()->getCurrentCodeEditor()->getCodeComponent();
        PeerInput::click (code, { code.getWidth() - 40, code.getHeight() - 10 });
        runMessageLoopFor (20);
        typingTarget = &code;
        return code;
    }

    /** Presses a key in the window, where the keyboard focus is. Focus that a window of an
        earlier test took on its way out goes back to where it was in this window. */
    bool key (const juce::KeyPress& keyPress)
    {
        auto* window = getWindow();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused != nullptr && window->isParentOf (focused))
            typingTarget = focused;
        else if (typingTarget != nullptr)
            typingTarget->grabKeyboardFocus();

        const auto used = PeerInput::key (*window, keyPress);
        runMessageLoopFor (20);
        return used;
    }

    void type (const juce::String& text)
    {
        for (const auto character : text)
            key (juce::KeyPress (0, {}, character));
    }

    static juce::KeyPress ctrl (int keyCode)  { return juce::KeyPress (keyCode, juce::ModifierKeys::ctrlModifier, 0); }

    juce::String tabName (int index) const  { return getEditor()->getTabs().getTabNames()[index]; }

    juce::String outputText() const  { return getEditor()->getMethodEditArea().getOutput().getText(); }

    ZarvoLuaMethodManager& methods() const  { return panel->getLuaManager()->getMethodManager(); }

    EditorSession session;
    ZarvoPanel* panel = nullptr;
    ZarvoPanelWindowManager* windows = nullptr;
    int closeAnswer = 0;
    bool tabAnswer = false;
    juce::StringArray questions, openedUrls;
    juce::Component::SafePointer<juce::Component> typingTarget;
};
} // namespace ZarvoTest
