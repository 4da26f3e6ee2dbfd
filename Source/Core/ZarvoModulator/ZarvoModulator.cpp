/*
 * Keeps a modulator's state as properties of a tree and turns each relevant property change into
 * an action. Writes go to the tree, whose listener callback valueTreePropertyChanged passes them
 * on to the processor, the component, the links or the panel. Loading takes two steps:
 * restoreState rebuilds the children and writes most properties, then reapplyAllProperties writes
 * those held back in pendingProperties and hands the value to the processor. A value that reaches
 * the tree is also sent along the modulator link and the panel link.
 */
#include "Core/ZarvoModulator/ZarvoModulator.h"

#include "Core/ZarvoLog.h"
#include "Core/ZarvoMidiUtilities.h"
#include "Core/ZarvoModulatorPanel.h"
#include "Lua/ZarvoLuabind.h"
#include "Lua/Bindings/ZarvoLuaConverters.h"
#include "MIDI/ZarvoMIDIDeviceType.h"

namespace
{
// The property text that stands for no link; it is compared literally, and saved states can hold
// it, so another wording would no longer match them.
const juce::String noneText ("-- None");

// Without a global log the text is dropped.
void logWarning (const juce::String& text)
{
    if (auto* log = ZarvoLog::globalLog.load())
        log->logMessage (text, LogWarn);
}
} // namespace

ZarvoModulator::ZarvoModulator (ZarvoModulatorPanel& panel)
    : ownerPanel (panel)
{
    // Listening starts before the defaults are written, so they pass through
    // valueTreePropertyChanged like later changes.
    modulatorTree.addListener (this);
    setProperty (Ids::modulatorCustomIndex, 0, false);
    setProperty (Ids::modulatorCustomIndexGroup, 0, false);
    // Being static makes getMidiMessage return null for this modulator.
    setProperty (Ids::modulatorIsStatic, true, false);
}

ZarvoModulator::ZarvoModulator (ZarvoModulatorPanel& panel, int index)
    : ownerPanel (panel)
{
    exportedToHost = true;
    modulatorTree.appendChild (processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getMidiTree(), nullptr);
    modulatorTree.addListener (this);

    // Comes before vstIndex, whose handler registers the host parameter: ZarvoManagerVst::set
    // ignores a modulator without this flag.
    setProperty (Ids::modulatorVstExported, true, false);
    setProperty (Ids::modulatorMax, 65536.0, false);
    setProperty (Ids::vstIndex, index, false);
    setProperty (Ids::modulatorIsStatic, false, false);
    setProperty (Ids::modulatorGlobalVariable, -1, false);
    setProperty (Ids::modulatorMuteOnStart, false, false);
    setProperty (Ids::modulatorMute, false, false);
    setProperty (Ids::modulatorExcludeFromSnapshot, false, false);
    setProperty (Ids::modulatorValueExpression, "modulatorValue", false);
    setProperty (Ids::modulatorValueExpressionReverse, "midiValue", false);
    setProperty (Ids::modulatorControllerExpression, "value", false);
    setProperty (Ids::luaModulatorGetValueForMIDI, noneText, false);
    setProperty (Ids::luaModulatorGetValueFromMIDI, noneText, false);
    setProperty (Ids::modulatorLinkedToPanelProperty, noneText, false);
    setProperty (Ids::modulatorLinkedToModulatorProperty, noneText, false);
    setProperty (Ids::modulatorLinkedToModulator, noneText, false);
    setProperty (Ids::modulatorLinkedToModulatorSource, true, false);
    // Read as a number in followModulatorLink, where this text converts to 0 and so selects the
    // target modulator itself.
    setProperty (Ids::modulatorLinkedToComponent, "Modulator", false);
    setProperty (Ids::modulatorBaseValue, 0, false);
    setProperty (Ids::modulatorCustomIndex, 0, false);
    setProperty (Ids::modulatorCustomName, juce::String(), false);
    setProperty (Ids::modulatorCustomIndexGroup, 0, false);
    setProperty (Ids::modulatorCustomNameGroup, juce::String(), false);
    setProperty (Ids::modulatorVstNameFormat, "%n", false);
    setProperty (Ids::luaModulatorValueChange, noneText, false);
}

// The listener goes first so that detaching the tree causes no callbacks. Weak references to this
// modulator turn null before the component is destroyed, so nothing that runs during its teardown
// can reach a half-destroyed modulator through them.
ZarvoModulator::~ZarvoModulator()
{
    modulatorTree.removeListener (this);
    modulatorTree.getParent().removeChild (modulatorTree, nullptr);
    masterReference.clear();
    component.reset();
}

