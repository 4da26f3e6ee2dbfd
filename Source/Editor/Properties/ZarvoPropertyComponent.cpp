/*
 * Turns a property definition into a row that can edit the property. The constructor wraps the
 * property in a value source, picks an editor by the definition's type and binds it to a
 * juce::Value on that source, so that the editor's writes pass through the source and its undo
 * steps. The mouse handlers mark where a gesture starts and stops. rowValue holds the source for
 * as long as the row lives, which keeps the raw valueSource pointer valid. Without a definition no
 * source is made and the unknown-property editor stands in.
 */
#include "Editor/Properties/ZarvoPropertyComponent.h"

#include "Editor/Properties/ZarvoBooleanPropertyComponent.h"
#include "Editor/Properties/ZarvoButtonPropertyComponent.h"
#include "Editor/Properties/ZarvoChoicePropertyComponent.h"
#include "Editor/Properties/ZarvoColourPropertyComponent.h"
#include "Editor/Properties/ZarvoExpressionProperty.h"
#include "Editor/Properties/ZarvoFileProperty.h"
#include "Editor/Properties/ZarvoFontPropertyComponent.h"
#include "Editor/Properties/ZarvoIDManager.h"
#include "Editor/Properties/ZarvoLuaMethodProperty.h"
#include "Editor/Properties/ZarvoModulatorListProperty.h"
#include "Editor/Properties/ZarvoMultiMidiPropertyComponent.h"
#include "Editor/Properties/ZarvoPropertyChild.h"
#include "Editor/Properties/ZarvoPropertyValueSource.h"
#include "Editor/Properties/ZarvoSliderPropertyComponent.h"
#include "Editor/Properties/ZarvoSysExPropertyComponent.h"
#include "Editor/Properties/ZarvoTextPropertyComponent.h"
#include "Editor/Properties/ZarvoTimestampProperty.h"
#include "Editor/Properties/ZarvoUnknownPropertyComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

namespace
{
/** The windows that ask the user for a row of neither a panel nor a manager. */
const ZarvoUserInterface::Dialogs& frameworkDialogs()
{
    // Built at the first call and kept until the program ends, so a reference given to an editor
    // outlives the row.
    static const auto dialogs = ZarvoUserInterface::makeFrameworkDialogs();
    return dialogs;
}

// Only an absent attribute takes the fallback: a numeric definition without max ends at 127, while
// a max whose text does not start with a number reads as 0.
double attributeOr (const juce::ValueTree& definition, const juce::Identifier& attribute, double fallback)
{
    return definition.hasProperty (attribute) ? definition[attribute].toString().getDoubleValue() : fallback;
}
} // namespace

// The panel's own manager wins over the one passed in, so settingsManager counts only when there
// is no panel. The 25 is the preferred height, which createEditor raises for some types.
ZarvoPropertyComponent::ZarvoPropertyComponent (const juce::Identifier& name, const juce::ValueTree& element,
                                                const juce::ValueTree& definition, ZarvoPanel* ownerPanel,
                                                ZarvoManager* settingsManager,
                                                const juce::StringArray& possibleChoices,
                                                const juce::Array<juce::var>& possibleValues)
    : juce::PropertyComponent (name.toString(), 25),
      propertyElement (element),
      propertyName (name),
      propertyDefinition (definition),
      owner (ownerPanel),
      manager (ownerPanel != nullptr ? &ownerPanel->getOwner() : settingsManager)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (propertyDefinition.isValid())
    {
        editor = createEditor (possibleChoices, possibleValues);
    }
    else
    {
        // valueSource stays null on this path, which is why the mouse handlers test it.
        editor = std::make_unique<ZarvoUnknownPropertyComponent> (propertyName, propertyElement, propertyDefinition);
        visibleText = propertyName.toString();
        propertyType = ZarvoIDManager::UnknownProperty;
    }

    // The editor has to be the row's first child, because refresh looks it up at index 0.
    addAndMakeVisible (*editor);
    // The true asks for events of nested children too: a press usually lands on a component inside
    // the editor, and without it a drag there would not open a gesture.
    addMouseListener (this, true);
}

ZarvoPropertyComponent::~ZarvoPropertyComponent()
{
    removeMouseListener (this);
}

