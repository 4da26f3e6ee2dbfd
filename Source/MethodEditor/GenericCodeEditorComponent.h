#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class ZarvoLuaCodeTokeniser;
class ZarvoLuaMethodCodeEditor;

/** The editing part of a method's code editor: the framework's code editor with a find panel
    (and its replace row) over its top right corner and a go-to-line panel over its bottom right
    corner, each made on demand, and the search of the panel's or the selected text. Message
    thread only.
*/
class GenericCodeEditorComponent final : public juce::CodeEditorComponent
{
public:
    /** The small panel that searches the code for its text, forwards or backwards, replaces it
        (with its replace row), or lists its hits in the open or in all methods. It keeps its
        settings in the method editor, so that the next panel starts from them. */
    class FindPanel final : public juce::Component,
                            private juce::TextEditor::Listener,
                            private juce::Button::Listener,
                            private juce::ComboBox::Listener
    {
    public:
        FindPanel();
        ~FindPanel() override;

        /** Sets the search field's text as a change of the field. */
        void setSearchText (const juce::String& text);

        /** Takes over the find settings the method editor remembers. */
        void restoreSettings();

        /** Makes the replace row anew. */
        void addReplaceRow();

        /** Searches as the scope and target boxes say: the next hit in the code, or the hits in
            the open or in all methods, listed in the Output. */
        void search();

        juce::TextEditor& getSearchField() noexcept     { return searchField; }
        juce::TextEditor* getReplaceField() noexcept    { return replaceField.get(); }
        juce::ToggleButton& getMatchCaseToggle() noexcept { return matchCase; }
        juce::ComboBox& getScopeBox() noexcept          { return scopeBox; }
        juce::ComboBox& getTargetBox() noexcept         { return targetBox; }
        juce::Button& getNextButton() noexcept          { return nextButton; }
        juce::Button& getPreviousButton() noexcept      { return previousButton; }
        juce::Button* getReplaceNextButton() noexcept   { return replaceNextButton.get(); }
        juce::Button* getReplaceAllButton() noexcept    { return replaceAllButton.get(); }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void textEditorTextChanged (juce::TextEditor&) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        GenericCodeEditorComponent* getCodeComponent() const;

        juce::TextEditor searchField;
        juce::Label searchLabel;
        juce::ToggleButton matchCase { "Match Case" };
        juce::TextButton previousButton { "<", "Search Previous" }, nextButton { ">", "Search Next" };
        juce::ArrowButton goButton { {}, 0.0f, juce::Colours::white };
        juce::ComboBox scopeBox, targetBox;
        std::unique_ptr<juce::TextEditor> replaceField;
        std::unique_ptr<juce::Label> replaceLabel;
        std::unique_ptr<juce::TextButton> replaceNextButton, replaceAllButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FindPanel)
    };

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

    /** The method's code editor that owns this component. */
    ZarvoLuaMethodCodeEditor& getOwner() const noexcept  { return owner; }

    /** Shows the find panel (making it when absent) with the selected text to search for, the
        remembered settings and, when asked, its replace row; its search field takes the focus. */
    void showFindPanel (bool withReplace);

    /** Deletes the find panel. */
    void hideFindPanel();

    /** Whether the find panel exists. */
    bool isFindPanelShown() const noexcept  { return findPanel != nullptr; }

    /** The find panel, or null. */
    FindPanel* getFindPanel() const noexcept  { return findPanel.get(); }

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

    /** The text searched for: the find panel's when it is shown, else the selected text. */
    juce::String getSearchString();

    /** Whether the search matches letter case: the find panel's toggle while it is shown, else
        its state when last read. */
    bool isCaseSensitiveSearch();

    void resized() override;
    void handleEscapeKey() override;

private:
    ZarvoLuaMethodCodeEditor& owner;
    std::unique_ptr<FindPanel> findPanel;
    std::unique_ptr<GoToPanel> goToPanel;
    bool caseSensitive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericCodeEditorComponent)
};