juce::String ZarvoModulator::getName() const
{
    return modulatorTree.hasProperty (Ids::name) ? modulatorTree[Ids::name].toString() : juce::String ("<unnamed>");
}

bool ZarvoModulator::isStatic() const
{
    return (bool) modulatorTree[Ids::modulatorIsStatic];
}

// Gives null for a static modulator, which callers have to check.
ZarvoMidiMessage* ZarvoModulator::getMidiMessage (int deviceType) const
{
    return isStatic() ? nullptr : processor.getMidiMessage (deviceType);
}

// Leaves out the static check of getMidiMessage; this is the variant that Lua scripts get under
// the name getMidiMessage.
ZarvoMidiMessage* ZarvoModulator::getMidiMessagePtr (int deviceType) const
{
    return processor.getMidiMessagePtr (deviceType);
}

juce::Identifier ZarvoModulator::getComponentType() const
{
    const auto type = modulatorTree.getChildWithName (Ids::component)[Ids::uiType].toString();
    // Without a component child the text is empty, which a juce::Identifier must not be, hence
    // uiNone.
    return type.isEmpty() ? Ids::uiNone : juce::Identifier (type);
}

juce::String ZarvoModulator::getVstParameterName()
{
    return formatModulatorText (this, modulatorTree[Ids::modulatorVstNameFormat].toString());
}

juce::String ZarvoModulator::getVstParameterText() const
{
    return juce::String (getModulatorValue());
}

juce::String ZarvoModulator::getCustomNameGroup() const
{
    return modulatorTree[Ids::modulatorCustomNameGroup].toString();
}

juce::String ZarvoModulator::getComponentVisibleName() const
{
    return component != nullptr ? component->getProperty (Ids::componentVisibleName).toString() : juce::String();
}

juce::String ZarvoModulator::getComponentText() const
{
    return component != nullptr ? component->getComponentText() : juce::String();
}

// Tells restoreState which properties to put in pendingProperties. The value waits unless the
// instance mode is 1; in that mode restoreState doesn't write it to the tree at all.
bool ZarvoModulator::isDelayedProperty (const juce::Identifier& property) const
{
    if (property == Ids::modulatorValue)
        return ownerPanel.getInstanceMode() != 1;

    // setReference looks its target up by name, and that modulator may not be restored yet, so
    // links wait for reapplyAllProperties.
    return property == Ids::modulatorLinkedToModulator
        || property == Ids::modulatorLinkedToModulatorProperty
        || property == Ids::modulatorLinkedToPanelProperty
        || property == Ids::modulatorVstExported;
}

// Replaces the whole state by a saved one. While the restore flag is set, value changes aren't
// announced to the panel and a cleared export flag doesn't unregister the host parameter.
// reapplyAllProperties has to follow for the held-back properties to take effect.
void ZarvoModulator::restoreState (const juce::ValueTree& savedState)
{
    setRestoreState (true);

    // Removing shifts the remaining properties down, so index 0 is taken until none is left; each
    // removal also reaches valueTreePropertyChanged, with a void value.
    while (modulatorTree.getNumProperties() > 0)
        modulatorTree.removeProperty (modulatorTree.getPropertyName (0), nullptr);

    // Children come before properties so that the name handler below already finds the component.
    for (const auto& child : savedState)
    {
        if (child.hasType (Ids::component))
        {
            createComponent (child);
        }
        else if (child.hasType (Ids::midi) && getMidiMessage (ZarvoMIDIDeviceType::outputDevice) != nullptr)
        {
            restoreMidiMessage (child);
            const auto midiTree = processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getMidiTree();

            // The host parameter constructor has already attached this tree, in which case it
            // stays where it is.
            if (midiTree.getParent() != modulatorTree)
                modulatorTree.appendChild (midiTree, nullptr);
        }
    }

    for (int i = 0; i < savedState.getNumProperties(); ++i)
    {
        const auto property = savedState.getPropertyName (i);
        const auto& value = savedState[property];

        // The panel may return a name other than the saved one, so code below uses getName()
        // rather than the saved text.
        if (property == Ids::name)
            modulatorTree.setProperty (Ids::name, ownerPanel.getUniqueModulatorName (value.toString()), nullptr);
        else if (isDelayedProperty (property))
            pendingProperties.setProperty (property, value, nullptr);
        else if (property == Ids::modulatorValue || property == Ids::modulatorMax || property == Ids::modulatorMin)
            continue;
        else
            modulatorTree.setProperty (property, value, nullptr);
    }

    // Needs the final name, so it follows the loop; a state without a value counts as 0.
    ownerPanel.addInitialProgramValue (getName(), savedState.getProperty (Ids::modulatorValue, 0.0));
    setRestoreState (false);
    processor.handleUpdateNowIfNeeded();
}

