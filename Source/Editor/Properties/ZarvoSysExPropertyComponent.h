#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoPanel;
class ZarvoSysExEditor;

/** The editor of a SysEx formula in one line: the formula, typed over on a click, "Edit" for the
    byte editor in a dialog (each edit there is stored at once, and the formula as the dialog
    leaves it when it closes), and copy and paste of the formula; a pasted text is taken only
    when it is made of the formula language's characters. Message thread only.
*/
class ZarvoSysExPropertyComponent final : public juce::Component,
                                          public ZarvoPropertyChild,
                                          private juce::Label::Listener,
                                          private juce::Button::Listener,
                                          private juce::ChangeListener,
                                          private juce::Value::Listener
{
public:
    /** Binds the line to the value of the tree's property; the panel (not owned, may be null)
        names the dialog, the dialogs (not owned) must outlive the editor. */
    ZarvoSysExPropertyComponent (const juce::Value& value, const juce::ValueTree& ownerTree, const juce::Identifier& propertyName,
                                 ZarvoPanel* panel, const juce::ValueTree& vendors, const ZarvoUserInterface::Dialogs& dialogs);
    ~ZarvoSysExPropertyComponent() override;

    void refresh() override;
    void resized() override;

    /** The characters a pasted formula may hold: every token the byte editor offers is made of them. */
    static const char* const formulaCharacters;

private:
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value&) override;
    void editBytes();
    void store (const juce::String& formula);

    juce::Value value;
    juce::ValueTree ownerTree;
    const juce::Identifier propertyName;
    ZarvoPanel* const panel;
    const juce::ValueTree vendors;
    const ZarvoUserInterface::Dialogs& dialogs;
    juce::Label preview { "sysexPreview", "F0 00 F7" };
    juce::TextButton editButton { "Edit" };
    std::unique_ptr<juce::DrawableButton> copyButton, pasteButton;
    ZarvoSysExEditor* openEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSysExPropertyComponent)
};
