#pragma once

#include "Foundation/ZarvoLog.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoLuaConsole;
class ZarvoLuaMethodDebuggerPrompt;
class ZarvoLuaMethodEditor;
class ZarvoLuaMethodFind;
class ZarvoTextEditor;

/** The right-hand column of the Lua method editor: the tabs of the open methods above a resizer
    bar and the lower tabs "Output", "Find and replace", "Debugger output" and "Console". The Output collects save and compile results,
    search hits, the Lua log lines and the errors of the panel's methods; a double click on an
    error line or a search hit goes to that place in the method's code. Message thread only.
*/
class ZarvoLuaMethodEditArea final : public juce::Component,
                                     public ZarvoLog::Listener
{
public:
    /** The lower tabs, by index. */
    enum LowerTab
    {
        outputTab = 0,
        findTab = 1,
        debuggerTab = 2,
        consoleTab = 3
    };

    /** Builds the tabs for the window (not owned) and listens to the log. */
    explicit ZarvoLuaMethodEditArea (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodEditArea() override;

    /** The tab bar of code editors, which owns them. */
    juce::TabbedComponent& getMethodTabs() noexcept  { return *methodTabs; }

    /** The lower tab bar. */
    juce::TabbedComponent& getLowerTabs() noexcept   { return *lowerTabs; }

    /** The Output tab's text. */
    ZarvoTextEditor& getOutput() noexcept            { return *output; }

    /** The "Find and replace" tab's content. */
    ZarvoLuaMethodFind& getFind() noexcept           { return *find; }

    /** The Console tab's console. */
    ZarvoLuaConsole& getConsole() noexcept           { return *console; }

    /** The "Debugger output" tab's prompt. */
    ZarvoLuaMethodDebuggerPrompt& getDebuggerPrompt() noexcept  { return *debuggerPrompt; }

    /** Appends the text in the colour at the end of the Output. */
    void insertOutput (const juce::String& text, juce::Colour colour);

    /** Appends the attributed text at the end of the Output, on a line of its own. */
    void insertOutput (const juce::AttributedString& text);

    void showOutputTab();
    void showDebuggerTab();
    void showConsoleTab();

    /** Selects the "Find and replace" tab and gives its search field the focus. */
    void showFindTab();

    /** The next occurrence of the "Find and replace" tab's text in the current method. */
    void findNextInFindTab();

    /** Replaces the next occurrence of the "Find and replace" tab's text in the current method. */
    void replaceInFindTab();

    /** Empties the Output. */
    void clearOutput();

    /** Selects the next method tab (the first after the last); false when no tab is selected. */
    bool selectNextMethodTab();

    /** Removes the tab of the method of that tree, if one is open. */
    void closeTabForMethod (const juce::ValueTree& methodTree);

    /** Removes the tab of the method of that uuid, if one is open. */
    void closeTabForMethod (const juce::String& uuid);

    /** Acts on the Output line at a character index: an error line goes to its line in the
        method it names, a search hit selects the hit in its method. */
    void openOutputLine (int characterIndex);

    void messageLogged (ZarvoLogMessage message) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;

private:
    juce::Font getOutputFont (int style = juce::Font::plain) const;

    ZarvoLuaMethodEditor& owner;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::TabbedComponent> lowerTabs;
    std::unique_ptr<juce::TabbedComponent> methodTabs;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    ZarvoTextEditor* output = nullptr;
    ZarvoLuaMethodFind* find = nullptr;
    ZarvoLuaConsole* console = nullptr;
    ZarvoLuaMethodDebuggerPrompt* debuggerPrompt = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodEditArea)
};