// Second step of loading, to be called once the modulators that links refer to exist. Writing
// through setProperty lets the listener resolve the links and set the export flag.
void ZarvoModulator::reapplyAllProperties()
{
    for (int i = 0; i < pendingProperties.getNumProperties(); ++i)
    {
        const auto property = pendingProperties.getPropertyName (i);
        setProperty (property, pendingProperties[property], false);
    }

    if (component != nullptr)
        component->initialisationComplete();

    // The tree handler for modulatorValue doesn't set the processor's value, so it is handed over
    // here, with force on and mute off.
    if (ownerPanel.getInstanceMode() != 1)
        processor.setValue ({ (int) modulatorTree[Ids::modulatorValue], ZarvoModulatorValue::changedByProgram }, true, false);
}

// Swaps the component for a new one described by its type alone, so the old component's other
// properties aren't carried over. The current type is rebuilt only with force.
void ZarvoModulator::setComponentType (const juce::Identifier& componentType, bool force)
{
    if (getComponentType() == componentType && ! force)
        return;

    juce::ValueTree componentTree (Ids::component);
    componentTree.setProperty (Ids::uiType, componentType.toString(), nullptr);
    createComponent (componentTree);
}

// Replaces the component but keeps its place: an old one at (40, 60) puts the new one's top left
// corner at (40, 60), while the new size is left as created.
void ZarvoModulator::createComponent (const juce::ValueTree& componentTree)
{
    juce::Rectangle<int> previousBounds;

    if (component != nullptr)
    {
        // Has to be read before deleteComponent destroys the component.
        previousBounds = component->getComponentBounds();
        deleteComponent();
    }

    component = ownerPanel.createComponentFromTree (componentTree, *this);

    if (component != nullptr && previousBounds.getWidth() > 0 && previousBounds.getHeight() > 0)
        component->setComponentTopLeftPosition (previousBounds.getPosition());
}

bool ZarvoModulator::deleteComponent()
{
    if (component == nullptr)
        return false;

    // The tree is obtained from the component, so it is detached while the component still exists.
    modulatorTree.removeChild (component->getObjectTree(), nullptr);
    component.reset();
    return true;
}

void ZarvoModulator::restoreMidiMessage (const juce::ValueTree& savedMidiTree)
{
    if (auto* message = getMidiMessage (ZarvoMIDIDeviceType::outputDevice))
        message->restoreState (savedMidiTree);
}

// Resolves the link target by name. An unknown name leaves the link null and logs a warning, and
// the link stays dead until the property changes again.
void ZarvoModulator::setReference (const juce::String& modulatorName)
{
    if (modulatorName == noneText)
    {
        linkedModulator = nullptr;
        return;
    }

    if (modulatorName != getName())
    {
        linkedModulator = ownerPanel.getModulatorByName (modulatorName);

        if (linkedModulator == nullptr)
            logWarning ("ZarvoModulator::setReference [" + getName() + "] can't find modulator with name \""
                        + modulatorName + "\" link won't work");
        return;
    }

    ownerPanel.showAlert ("Modulator link", "Can't link to myself");
    // Writing the property calls this method again through the listener, and that call takes the
    // first branch and clears linkedModulator.
    setProperty (Ids::modulatorLinkedToModulator, noneText, false);
}

// Passes a new value on to the linked modulator's chosen property and then to the linked panel
// property.
void ZarvoModulator::modulatorLinkChanged (int newValue)
{
    if (auto* target = linkedModulator.get())
    {
        const auto property = modulatorTree[Ids::modulatorLinkedToModulatorProperty].toString();

        if (property == noneText)
            return;

        // followModulatorLink makes a juce::Identifier of this text, so a name such as "my value",
        // with a blank, is stopped here.
        if (! juce::Identifier::isValidIdentifier (property))
        {
            logWarning ("Modulator link is invalid, the referenced property \"" + property + "\" is invalid");
            return;
        }

        followModulatorLink (*target, newValue);
    }

    if (panelLinkArmed)
    {
        const auto property = modulatorTree[Ids::modulatorLinkedToPanelProperty].toString();

        if (juce::Identifier::isValidIdentifier (property))
            ownerPanel.setProperty (property, newValue, true);
        else
            logWarning ("Modulator link (to panel) is invalid, the referenced property \"" + property + "\" is invalid");
    }
}

