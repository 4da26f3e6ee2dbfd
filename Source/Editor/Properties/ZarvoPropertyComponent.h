#pragma once

#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoManager;
class ZarvoPanel;
class ZarvoPropertyValueSource;

/** One row of a property pane: the property's label on the left and, on the right, the editor of
    its definition's type, bound to the property of its tree. A row of a panel edits through the
    panel's undo manager, each change one undo step; a row without a panel edits without undo.
    Editors show their property as it is and write only what the user changes. The definition
    manager makes the rows. Message thread only.
*/
class ZarvoPropertyComponent final : public juce::PropertyComponent
{
public:
    /** Makes the row and its editor. The definition is the property's row of the definition
        table (invalid when there is none: the row then shows the property read-only under its
        name); the choices and values are those of a choice editor. The manager is the owner's, or
        for a row without a panel the one whose settings it edits (null for neither). */
    ZarvoPropertyComponent (const juce::Identifier& propertyName, const juce::ValueTree& propertyElement,
                            const juce::ValueTree& propertyDefinition, ZarvoPanel* owner, ZarvoManager* manager,
                            const juce::StringArray& possibleChoices, const juce::Array<juce::var>& possibleValues);
    ~ZarvoPropertyComponent() override;

    /** Returns the property's identifier as text. */
    juce::String getPropertyName() const                 { return propertyName.toString(); }

    /** Returns the label drawn on the row. */
    const juce::String& getVisibleText() const noexcept  { return visibleText; }

    /** Has the editor read its property again. */
    void refresh() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<juce::Component> createEditor (const juce::StringArray& possibleChoices,
                                                   const juce::Array<juce::var>& possibleValues);
    /** The windows through which the editors ask the user: the manager's. */
    const ZarvoUserInterface::Dialogs& getDialogs() const;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    juce::String visibleText;
    juce::ValueTree propertyElement;
    const juce::Identifier propertyName;
    juce::ValueTree propertyDefinition;
    juce::Font font;
    int propertyType = 14;
    ZarvoPanel* const owner;
    ZarvoManager* const manager;
    ZarvoPropertyValueSource* valueSource = nullptr;
    juce::Value rowValue;
    std::unique_ptr<juce::Component> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPropertyComponent)
};
