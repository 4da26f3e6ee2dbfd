/*
 * Edits an expression as text and stores it only if it parses. The return key, a loss of focus and
 * the apply button all lead to validate, which colours the background, writes the value and
 * reports an error. Messages go through showMessageLater, whose messagePending flag allows one at
 * a time and also stops the loss of focus caused by a message from validating again. Text that
 * fails stays in the editor while the value keeps its former content.
 */
#include "Editor/Properties/ZarvoExpressionProperty.h"

#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "ZarvoBinaryData.h"

ZarvoExpressionProperty::ZarvoExpressionProperty (const juce::Value& propertyValue,
                                                  const ZarvoUserInterface::Dialogs& panelDialogs)
    : value (propertyValue),
      dialogs (panelDialogs)
{
    editor.setMultiLine (true, true);
    // Return must not insert a line, as it is the key that applies the text; long text still
    // wraps.
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setScrollbarsShown (true);
    editor.setPopupMenuEnabled (true);
    auto& lf = getLookAndFeel();
    editor.setColour (juce::TextEditor::outlineColourId, lf.findColour (juce::TextEditor::outlineColourId));
    editor.setColour (juce::TextEditor::highlightedTextColourId, lf.findColour (juce::TextEditor::highlightedTextColourId));
    editor.setColour (juce::TextEditor::highlightColourId, lf.findColour (juce::TextEditor::focusedOutlineColourId));
    editor.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain));
    editor.setText (value.toString(), false);
    addAndMakeVisible (editor);

    applyButton = createDrawableButtonFromData ("Apply",
                                                juce::String::fromUTF8 (ZarvoBinaryData::done_svg, ZarvoBinaryData::done_svgSize),
                                                {}, juce::MouseCursor::PointingHandCursor);
    applyButton->setTooltip ("Compile expression, if it's valid set the property");
    applyButton->addListener (this);
    addAndMakeVisible (*applyButton);

    editor.addListener (this);
    setSize (256, 48);
}

ZarvoExpressionProperty::~ZarvoExpressionProperty()
{
    editor.removeListener (this);
    applyButton->removeListener (this);
}

void ZarvoExpressionProperty::refresh()
{
    editor.setText (value.toString(), false);
}

bool ZarvoExpressionProperty::validate (bool store)
{
    juce::String error;
    // The temporary is built only for its parse error. Nothing is evaluated, so a symbol with no
    // known meaning still passes.
    juce::Expression (editor.getText(), error);

    if (error.isEmpty())
    {
        editor.setColour (juce::TextEditor::backgroundColourId, getLookAndFeel().findColour (juce::TextEditor::backgroundColourId));
        editor.repaint();

        // Unchanged text is not written again, so leaving the field without an edit does not touch
        // the property.
        if (store && value.toString() != editor.getText())
            value = editor.getText();

        return true;
    }

    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (invalidColour));
    editor.repaint();
    showMessageLater (juce::MessageBoxIconType::WarningIcon, "Validation failed: " + error);
    return false;
}

void ZarvoExpressionProperty::showMessageLater (juce::MessageBoxIconType icon, const juce::String& message)
{
    // Shown after the key, click or focus change that asked: the message box takes the focus.
    if (messagePending)
        return;

    messagePending = true;
    // The component may be deleted before the callback runs, so it is held by a weak reference.
    juce::MessageManager::callAsync ([self = juce::WeakReference<ZarvoExpressionProperty> (this), icon, message]
    {
        if (self == nullptr)
            return;

        if (self->dialogs.showMessage != nullptr)
            self->dialogs.showMessage (icon, "Expression validation", message);

        // Checked again because the component may have gone while the message was being shown. The
        // flag is cleared only after showMessage returns.
        if (self != nullptr)
            self->messagePending = false;
    });
}

void ZarvoExpressionProperty::textEditorReturnKeyPressed (juce::TextEditor&)
{
    validate (true);
}

void ZarvoExpressionProperty::textEditorFocusLost (juce::TextEditor&)
{
    // The focus leaves for the message box itself: that text was judged already.
    if (! messagePending)
        validate (true);
}

void ZarvoExpressionProperty::buttonClicked (juce::Button*)
{
    // A failed validation has already asked for its own message, so only success is announced
    // here.
    if (validate (true))
        showMessageLater (juce::MessageBoxIconType::InfoIcon, "Expression is valid");
}

void ZarvoExpressionProperty::resized()
{
    // The button has a 24-pixel column on the right and the upper half of the height: at 256 by 48
    // the editor is 232 wide and the button 24 by 24.
    editor.setBounds (0, 0, getWidth() - 24, getHeight());
    applyButton->setBounds (getWidth() - 24, 0, 24, getHeight() / 2);
}
