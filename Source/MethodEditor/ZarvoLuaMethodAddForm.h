#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The form of "Add new method": the name (text editor "methodName", starting "myNewMethod") and
    the template to start from (combo box "templateList", its first entry chosen). Shown inside a
    modal dialog, its "OK" (Return) ends the dialog with 1 and its "Cancel" (Escape) with 0.
    Message thread only.
*/
class ZarvoLuaMethodAddForm final : public juce::AlertWindow
{
public:
    /** Offers the templates, in order. */
    explicit ZarvoLuaMethodAddForm (const juce::StringArray& templates);

    juce::String getMethodName() const;
    juce::String getTemplateName() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodAddForm)
};
