#pragma once

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoLog.h"

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class ZarvoPanel;

/** Runs Lua code typed by the user in one panel's Lua state: an output pane above, an input pane
    below (Return runs it, Control+Return starts a new line, Control+Up and Control+Down browse
    the commands run), and snippets kept in the panel's `uiLuaConsoleSnips`. It shows the Lua
    messages and Lua errors of the program's log. The content of the panel's "LuaConsole" window
    and of the method editor's "Console" tab. Message thread only.
*/
class ZarvoLuaConsole final : public ZarvoChildWindowContent,
                              public ZarvoLog::Listener,
                              public juce::KeyListener
{
public:
    /** A console of the panel (not owned), listening to the panel's manager's log. */
    explicit ZarvoLuaConsole (ZarvoPanel& panel);
    ~ZarvoLuaConsole() override;

    /** Echoes the code in the output pane, keeps it in the history and runs it. */
    void runCode (const juce::String& code);

    /** The snippets kept in the panel, in order. */
    juce::StringArray getSnips() const;

    /** The text form in which a panel keeps the snippets: a JSON array of strings. */
    static juce::String snipsToText (const juce::StringArray& snips);

    /** The snippets of a panel's text: a JSON array of strings, or the older form of snippets
        joined by "$" (a "$" between quotes does not split). */
    static juce::StringArray snipsFromText (const juce::String& text);

    juce::CodeEditorComponent& getOutputEditor() noexcept  { return *outputEditor; }
    juce::CodeEditorComponent& getInputEditor() noexcept   { return *inputEditor; }
    juce::CodeDocument& getOutputDocument() noexcept       { return outputDocument; }
    juce::CodeDocument& getInputDocument() noexcept        { return inputDocument; }

    juce::String getContentName() override                 { return "LUA Console"; }
    juce::uint8 getType() override                         { return 0; }
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using ZarvoChildWindowContent::keyPressed;

    void messageLogged (ZarvoLogMessage message) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;

private:
    enum MenuItem
    {
        closeItem = 1,
        addSnipItem = 2,
        toggleRemovalItem = 3,
        runSnipBase = 1024,
        removeSnipBase = 4096
    };

    void setSnips (const juce::StringArray& snips);
    void historyBack();
    void historyForward();

    ZarvoPanel& panel;
    juce::CodeDocument outputDocument, inputDocument;
    std::unique_ptr<juce::CodeEditorComponent> outputEditor, inputEditor;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    juce::StretchableLayoutManager layout;
    juce::StringArray history;
    int historyIndex = -1;
    juce::String savedInput;
    bool atLiveInput = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaConsole)
};
