#pragma once

#include "Editor/ZarvoChildWindowContent.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoLuaDebugger;
class ZarvoLuaMethod;
class ZarvoLuaMethodCodeEditor;
class ZarvoLuaMethodEditArea;
class ZarvoLuaMethodTree;
class ZarvoPanel;

/** The window in which a panel's Lua methods are edited: the tree of method groups and methods
    on the left and, on the right, the edit area with a tab per open method above the Output,
    the "Find and replace" tab and the Console. It
    saves and compiles the methods, asks before unsaved code is lost, keeps the open tabs in its
    content state, and shows the errors of the panel's methods in its Output. The content of the
    panel's "LuaMethodEditor" window. Message thread only.
*/
class ZarvoLuaMethodEditor final : public ZarvoChildWindowContent,
                                   public juce::KeyListener,
                                   public ZarvoLuaMethodManager::MethodEditor,
                                   private juce::ValueTree::Listener
{
public:
    /** Builds the window for the panel (not owned) and registers with its method manager. */
    explicit ZarvoLuaMethodEditor (ZarvoPanel& panel);
    ~ZarvoLuaMethodEditor() override;

    ZarvoPanel& getPanel() const noexcept                 { return panel; }
    ZarvoLuaMethodManager& getMethodManager() const;
    juce::ValueTree& getEditorState()                     { return getContentState(); }
    ZarvoLuaMethodEditArea& getMethodEditArea() noexcept  { return *editArea; }
    ZarvoLuaMethodTree& getMethodTree() noexcept          { return *methodTree; }

    /** What the find panels of the code editors remember between them. */
    struct FindSettings
    {
        bool matchCase = true;
        bool panelShown = false;
        juce::String scope { "Current" }, target { "Editor" }, searchText;
    };

    FindSettings& getFindSettings() noexcept              { return findSettings; }

    /** The code editors' font, as `luaMethodEditorFont` stores it (the monospaced default at
        height 14 without one), never smaller than 1. */
    juce::Font getCodeEditorFont();

    /** The code editors' background, as `luaMethodEditorBgColour` stores it (white without one). */
    juce::Colour getCodeEditorColour();

    /** Lets the user choose the code editors' font and background in a modal dialog, and stores
        the choice when it closes. */
    void showSettings();

    /** The panel's debugger bridge, or null without Lua. */
    ZarvoLuaDebugger* getLuaDebugger() const;

    /** The tab bar of code editors. */
    juce::TabbedComponent& getTabs();

    /** Opens the method of that uuid in its tab (selecting it when open already); null when no
        method has it. */
    ZarvoLuaMethod* openMethod (const juce::Uuid& uuid);

    /** Opens the method of that name; null when none has it. */
    ZarvoLuaMethod* openMethodByName (const juce::String& name);

    /** Adds a tab with a code editor for the method and selects it. */
    void addMethodTab (ZarvoLuaMethod* method);

    /** Selects the first tab that edits the method. */
    void selectMethodTab (ZarvoLuaMethod* method);

    /** The first open code editor of the method, or null. */
    ZarvoLuaMethodCodeEditor* findCodeEditorForMethod (ZarvoLuaMethod* method);

    /** The current tab's code editor, or null. */
    ZarvoLuaMethodCodeEditor* getCurrentCodeEditor();

    /** The code editor of the tab, or null. */
    ZarvoLuaMethodCodeEditor* getCodeEditor (int tabIndex);

    /** Opens the method and selects the line (from 1) in its code editor. */
    void showMethodLine (const juce::String& methodName, int line);

    /** Opens the method and selects the characters from start to end in its code editor. */
    void selectMethodRegion (const juce::String& methodName, int line, int start, int end);

    /** Refreshes the tab of a code editor after a change (saved and compiled say why), showing
        the method's status text in the Output after a save. */
    void updateTab (ZarvoLuaMethodCodeEditor* codeEditor, bool saved, bool compiled);

    /** Colours each method tab white when its method is valid, light red when not. */
    void updateTabColours();

    /** Saves and compiles every open tab; true when every save stored its code. */
    bool saveAndCompileAll();

    /** Asks before a tab with unsaved code closes; true when the tab is closed (or holds no code
        editor). */
    bool closeTab (int tabIndex);
    void closeCurrentTab();
    void closeAllTabs();

    /** Keeps the uuids of the open methods in `luaMethodEditor`. */
    void saveState();

    juce::String getContentName() override                { return "LUA Editor"; }
    juce::uint8 getType() override                        { return 1; }
    void restoreState (const juce::ValueTree& savedState) override;
    bool canCloseWindow() override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using ZarvoChildWindowContent::keyPressed;

    void insertOutput (const juce::String& text, juce::Colour colour) override;

    /** Selects the "Debugger output" tab and shows the piece of debugger output there. */
    void setDebuggerOutput (const juce::String& text) override;

    /** Runs the modal loop of the window (the top-level component) until the debugger prompt
        sends a command (1) or the wait ends otherwise (0 when the window closes). */
    int waitForDebuggerCommand() override;

    /** Makes the window modal for a wait on behalf of another thread; `onEnd` gets the result. */
    void beginDebuggerWait (std::function<void (int result)> onEnd) override;

    /** Ends a running wait with 0. */
    void endDebuggerWait() override;

    /** The prompt's most recent command, taken off its list. */
    juce::String getDebuggerCommand (bool) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void applyFontAndColour();
    void relinkTabs();
    void closeTabsOfRemovedMethods();
    bool canCloseWithUnsavedCode();

    ZarvoPanel& panel;
    juce::ValueTree methodsTree;
    FindSettings findSettings;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    std::unique_ptr<ZarvoLuaMethodTree> methodTree;
    std::unique_ptr<ZarvoLuaMethodEditArea> editArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodEditor)
};