// Writes to the target either a number or this component's text, as
// modulatorLinkedToModulatorSource says. The caller has checked the property name.
void ZarvoModulator::followModulatorLink (ZarvoModulator& target, int newValue)
{
    const juce::Identifier property (modulatorTree[Ids::modulatorLinkedToModulatorProperty].toString());
    const auto sendsNumber = (bool) modulatorTree[Ids::modulatorLinkedToModulatorSource];

    if (property == Ids::modulatorValue)
    {
        // A linked value goes through the target's processor, marked changedByLink, instead of
        // straight into its tree; text is never sent as a value.
        if (sendsNumber)
            target.getProcessor().setValue ({ processor.getValueForMidiMessage (newValue), ZarvoModulatorValue::changedByLink });

        return;
    }

    // The text comes from the component, so without one there is nothing to send.
    if (! sendsNumber && component == nullptr)
        return;

    const auto text = sendsNumber ? juce::String() : component->getComponentText();
    const auto midiValueOrText = [&] { return sendsNumber ? juce::var (processor.getValueForMidiMessage (newValue)) : juce::var (text); };

    // Selects the receiver: 0 the target modulator, 1 its component, 2 its output MIDI message;
    // other numbers send nothing. Case 0 passes newValue as it is, the other two pass it through
    // getValueForMidiMessage first.
    switch ((int) modulatorTree[Ids::modulatorLinkedToComponent])
    {
        case 0:
            target.setProperty (property, sendsNumber ? juce::var (newValue) : juce::var (text), false);
            break;

        case 1:
            if (auto* targetComponent = target.getComponent())
                targetComponent->setProperty (property, midiValueOrText(), false);
            break;

        case 2:
            // Null for a static target, which is then skipped.
            if (auto* message = target.getMidiMessage (ZarvoMIDIDeviceType::outputDevice))
                message->setProperty (property, midiValueOrText());
            break;

        default:
            break;
    }
}

// Only writes the tree; the effects follow from the listener. Writing an equal value notifies
// nobody and so has no effect.
void ZarvoModulator::setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable)
{
    modulatorTree.setProperty (property, value, isUndoable ? ownerPanel.getUndoManager() : nullptr);
}

// A missing property gives a void var, which reads as 0, false or empty text.
const juce::var& ZarvoModulator::getProperty (const juce::Identifier& property) const
{
    return modulatorTree[property];
}

// Always undoable, unlike setProperty; the listener is told and then reads a void value.
void ZarvoModulator::removeProperty (const juce::Identifier& property)
{
    modulatorTree.removeProperty (property, ownerPanel.getUndoManager());
}

void ZarvoModulator::setValueFromLua (int value, bool force, bool mute)
{
    processor.setValue ({ value, ZarvoModulatorValue::changedByLua }, force, mute);
}

void ZarvoModulator::setValueMappedFromLua (int mappedValue, bool force, bool mute)
{
    processor.setValueMapped ({ mappedValue, ZarvoModulatorValue::changedByLua }, force, mute);
}