std::unique_ptr<juce::Component> ZarvoPropertyComponent::createEditor (const juce::StringArray& possibleChoices,
                                                                       const juce::Array<juce::var>& possibleValues)
{
    auto* undoManager = owner != nullptr ? owner->getUndoManager() : nullptr;
    // juce::Value counts the references to its source, so nothing here deletes it. rowValue is
    // declared before editor, so the editor is destroyed first and the source outlives it.
    valueSource = new ZarvoPropertyValueSource (propertyElement, propertyName, undoManager);
    rowValue = juce::Value (valueSource);
    const auto& value = rowValue;

    const auto showIds = owner != nullptr && (bool) owner->getProperty (Ids::panelPropertyDisplayIDs);
    visibleText = showIds ? propertyName.toString() : propertyDefinition[Ids::text].toString();
    propertyType = ZarvoIDManager::stringToType (propertyDefinition[Ids::type].toString());

    switch (propertyType)
    {
        case ZarvoIDManager::MultiLine:       setPreferredHeight (96); break;
        case ZarvoIDManager::MultiLineSmall:  setPreferredHeight (64); break;
        case ZarvoIDManager::MultiMidi:       setPreferredHeight (128); break;
        case ZarvoIDManager::SysEx:           setPreferredHeight (28); break;
        case ZarvoIDManager::Expression:      setPreferredHeight (64); break;
        default:                              break;
    }

    switch (propertyType)
    {
        case ZarvoIDManager::Numeric:
            return std::make_unique<ZarvoSliderPropertyComponent> (value, attributeOr (propertyDefinition, Ids::min, 0.0),
                                                                   attributeOr (propertyDefinition, Ids::max, 127.0),
                                                                   attributeOr (propertyDefinition, Ids::intStep, 1.0));
        case ZarvoIDManager::Text:
            return std::make_unique<ZarvoTextPropertyComponent> (value, 1024, false, true);
        case ZarvoIDManager::MultiLine:
            return std::make_unique<ZarvoTextPropertyComponent> (value, 32768, true, true);
        case ZarvoIDManager::MultiLineSmall:
            return std::make_unique<ZarvoTextPropertyComponent> (value, 8192, true, true);
        case ZarvoIDManager::ReadOnly:
            return std::make_unique<ZarvoTextPropertyComponent> (value, 1024, false, false);
        case ZarvoIDManager::Bool:
            return std::make_unique<ZarvoBooleanPropertyComponent> (value, propertyDefinition[Ids::defaults].toString());
        case ZarvoIDManager::VarNumeric:
            return std::make_unique<ZarvoChoicePropertyComponent> (value, possibleChoices, possibleValues, true);
        case ZarvoIDManager::VarText:
            return std::make_unique<ZarvoChoicePropertyComponent> (value, possibleChoices, possibleValues, false);
        case ZarvoIDManager::ActionButton:
            return std::make_unique<ZarvoButtonPropertyComponent> (value, visibleText);
        case ZarvoIDManager::Timestamp:
            return std::make_unique<ZarvoTimestampProperty> (value);
        case ZarvoIDManager::Colour:
            return std::make_unique<ZarvoColourPropertyComponent> (value);
        case ZarvoIDManager::FileProperty:
            return std::make_unique<ZarvoFileProperty> (value, getDialogs());
        case ZarvoIDManager::Font:
            // Fonts are read and written by the manager's font manager; without one they show as stored.
            if (manager == nullptr)
                break;

            return std::make_unique<ZarvoFontPropertyComponent> (value, manager->getFontManager());
        case ZarvoIDManager::Expression:
            return std::make_unique<ZarvoExpressionProperty> (value, getDialogs());
        case ZarvoIDManager::MultiMidi:
            return std::make_unique<ZarvoMultiMidiPropertyComponent> (value, getDialogs());
        case ZarvoIDManager::SysEx:
            // This editor also needs the tree and the property name, because it builds the title
            // of its byte dialog from them.
            return std::make_unique<ZarvoSysExPropertyComponent> (value, propertyElement, propertyName, owner,
                                                                  juce::SharedResourcePointer<ZarvoIDManager>()->getVendorsTree(), getDialogs());
        case ZarvoIDManager::LuaMethod:
            return std::make_unique<ZarvoLuaMethodProperty> (value, propertyName, owner);
        case ZarvoIDManager::ModulatorList:
            // The choices are the owner's modulators; without a panel the name shows as stored.
            if (owner == nullptr)
                break;

            return std::make_unique<ZarvoModulatorListProperty> (value, *owner);
        default:
            break;
    }

    // A row without the means of its editor (a font or modulator row outside a panel) shows the
    // property as stored, read-only.
    return std::make_unique<ZarvoUnknownPropertyComponent> (propertyName, propertyElement, propertyDefinition);
}

// A row with neither panel nor manager shares the framework set. An editor may keep the reference,
// as the SysEx byte editor does, so the returned object must outlive it.
const ZarvoUserInterface::Dialogs& ZarvoPropertyComponent::getDialogs() const
{
    return manager != nullptr ? manager->getUserInterface().getDialogs() : frameworkDialogs();
}

void ZarvoPropertyComponent::refresh()
{
    if (auto* child = dynamic_cast<ZarvoPropertyChild*> (getChildComponent (0)))
        child->refresh();
}

void ZarvoPropertyComponent::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    lf.drawPropertyComponentBackground (g, getWidth(), getHeight(), *this);

    // The false leaves out children: the label turns bold over the row's own area, not over its
    // editor.
    font.setBold (isMouseOver (false));
    g.setFont (font);
    g.setColour (findColour (juce::PropertyComponent::labelTextColourId));
    // The text starts at x = 3 and is 5 narrower than the content's left edge: with the editor at
    // x = 100 it spans 3 to 98, which leaves a gap of 2. A long label may use two lines.
    g.drawFittedText (visibleText, 3, 0, lf.getPropertyComponentContentPosition (*this).getX() - 5, getHeight(),
                      juce::Justification::centredLeft, 2);
}

void ZarvoPropertyComponent::resized()
{
    // The cap of 24 keeps labels alike on tall rows: heights of 25 and 128 both give 0.55 * 24 =
    // 13.2. paint relies on this height and changes only the weight.
    font.setHeight (0.55f * (float) juce::jmin (getHeight(), 24));

    if (editor != nullptr)
        editor->setBounds (getLookAndFeel().getPropertyComponentContentPosition (*this));
}

void ZarvoPropertyComponent::mouseDown (const juce::MouseEvent&)
{
    if (valueSource != nullptr)
        valueSource->beginGesture();
}

void ZarvoPropertyComponent::mouseUp (const juce::MouseEvent&)
{
    if (valueSource != nullptr)
        valueSource->endGesture();
}
