#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The editor of an expression property: a text editor whose text is stored only when it parses
    as an expression, on Return, when the editor loses the focus or with the apply button. A text
    that does not parse is kept in the editor, which turns pink, and the parser's complaint is
    shown in a warning; the property keeps its last valid text. The messages go through the
    dialogs given (the panel's), shown after the event that caused them. Message thread only.
*/
class ZarvoExpressionProperty final : public juce::Component,
                                      public ZarvoPropertyChild,
                                      private juce::TextEditor::Listener,
                                      private juce::Button::Listener
{
public:
    /** Shows the property's text; dialogs (not owned) must outlive the editor. */
    ZarvoExpressionProperty (const juce::Value& value, const ZarvoUserInterface::Dialogs& dialogs);
    ~ZarvoExpressionProperty() override;

    void refresh() override;
    void resized() override;

    /** The background of a text that does not parse. */
    static constexpr juce::uint32 invalidColour = 0xffff1493;

private:
    /** Parses the editor's text; stores it when it parses and storing is asked. False, with the
        warning shown, when it does not parse. */
    bool validate (bool store);
    void showMessageLater (juce::MessageBoxIconType icon, const juce::String& message);

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;

    juce::Value value;
    const ZarvoUserInterface::Dialogs& dialogs;
    juce::TextEditor editor;
    std::unique_ptr<juce::DrawableButton> applyButton;
    bool messagePending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoExpressionProperty)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoExpressionProperty)
};
