#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class ZarvoLuaCodeTokeniser;
class ZarvoLuaMethodCodeEditor;

/** The editing part of a method's code editor: the framework's code editor with a go-to-line
    panel over its bottom right corner, made on demand, and the search of the selected text.
    Message thread only.
*/
class GenericCodeEditorComponent final : public juce::CodeEditorComponent
{
public:
    /** The small panel that asks for a line number and sends the caret there. */
    class GoToPanel final : public juce::Component,
                            private juce::TextEditor::Listener,
                            private juce::Button::Listener
    {
    public:
        explicit GoToPanel (GenericCodeEditorComponent& owner);
        ~GoToPanel() override;

        /** The field of the line number, at most five digits. */
        juce::TextEditor& getLineField() noexcept  { return lineField; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void buttonClicked (juce::Button*) override;
        void go();

        GenericCodeEditorComponent& owner;
        juce::TextEditor lineField;
        juce::Label label;
        juce::ArrowButton goButton { {}, 0.0f, juce::Colours::white };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GoToPanel)
    };

    /** Edits the document, coloured by the tokeniser (both the owner's). */
    GenericCodeEditorComponent (ZarvoLuaMethodCodeEditor& owner, juce::CodeDocument& document,
                                ZarvoLuaCodeTokeniser* tokeniser);
    ~GenericCodeEditorComponent() override;

    /** Shows the go-to-line panel (making it when absent) and gives its field the focus. */
    void showGoToPanel();

    /** Deletes the go-to-line panel. */
    void hideGoToPanel();

    /** The go-to-line panel, or null. */
    GoToPanel* getGoToPanel() const noexcept  { return goToPanel.get(); }

    /** Sends the caret to a line counted from 1 (the go-to panel's request). */
    void goToLine (int line);

    /** Searches for the selected text, forwards from the end of the selection or backwards from
        its start; nothing without a selection. */
    void findSelection (bool forwards);

    /** Selects the next (or previous) occurrence of the search text, going round the document
        line by line from the selection's end (with skipCurrentSelection) or start; no match
        changes nothing. */
    void findNext (bool forwards, bool skipCurrentSelection);

    /** The text searched for: the selected text. */
    juce::String getSearchString();

    /** Whether the search matches letter case. */
    bool isCaseSensitiveSearch() const noexcept  { return caseSensitive; }

    void resized() override;

private:
    ZarvoLuaMethodCodeEditor& owner;
    std::unique_ptr<GoToPanel> goToPanel;
    bool caseSensitive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericCodeEditorComponent)
};
