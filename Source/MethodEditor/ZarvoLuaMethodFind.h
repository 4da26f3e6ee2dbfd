#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoLuaMethodEditor;

/** The "Find and replace" tab of the method editor: finds its text in the current method (the
    next occurrence each time, starting again at the top after the last), replaces the next or
    every occurrence there, or lists the hits in the open or in all methods in the Output.
    Message thread only.
*/
class ZarvoLuaMethodFind final : public juce::Component,
                                 private juce::TextEditor::Listener,
                                 private juce::Button::Listener
{
public:
    /** The tab of the method editor (not owned). */
    explicit ZarvoLuaMethodFind (ZarvoLuaMethodEditor& owner);
    ~ZarvoLuaMethodFind() override;

    /** Selects the next occurrence in the current method; nothing without a current method. */
    void findInCurrentMethod();

    /** Lists the hits in the methods open in tabs. */
    void findInOpenMethods();

    /** Lists the hits in every method of the panel. */
    void findInAllMethods();

    /** Replaces the next occurrence in the current method. */
    void replaceNext();

    /** Replaces every occurrence in the current method; text that a replacement inserts is not
        searched again. */
    void replaceAll();

    /** Gives the search field the keyboard focus. */
    void focusSearchField();

    juce::TextEditor& getSearchField() noexcept   { return *searchField; }
    juce::TextEditor& getReplaceField() noexcept  { return *replaceField; }
    juce::ToggleButton& getMatchCaseToggle() noexcept { return *matchCase; }
    juce::ComboBox& getScopeBox() noexcept        { return *scopeBox; }
    juce::Button& getFindButton() noexcept        { return *findButton; }
    juce::Button& getNextButton() noexcept        { return *nextButton; }
    juce::Button& getAllButton() noexcept         { return *allButton; }

    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override  { return false; }
    void resized() override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;

    ZarvoLuaMethodEditor& owner;
    std::unique_ptr<juce::TextEditor> searchField, replaceField;
    std::unique_ptr<juce::TextButton> findButton, nextButton, allButton;
    std::unique_ptr<juce::Label> findLabel;
    std::unique_ptr<juce::ToggleButton> matchCase;
    std::unique_ptr<juce::Label> replaceLabel;
    std::unique_ptr<juce::ComboBox> scopeBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodFind)
};
