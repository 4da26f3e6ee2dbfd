#pragma once

#include "Editor/Properties/ZarvoPropertyChild.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoPanel;

/** The editor of a Lua callback property: a list of "-- None" and the panel's method names that
    stores the chosen name, and three buttons: open the method editor, add a new method linked to
    this property (its name asked for and checked) and delete the chosen method after the user
    confirms. Without a panel the list is empty and the buttons do nothing. Message thread only.
*/
class ZarvoLuaMethodProperty final : public juce::Component,
                                     public ZarvoPropertyChild,
                                     private juce::ComboBox::Listener,
                                     private juce::Button::Listener,
                                     private juce::Value::Listener
{
public:
    /** Binds the list to the value of the property; the panel (not owned, may be null) outlives the editor. */
    ZarvoLuaMethodProperty (const juce::Value& value, const juce::Identifier& propertyName, ZarvoPanel* owner);
    ~ZarvoLuaMethodProperty() override;

    void refresh() override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button* button) override;
    void valueChanged (juce::Value&) override;
    void addNewMethod();
    void deleteChosenMethod();

    juce::Value value;
    const juce::Identifier propertyName;
    ZarvoPanel* const owner;
    juce::ComboBox methodSelector { "methodSelectorCombo" };
    std::unique_ptr<juce::DrawableButton> editButton, newButton, deleteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodProperty)
};
