/*
 * Builds the form for a new method's name and template and makes its buttons end the dialog around
 * it. The getters look the controls up by the names given in the constructor, so both places must
 * use the same strings.
 */
#include "MethodEditor/ZarvoLuaMethodAddForm.h"

ZarvoLuaMethodAddForm::ZarvoLuaMethodAddForm (const juce::StringArray& templates)
    : juce::AlertWindow ({}, {}, juce::MessageBoxIconType::InfoIcon)
{
    addTextEditor ("methodName", "myNewMethod", "Method name");
    addComboBox ("templateList", templates, "Initialize from template");
    getComboBoxComponent ("templateList")->setSelectedItemIndex (0, juce::dontSendNotification);
    addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Inside a dialog the form is not modal itself: its buttons end the dialog's modal state.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            const auto result = button->getButtonText() == "OK" ? 1 : 0;
            // Takes the place of the handler set by addButton, which ends the form's own modal
            // state. The dialog is looked up on the click, as the form has no parent during
            // construction.
            button->onClick = [this, result]
            {
                if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
                    dialog->exitModalState (result);
            };
        }
}

juce::String ZarvoLuaMethodAddForm::getMethodName() const
{
    return getTextEditorContents ("methodName").trim();
}

juce::String ZarvoLuaMethodAddForm::getTemplateName() const
{
    return getComboBoxComponent ("templateList")->getText();
}
