#pragma once

#include "Editor/Properties/ZarvoMultiMidiAlert.h"
#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The editor of a list of MIDI messages (items joined by ':'): one line per message, edited in
    place on a double click, and a tool bar that adds a message through a form, removes the
    selected line, copies and pastes the whole list and replaces it by a built-in list (RPN,
    NRPN, NRPN Korg). Every change is stored into the property at once. Message thread only.
*/
class ZarvoMultiMidiPropertyComponent final : public juce::Component,
                                              public ZarvoPropertyChild,
                                              private juce::ListBoxModel,
                                              private juce::Label::Listener,
                                              private juce::Button::Listener,
                                              private juce::Value::Listener
{
public:
    /** Binds the list to the value; the dialogs (not owned) must outlive the editor. */
    ZarvoMultiMidiPropertyComponent (const juce::Value& value, const ZarvoUserInterface::Dialogs& dialogs);
    ~ZarvoMultiMidiPropertyComponent() override;

    void refresh() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Adds the built-in lists of the XML text (a root with `template` elements, each named and
        holding a list) and then the embedded ones; a later name replaces an earlier one. */
    void loadTemplates (const juce::String& extraXml);

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;
    void valueChanged (juce::Value&) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void storeItems();
    void addMessage();
    void insertTemplate();

    ZarvoMultiMidiAlert alert;
    juce::StringArray items;
    juce::Value value;
    const ZarvoUserInterface::Dialogs& dialogs;
    juce::StringPairArray templates { true };
    std::unique_ptr<juce::DrawableButton> addButton, removeButton, copyButton, pasteButton, insertButton;
    juce::ListBox list { "list", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMultiMidiPropertyComponent)
};
