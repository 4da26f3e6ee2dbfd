#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoLuaMethodDebuggerStackTrace;
class ZarvoLuaMethodDebuggerVars;
class ZarvoLuaMethodEditor;

/** The "Debugger output" tab of the Lua method editor: the debugger script's output, the buttons
    Continue, Step Over, Step Into, Step Out, Restart, Stop and Clear, a command line, and the
    stack trace and variables panes. While the debugged code waits for a command (the window's
    top-level component is modal), a button or Return sends one and ends the wait. A stop report
    opens the method at its line; trace and variable blocks fill the panes. Message thread only:
    the debugger bridge brings the script's output here.
*/
class ZarvoLuaMethodDebuggerPrompt final : public juce::Component,
                                           public juce::TextEditor::Listener,
                                           public juce::Button::Listener
{
public:
    /** Builds the prompt for the method editor (not owned). */
    explicit ZarvoLuaMethodDebuggerPrompt (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodDebuggerPrompt() override;

    /** Shows one piece of the script's output and acts on the markers in it. */
    void insertDebuggerText (const juce::String& text);

    /** Sends a command when the debugged code waits for one; otherwise drops it with a WARN. */
    void sendCommand (const juce::String& command);

    /** The most recently entered command, taken off the list; empty when there is none. */
    juce::String getNextCommand();

    /** True while the debugged code waits for a command: the window holding the method editor
        runs the modal state of the wait. */
    bool isDebuggerWaiting() const;

    /** Appends text in a colour at the end of the output field. */
    void appendColouredText (const juce::String& text, juce::Colour colour);

    /** Hands the collected block to its pane and ends the collection. */
    void deliverBlock();

    juce::TextEditor& getOutputField() noexcept                   { return *outputField; }
    juce::TextEditor& getInputField() noexcept                    { return *inputField; }
    ZarvoLuaMethodDebuggerStackTrace& getStackTracePane() noexcept { return *stackTrace; }
    ZarvoLuaMethodDebuggerVars& getVariablesPane() noexcept       { return *variables; }
    juce::Button& getButton (const juce::String& name);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;

private:
    std::unique_ptr<juce::ImageButton> makeButton (const juce::String& name, const juce::Image& icon);

    ZarvoLuaMethodEditor& owner;
    juce::StringArray commands;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    int blockKind = 0;
    juce::String blockText;
    ZarvoLuaMethodDebuggerStackTrace* stackTrace = nullptr;
    ZarvoLuaMethodDebuggerVars* variables = nullptr;
    std::unique_ptr<juce::TextEditor> outputField, inputField;
    std::unique_ptr<juce::ImageButton> continueButton, stepOverButton, stepIntoButton;
    std::unique_ptr<juce::ConcertinaPanel> panes;
    std::unique_ptr<juce::ImageButton> stepOutButton, restartButton, stopButton, clearButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodDebuggerPrompt)
};