// Carries out the effect of a property change, whether it came from setProperty, a restore, an
// undo or a removal. The value is looked up afresh, so after a removal it is void.
void ZarvoModulator::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto& value = getProperty (property);

    if (property == Ids::name)
    {
        if (component != nullptr)
            component->updateChildrenGroupName (value.toString());

        ownerPanel.modulatorNameChanged (*this);
    }
    else if (property == Ids::modulatorGlobalVariable)
    {
        const auto index = (int) value;
        // Any negative index unlinks and is passed as -1: -5 gives (false, -1), 3 gives (true, 3).
        processor.setLinkedToGlobal (index >= 0, index < 0 ? -1 : index);
    }
    else if (property == Ids::modulatorMax)
    {
        processor.setMax ((int) value);
    }
    else if (property == Ids::modulatorMin)
    {
        processor.setMin ((int) value);
    }
    else if (property == Ids::modulatorValueExpression)
    {
        processor.setForwardExpression (value.toString());
    }
    else if (property == Ids::modulatorValueExpressionReverse)
    {
        processor.setReverseExpression (value.toString());
    }
    else if (property == Ids::modulatorLinkedToModulator)
    {
        setReference (value.toString());
    }
    else if (property == Ids::modulatorLinkedToPanelProperty)
    {
        // Until a real name has arrived, modulatorLinkChanged skips the panel link.
        if (value.toString() != noneText)
            panelLinkArmed = true;
    }
    else if (property == Ids::modulatorValue)
    {
        // A removal also arrives here, and its void value would otherwise travel along the links
        // as 0.
        if (! modulatorTree.hasProperty (Ids::modulatorValue))
            return;

        modulatorLinkChanged ((int) value);

        if (! getRestoreState())
            ownerPanel.notifyModulatorValueChanged (*this);
    }
    else if (property == Ids::luaModulatorValueChange)
    {
        processor.setValueChangedCallback (value.toString());
    }
    else if (property == Ids::luaModulatorGetValueForMIDI)
    {
        processor.setGetValueForMidiCallback (value.toString());
    }
    else if (property == Ids::luaModulatorGetValueFromMIDI)
    {
        processor.setGetValueFromMidiCallback (value.toString());
    }
    else if (property == Ids::modulatorMute)
    {
        processor.setMidiMute ((bool) value);
    }
    else if (property == Ids::modulatorVstExported)
    {
        // restoreState removes every property, which reads as false here; without the restore
        // check that would drop the host registration.
        if (! (bool) value && ! getRestoreState())
            ownerPanel.unregisterHostParameter (*this);

        exportedToHost = (bool) value;
    }
    else if (property == Ids::vstIndex)
    {
        vstIndex = (int) value;
        ownerPanel.registerHostParameter (*this, (int) value);
    }
}

// Registers the class with Lua. Several names share one method: getValue and getModulatorValue,
// for instance, both return the unconverted getModulatorValue(). luabind needs the base
// ZarvoLuaObject registered in the same state beforehand. Scripts rely on these names, so renaming
// one breaks them.
void ZarvoModulator::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoModulator, ZarvoLuaObject> ("ZarvoModulator")
            .def ("getName", &ZarvoModulator::getName)
            .def ("getVstIndex", &ZarvoModulator::getVstIndex)
            .def ("getModulatorName", &ZarvoModulator::getName)
            .def ("getModulatorValue", &ZarvoModulator::getModulatorValue)
            .def ("getValue", &ZarvoModulator::getModulatorValue)
            .def ("getValueNonMapped", &ZarvoModulator::getValueNonMapped)
            .def ("getValueMapped", &ZarvoModulator::getValueMapped)
            .def ("getMaxModulatorValue", &ZarvoModulator::getMaxModulatorValue)
            .def ("getMinModulatorValue", &ZarvoModulator::getMinModulatorValue)
            .def ("getMaxNonMapped", &ZarvoModulator::getMaxModulatorValue)
            .def ("getMinNonMapped", &ZarvoModulator::getMinModulatorValue)
            .def ("getRestoreState", &ZarvoModulator::getRestoreState)
            .def ("setRestoreState", &ZarvoModulator::setRestoreState)
            .def ("isStatic", &ZarvoModulator::isStatic)
            .def ("getMidiMessage", &ZarvoModulator::getMidiMessagePtr)
            .def ("getComponentText", &ZarvoModulator::getComponentText)
            .def ("getVstParameterName", &ZarvoModulator::getVstParameterName)
            .def ("setValue", &ZarvoModulator::setValueFromLua)
            .def ("setValueMapped", &ZarvoModulator::setValueMappedFromLua)
            .enum_ ("ZarvoModulatorValue")
            [
                value ("initialValue", ZarvoModulatorValue::initialValue),
                value ("changedByHost", ZarvoModulatorValue::changedByHost),
                value ("changedByMidiIn", ZarvoModulatorValue::changedByMidiIn),
                value ("changedByMidiController", ZarvoModulatorValue::changedByMidiController),
                value ("changedByGUI", ZarvoModulatorValue::changedByGUI),
                value ("changedByLua", ZarvoModulatorValue::changedByLua),
                value ("changedByProgram", ZarvoModulatorValue::changedByProgram),
                value ("changedByLink", ZarvoModulatorValue::changedByLink),
                value ("changeByUnknown", ZarvoModulatorValue::changeByUnknown)
            ]
    ];
}
