/*
 * Keeps a modulator's state in a ValueTree and turns changes of its properties into calls on the
 * processor, the panel and linked objects. New modulators start from a copied default tree and
 * hear each default once. A restore works with the tree listener off, writes or holds back the
 * saved properties, then replays the handled ones in a fixed order. What was held back reaches the
 * tree in reapplyAllProperties, which has to follow the restore. The rest are accessors, the
 * component's creation and removal, and the Lua binding.
 */
#include "Model/Modulator/ZarvoModulator.h"

#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "Model/Modulator/ZarvoModulatorUtilities.h"
#include "Model/ZarvoModulatorPanel.h"
#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "MIDI/ZarvoMIDIDeviceType.h"

#include <algorithm>
#include <array>

namespace
{
// Stands for "no link" and "no method". It is compared as text in several places below, so the
// defaults and those tests must share this one constant.
const juce::String noneText ("-- None");

using PropertyList = std::vector<std::pair<juce::Identifier, juce::var>>;

// What propertyChanged reacts to, in the order a restore announces it.
constexpr size_t numHandledProperties = 16;
// An entry's place is also its bit in the masks of getHandledMask and restoreState, so the list
// can hold 32 entries at most. The order matters in a replay: modulatorVstExported, for instance,
// is heard before vstIndex.
const std::array<const juce::Identifier*, numHandledProperties> handledProperties {
    &Ids::name,
    &Ids::modulatorVstExported,
    &Ids::modulatorMax,
    &Ids::modulatorMin,
    &Ids::vstIndex,
    &Ids::modulatorGlobalVariable,
    &Ids::modulatorMute,
    &Ids::modulatorValueExpression,
    &Ids::modulatorValueExpressionReverse,
    &Ids::luaModulatorValueChange,
    &Ids::luaModulatorGetValueForMIDI,
    &Ids::luaModulatorGetValueFromMIDI,
    &Ids::modulatorLinkedToModulator,
    &Ids::modulatorLinkedToPanelProperty,
    &Ids::modulatorValue,
    &Ids::modulatorIsStatic
};

// How a restore treats a saved property: into the tree, held back until the panel starts, or
// left out (the range comes from the component, a single instance's value from its program).
enum class RestoreKind { takesValue, delayed, dropped };

// With valueIsDelayed false the saved value is dropped, with true it waits. Links and the host
// export always wait; modulatorMax and modulatorMin are always dropped. Any other property,
// including one unknown to this class, goes into the tree.
RestoreKind getRestoreKind (const juce::Identifier& property, bool valueIsDelayed)
{
    if (property == Ids::modulatorValue)
        return valueIsDelayed ? RestoreKind::delayed : RestoreKind::dropped;

    if (property == Ids::modulatorLinkedToModulator || property == Ids::modulatorLinkedToModulatorProperty
        || property == Ids::modulatorLinkedToPanelProperty || property == Ids::modulatorVstExported)
        return RestoreKind::delayed;

    return property == Ids::modulatorMax || property == Ids::modulatorMin ? RestoreKind::dropped : RestoreKind::takesValue;
}

} // namespace

ZarvoModulator::ZarvoModulator (ZarvoModulatorPanel& panel)
    : ownerPanel (panel),
      createdStatic (true),
      modulatorTree (createDefaultTree (true, -1, false))
{
    modulatorTree.addListener (this);
    // The index isn't used here, as the static defaults contain no vstIndex entry.
    announceDefaults (-1);
}

ZarvoModulator::ZarvoModulator (ZarvoModulatorPanel& panel, int index)
    : ownerPanel (panel),
      createdStatic (false),
      modulatorTree (createDefaultTree (false, index, false))
{
    exportedToHost = true;
    // Makes the message's tree a child of this one, so it is part of the modulator's state and its
    // changes also reach valueTreePropertyChanged.
    modulatorTree.appendChild (processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getMidiTree(), nullptr);
    modulatorTree.addListener (this);
    announceDefaults (index);
}

ZarvoModulator::ZarvoModulator (ZarvoModulatorPanel& panel, const juce::ValueTree& savedState, bool isStatic, int index)
    : ownerPanel (panel),
      createdStatic (isStatic),
      modulatorTree (createDefaultTree (isStatic, index, true))
{
    // The tree starts with the defaults that a restore keeps; the handlers hear each property
    // once, as if every default had been announced before.
    if (! isStatic)
    {
        exportedToHost = true;
        // Set directly because no handler has run yet; the restore below reads it when the saved
        // tree has no vstIndex.
        vstIndex = index;
        modulatorTree.appendChild (processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice)->getMidiTree(), nullptr);
    }

    // Gives a modulator saved without a name a unique one. A saved name is treated in
    // restoreUnheard instead.
    if (! savedState.hasProperty (Ids::name))
        modulatorTree.setProperty (Ids::name, ownerPanel.getUniqueModulatorName ("modulator-1"), nullptr);

    // The masks cover the full default lists, not just the reduced tree made above. modulatorMax,
    // for example, is missing from that tree but has its bit set, so if nothing writes it during
    // the restore its handler hears an empty value.
    static const auto staticDefaults = getHandledMask (getDefaultProperties (true));
    static const auto normalDefaults = getHandledMask (getDefaultProperties (false));
    restoreUnheard (savedState, isStatic ? staticDefaults : normalDefaults, true);
}

// Built once per kind and then shared. Passing true for valueIsDelayed makes no difference, as
// modulatorValue isn't among the defaults. The normal list gets four entries, the export flag and
// three link properties; the static one stays empty.
const std::vector<std::pair<juce::Identifier, juce::var>>& ZarvoModulator::getHeldBackDefaults (bool isStatic)
{
    const auto makeList = [] (bool forStatic)
    {
        PropertyList list;

        for (const auto& property : getDefaultProperties (forStatic))
            if (getRestoreKind (property.first, true) == RestoreKind::delayed)
                list.push_back (property);

        return list;
    };

    static const PropertyList lists[2] { makeList (false), makeList (true) };
    return lists[isStatic ? 1 : 0];
}

// Sets bit i when the property at place i of handledProperties occurs in the list. Of the static
// defaults only modulatorIsStatic is handled, at place 15, so their mask is 0x8000.
juce::uint32 ZarvoModulator::getHandledMask (const std::vector<std::pair<juce::Identifier, juce::var>>& properties)
{
    juce::uint32 mask = 0;

    for (size_t i = 0; i < numHandledProperties; ++i)
        for (const auto& property : properties)
            if (property.first == *handledProperties[i])
                mask |= 1u << i;

    return mask;
}

// Copies one of four templates, chosen by kind and by whether a restore follows. The reduced
// templates hold only the defaults a restore writes straight into the tree; restoreUnheard relies
// on this when holdsRestoredDefaults is true.
juce::ValueTree ZarvoModulator::createDefaultTree (bool isStatic, int index, bool onlyKeptByRestore)
{
    const auto makeTemplate = [] (bool forStatic, bool onlyKept)
    {
        juce::ValueTree tree (Ids::modulator);

        for (const auto& property : getDefaultProperties (forStatic))
            if (! onlyKept || getRestoreKind (property.first, true) == RestoreKind::takesValue)
                tree.setProperty (property.first, property.second, nullptr);

        return tree;
    };

    static const juce::ValueTree templates[2][2] { { makeTemplate (false, false), makeTemplate (false, true) },
                                                   { makeTemplate (true, false), makeTemplate (true, true) } };

    // A ValueTree is a handle to shared data. Without createCopy, modulators of one kind would
    // write into the same tree.
    auto tree = templates[isStatic ? 1 : 0][onlyKeptByRestore ? 1 : 0].createCopy();

    // The template carries -1 here, as it is shared by modulators with different indexes.
    if (! isStatic)
        tree.setProperty (Ids::vstIndex, index, nullptr);

    return tree;
}

void ZarvoModulator::announceDefaults (int index)
{
    // The tree holds every default already; the handler takes them one by one in their order, as
    // it would for the defaults written singly into an empty tree.
    for (const auto& property : getDefaultProperties())
    {
        const auto value = property.first == Ids::vstIndex ? juce::var (index) : property.second;
        propertyChanged (property.first, &value);
    }
}

ZarvoModulator::~ZarvoModulator()
{
    // The listener goes first, so nothing that happens to the tree during destruction reaches the
    // handlers.
    modulatorTree.removeListener (this);
    // Without a parent, getParent returns an invalid tree, on which removeChild does nothing.
    modulatorTree.getParent().removeChild (modulatorTree, nullptr);
    // Cleared before the component is deleted, so code run by that deletion already finds weak
    // references to this modulator null.
    masterReference.clear();
    component.reset();
}

juce::String ZarvoModulator::getName() const
{
    const auto* name = modulatorTree.getPropertyPointer (Ids::name);
    return name != nullptr ? name->toString() : juce::String ("<unnamed>");
}

// Follows the modulatorIsStatic property, while createdStatic keeps what the constructor was
// given. The value is a copy outside the tree, held in an atomic, so asking for it doesn't read
// the tree.
bool ZarvoModulator::isStatic() const
{
    return staticInTree.load();
}

// Null for a static modulator whatever the device type. Callers such as the MIDI snapshot use this
// to skip static modulators; getMidiMessagePtr asks the processor regardless.
ZarvoMidiMessage* ZarvoModulator::getMidiMessage (int deviceType) const
{
    return isStatic() ? nullptr : processor.getMidiMessage (deviceType);
}

ZarvoMidiMessage* ZarvoModulator::getMidiMessagePtr (int deviceType) const
{
    return processor.getMidiMessage (deviceType);
}

juce::Identifier ZarvoModulator::getComponentType() const
{
    // Without a component child this reads from an invalid tree and gives an empty text, which
    // must not be made into a juce::Identifier.
    const auto type = modulatorTree.getChildWithName (Ids::component)[Ids::uiType].toString();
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

const std::vector<std::pair<juce::Identifier, juce::var>>& ZarvoModulator::getDefaultProperties() const
{
    // Uses createdStatic, so a later change of modulatorIsStatic in the tree doesn't switch the
    // modulator to the other list.
    return getDefaultProperties (createdStatic);
}

// Both lists are built once and shared by all modulators. Their order is the order in which
// announceDefaults calls the handlers, so moving an entry changes what a new modulator does first.
const std::vector<std::pair<juce::Identifier, juce::var>>& ZarvoModulator::getDefaultProperties (bool isStatic)
{
    static const PropertyList staticDefaults {
        { Ids::modulatorCustomIndex, 0 },
        { Ids::modulatorCustomIndexGroup, 0 },
        { Ids::modulatorIsStatic, true }
    };

    // The vstIndex entry stands for the index the modulator is made with.
    static const PropertyList normalDefaults {
        { Ids::modulatorVstExported, true },
        { Ids::modulatorMax, 65536.0 },
        { Ids::vstIndex, -1 },
        { Ids::modulatorIsStatic, false },
        { Ids::modulatorGlobalVariable, -1 },
        { Ids::modulatorMuteOnStart, false },
        { Ids::modulatorMute, false },
        { Ids::modulatorExcludeFromSnapshot, false },
        { Ids::modulatorValueExpression, "modulatorValue" },
        { Ids::modulatorValueExpressionReverse, "midiValue" },
        { Ids::modulatorControllerExpression, "value" },
        { Ids::luaModulatorGetValueForMIDI, noneText },
        { Ids::luaModulatorGetValueFromMIDI, noneText },
        { Ids::modulatorLinkedToPanelProperty, noneText },
        { Ids::modulatorLinkedToModulatorProperty, noneText },
        { Ids::modulatorLinkedToModulator, noneText },
        { Ids::modulatorLinkedToModulatorSource, true },
        { Ids::modulatorLinkedToComponent, "Modulator" },
        { Ids::modulatorBaseValue, 0 },
        { Ids::modulatorCustomIndex, 0 },
        { Ids::modulatorCustomName, juce::String() },
        { Ids::modulatorCustomIndexGroup, 0 },
        { Ids::modulatorCustomNameGroup, juce::String() },
        { Ids::modulatorVstNameFormat, "%n" },
        { Ids::luaModulatorValueChange, noneText }
    };

    return isStatic ? staticDefaults : normalDefaults;
}

// Restores into a modulator already in use. The properties it holds now are noted first, so that a
// handler also hears of one the restore takes away.
void ZarvoModulator::restoreState (const juce::ValueTree& savedState)
{
    juce::uint32 held = 0;

    for (size_t i = 0; i < numHandledProperties; ++i)
        if (modulatorTree.hasProperty (*handledProperties[i]))
            held |= 1u << i;

    // restoreUnheard expects the listener to be off and adds it again itself. Left on, the
    // handlers would hear each write singly and then once more in the replay.
    modulatorTree.removeListener (this);
    restoreUnheard (savedState, held, false);
}

// Runs in this order: remove what must not stay, restore component and MIDI message, write or hold
// back the saved properties, fill in missing defaults, turn the listener on and replay.
// heardBefore has a bit for each handled property whose loss must be announced;
// holdsRestoredDefaults says that the tree came from the reduced template.
void ZarvoModulator::restoreUnheard (const juce::ValueTree& savedState, juce::uint32 heardBefore, bool holdsRestoredDefaults)
{
    // Lasts through the replay below. Meanwhile propertyChanged neither reports value changes to
    // the panel nor unregisters the host parameter.
    setRestoreState (true);

    const auto& defaults = getDefaultProperties();
    // In instance mode 1 the saved value isn't held back for reapplyAllProperties; it is only
    // handed to the panel as the initial program value below.
    const auto valueIsDelayed = ownerPanel.getInstanceMode() != 1;

    const auto kindOf = [valueIsDelayed] (const juce::Identifier& property) { return getRestoreKind (property, valueIsDelayed); };

    const auto isDefault = [&defaults] (const juce::Identifier& property)
    {
        return std::any_of (defaults.begin(), defaults.end(), [&property] (const auto& d) { return d.first == property; });
    };

    // Outside a panel restore the saved name is made unique, which the own name must not hinder.
    const auto savedHasName = savedState.hasProperty (Ids::name);
    const auto leavesOwnName = savedHasName && ! ownerPanel.getRestoreState();

    // The tree ends with the saved properties and the defaults for what the saved tree lacks (the
    // name and host index it has then); only properties that get no value leave it.
    // A tree made from the restore template holds nothing else, so nothing leaves it.
    for (int i = holdsRestoredDefaults ? 0 : modulatorTree.getNumProperties(); --i >= 0;)
    {
        const auto property = modulatorTree.getPropertyName (i);
        // modulatorMax, for example, is removed although it is a default, because its kind is
        // dropped; a custom property stays only if the saved tree has it too.
        const auto stays = property == Ids::name ? ! leavesOwnName
                                                 : kindOf (property) == RestoreKind::takesValue
                                                       && (savedState.hasProperty (property) || isDefault (property));

        if (! stays)
            modulatorTree.removeProperty (property, nullptr);
    }

    // A saved tree without a value counts as 0, both for the component and for the initial program
    // value.
    const auto savedValue = savedState.getProperty (Ids::modulatorValue, 0.0);

    // The start gives the value to the component as well; shown from the end of the component's
    // restore, it is found there and made into text once.
    if (ownerPanel.restoredComponentsShowSavedValues())
        valueForRestoredComponent = (double) savedValue;

    // Children come before the saved properties and after the removal above. A range that creating
    // the component writes into the tree therefore remains, as the saved modulatorMax and
    // modulatorMin are dropped.
    for (const auto& child : savedState)
    {
        if (child.hasType (Ids::component))
        {
            createComponent (child);
        }
        else if (child.hasType (Ids::midi))
        {
            auto* message = processor.getMidiMessage (ZarvoMIDIDeviceType::outputDevice);
            message->restoreState (child);

            // The message's tree may be attached already, from a constructor or an earlier
            // restore; it is appended only when it isn't.
            if (message->getMidiTree().getParent() != modulatorTree)
                modulatorTree.appendChild (message->getMidiTree(), nullptr);
        }
    }

    // Valid only while the component is being restored. Components created later must not start
    // with this old value.
    valueForRestoredComponent.reset();

    const auto restoreProperty = [this] (const juce::Identifier& property, const juce::var& value, RestoreKind kind)
    {
        // Held back values go to a list beside the tree, so until reapplyAllProperties runs the
        // tree doesn't show them.
        if (kind == RestoreKind::delayed)
            pendingProperties.set (property, value);
        else if (kind == RestoreKind::takesValue)
            modulatorTree.setProperty (property, value, nullptr);
    };

    for (int i = 0; i < savedState.getNumProperties(); ++i)
    {
        const auto property = savedState.getPropertyName (i);

        // The saved name may belong to another modulator, so the panel turns it into a unique one.
        if (property == Ids::name)
            modulatorTree.setProperty (Ids::name, ownerPanel.getUniqueModulatorName (savedState[property].toString()), nullptr);
        else
            restoreProperty (property, savedState[property], kindOf (property));
    }

    // The defaults are restored as the others (no default is a modulatorValue, whose kind alone
    // depends on the instance mode); a tree made from the restore template holds those that
    // take their value already.
    const auto restoreDefault = [&] (const std::pair<juce::Identifier, juce::var>& property, RestoreKind kind)
    {
        // Fills gaps only; a saved property always wins. For vstIndex the current index is used,
        // because the -1 in the list is a placeholder.
        if (! savedState.hasProperty (property.first))
            restoreProperty (property.first, property.first == Ids::vstIndex ? juce::var (vstIndex.load()) : property.second, kind);
    };

    if (holdsRestoredDefaults)
    {
        for (const auto& property : getHeldBackDefaults (createdStatic))
            restoreDefault (property, RestoreKind::delayed);
    }
    else
    {
        for (const auto& property : defaults)
            restoreDefault (property, kindOf (property.first));
    }

    // The handlers hear each handled property once: those the tree holds now and those it held
    // before (a removed property is heard as an empty value).
    modulatorTree.addListener (this);

    for (size_t i = 0; i < numHandledProperties; ++i)
    {
        const auto* value = modulatorTree.getPropertyPointer (*handledProperties[i]);

        // A missing property is passed on as null if it was heard before, which puts its handler
        // back to the empty value. If it was neither held nor heard, nothing is called.
        if (value != nullptr || (heardBefore & (1u << i)) != 0)
            propertyChanged (*handledProperties[i], value);
    }

    // Must follow the loop over the saved properties, as only then does getName return the final
    // name.
    ownerPanel.addInitialProgramValue (getName(), savedValue);
    setRestoreState (false);
    // Comes after the restore state is off, so what the update sets in motion is treated as an
    // ordinary change.
    processor.deliverPendingUpdate();
}

// Completes a restore. The held back properties are written with the listener on, so each change
// runs its handler, such as the link lookup that needs the other modulator to exist. The component
// is told next, and the value comes last, when links and export are set.
void ZarvoModulator::reapplyAllProperties()
{
    for (int i = 0; i < pendingProperties.size(); ++i)
    {
        const auto property = pendingProperties.getName (i);
        setProperty (property, *pendingProperties.getVarPointerAt (i), false);
    }

    if (component != nullptr)
        component->initialisationComplete();

    // Forced, so it counts even when the processor has the same value already. A missing
    // modulatorValue reads as 0.
    if (ownerPanel.getInstanceMode() != 1)
        processor.setValue ({ (int) modulatorTree[Ids::modulatorValue], ZarvoModulatorValue::changedByProgram }, true, false);
}

// The new component starts from a tree holding nothing but its type, so the settings of the old
// one aren't carried over, only its position. With force set, the same type is built again.
void ZarvoModulator::setComponentType (const juce::Identifier& componentType, bool force)
{
    if (getComponentType() == componentType && ! force)
        return;

    juce::ValueTree componentTree (Ids::component);
    componentTree.setProperty (Ids::uiType, componentType.toString(), nullptr);
    createComponent (componentTree);
}

// Replaces any present component. The new one takes over the top left corner but not the size: if
// the old one was at (40, 60) with 100 by 30, the new one is put at (40, 60) in its own size.
void ZarvoModulator::createComponent (const juce::ValueTree& componentTree)
{
    juce::Rectangle<int> previousBounds;

    if (component != nullptr)
    {
        previousBounds = component->getComponentBounds();
        // Done before the new component is made, so the old component's tree is gone from this
        // modulator's tree; getComponentType reads only the first child of that type.
        deleteComponent();
    }

    component = ownerPanel.createComponentFromTree (componentTree, *this);

    // Empty bounds mean there was no component before, or one without an area. The position from
    // the component tree then stands.
    if (component != nullptr && previousBounds.getWidth() > 0 && previousBounds.getHeight() > 0)
        component->setComponentTopLeftPosition (previousBounds.getPosition());
}

bool ZarvoModulator::deleteComponent()
{
    if (component == nullptr)
        return false;

    // The tree is fetched from the component, so it has to be removed before the component is
    // deleted.
    modulatorTree.removeChild (component->getObjectTree(), nullptr);
    component.reset();
    return true;
}

// Three cases: the "none" text clears the link, another name looks up the modulator, and the own
// name is refused. The name is looked up only here, so a target created later isn't found until
// the property changes again.
void ZarvoModulator::setReference (const juce::String& modulatorName)
{
    if (modulatorName == noneText)
    {
        linkedModulator = nullptr;
        return;
    }

    if (modulatorName != getName())
    {
        // Held as a weak reference: when the target is deleted the link reads as null and
        // modulatorLinkChanged skips it.
        linkedModulator = ownerPanel.getModulatorByName (modulatorName);

        if (linkedModulator == nullptr)
            ZarvoLog::logToGlobal ("ZarvoModulator::setReference [" + getName() + "] can't find modulator with name \""
                                   + modulatorName + "\" link won't work", LogWarn);
        return;
    }

    ownerPanel.showAlert ("Modulator link", "Can't link to myself");
    // With the listener on, this write comes back through valueTreePropertyChanged into this
    // method, where the first branch clears the link. The call therefore nests once and ends.
    setProperty (Ids::modulatorLinkedToModulator, noneText, false);
}

void ZarvoModulator::modulatorLinkChanged (int newValue)
{
    if (auto* target = linkedModulator.get())
    {
        const auto property = modulatorTree[Ids::modulatorLinkedToModulatorProperty].toString();

        // Tested before the validity check, because this text contains a space and would otherwise
        // log a warning at each value change.
        if (property == noneText)
            return;

        // followModulatorLink makes a juce::Identifier of this text, which must not happen with an
        // invalid one.
        if (! juce::Identifier::isValidIdentifier (property))
        {
            ZarvoLog::logToGlobal ("Modulator link is invalid, the referenced property \"" + property + "\" is invalid", LogWarn);
            return;
        }

        followModulatorLink (*target, newValue);
    }

    if (panelLinkArmed)
    {
        const auto property = modulatorTree[Ids::modulatorLinkedToPanelProperty].toString();

        // The panel gets the plain modulator value, not the MIDI value that followModulatorLink
        // uses for most targets.
        if (juce::Identifier::isValidIdentifier (property))
            ownerPanel.setProperty (property, newValue, true);
        else
            ZarvoLog::logToGlobal ("Modulator link (to panel) is invalid, the referenced property \"" + property + "\" is invalid", LogWarn);
    }
}

// The source flag chooses what is sent: a number derived from newValue, or the text of this
// modulator's component. The caller has checked that the property name is valid.
void ZarvoModulator::followModulatorLink (ZarvoModulator& target, int newValue)
{
    const juce::Identifier property (modulatorTree[Ids::modulatorLinkedToModulatorProperty].toString());
    const auto sendsNumber = (bool) modulatorTree[Ids::modulatorLinkedToModulatorSource];

    // A target's value is set through its processor and marked as changed by a link, not written
    // into its tree. Only numbers are passed on this way; with text as the source nothing happens.
    if (property == Ids::modulatorValue)
    {
        if (sendsNumber)
            target.getProcessor().setValue ({ processor.getValueForMidiMessage (newValue), ZarvoModulatorValue::changedByLink });

        return;
    }

    // Text can only come from a component, so without one there is nothing to send.
    if (! sendsNumber && component == nullptr)
        return;

    const auto text = sendsNumber ? juce::String() : component->getComponentText();
    // Computed when called, so getValueForMidiMessage isn't run when the target has no component
    // or message.
    const auto midiValueOrText = [&] { return sendsNumber ? juce::var (processor.getValueForMidiMessage (newValue)) : juce::var (text); };

    // 0 is the target modulator, 1 its component, 2 its MIDI message. The default text "Modulator"
    // converts to 0 and so selects the first case.
    switch ((int) modulatorTree[Ids::modulatorLinkedToComponent])
    {
        case 0:
            // Sends newValue itself; the two cases below send the MIDI value made from it.
            target.setProperty (property, sendsNumber ? juce::var (newValue) : juce::var (text), false);
            break;

        case 1:
            if (auto* targetComponent = target.getComponent())
                targetComponent->setProperty (property, midiValueOrText(), false);
            break;

        case 2:
            // Null for a static target, which then takes nothing.
            if (auto* message = target.getMidiMessage (ZarvoMIDIDeviceType::outputDevice))
                message->setProperty (property, midiValueOrText());
            break;

        default:
            break;
    }
}

// Undoable only on request: handlers and restores pass false, so their writes leave no undo step.
// removeProperty, in contrast, always uses the undo manager.
void ZarvoModulator::setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable)
{
    modulatorTree.setProperty (property, value, isUndoable ? ownerPanel.getUndoManager() : nullptr);
}

const juce::var& ZarvoModulator::getProperty (const juce::Identifier& property) const
{
    // Refers to the value inside the tree, so copy it before anything changes or removes the
    // property. An absent property gives an empty var.
    return modulatorTree[property];
}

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

// Also called when a property was removed. The pointer is then null, which lets propertyChanged
// tell a removal from an empty value.
void ZarvoModulator::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The message and component trees below report their changes here too.
    if (tree == modulatorTree && handlesProperty (property))
        propertyChanged (property, modulatorTree.getPropertyPointer (property));
}

bool ZarvoModulator::handlesProperty (const juce::Identifier& property)
{
    return std::any_of (handledProperties.begin(), handledProperties.end(),
                        [&property] (const juce::Identifier* handled) { return *handled == property; });
}

// Applies one property to the processor, the panel or this object's own state. Called by the tree
// listener, by announceDefaults and by the replay of a restore, so a handler can't assume the
// listener is on. Properties without a branch are ignored.
void ZarvoModulator::propertyChanged (const juce::Identifier& property, const juce::var* valueInTree)
{
    // Takes the place of a missing value and converts to 0, false or an empty text. Removing
    // modulatorMute thus unmutes, and removing an expression sets an empty one.
    static const juce::var noValue;
    const auto& value = valueInTree != nullptr ? *valueInTree : noValue;

    if (property == Ids::name)
    {
        if (component != nullptr)
            component->updateChildrenGroupName (value.toString());

        ownerPanel.modulatorNameChanged (*this);
    }
    else if (property == Ids::modulatorGlobalVariable)
    {
        const auto index = (int) value;
        // Any negative index means no global: -5 gives (false, -1), while 3 gives (true, 3).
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
        // A removal clears the link directly. Passed to setReference, the empty text would be
        // looked up as a name and logged as not found.
        if (valueInTree != nullptr)
            setReference (value.toString());
        else
            linkedModulator = nullptr;
    }
    else if (property == Ids::modulatorLinkedToPanelProperty)
    {
        if (valueInTree != nullptr && value.toString() != noneText)
            panelLinkArmed = true;
    }
    else if (property == Ids::modulatorValue)
    {
        if (valueInTree == nullptr)
            return;

        // Links follow in a restore too; only the panel's notification is held back then.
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
        // The panel is told before exportedToHost changes, so during the call the modulator still
        // counts as exported.
        if (! (bool) value && ! getRestoreState())
            ownerPanel.unregisterHostParameter (*this);

        exportedToHost = (bool) value;

        // A restore held the export back while vstIndex took its saved value; the map follows now.
        if ((bool) value && vstIndex.load() >= 0)
            ownerPanel.registerHostParameter (*this, vstIndex.load());
    }
    else if (property == Ids::vstIndex)
    {
        // Stored before registering, so code asking the modulator for its index during that call
        // gets the new one.
        vstIndex = (int) value;
        ownerPanel.registerHostParameter (*this, (int) value);
    }
    else if (property == Ids::modulatorIsStatic)
    {
        staticInTree = (bool) value;
    }
}

namespace
{
// Lua overloads are told apart by their arguments: the forms without a mute argument go through
// these functions, which pass false for it.
void setValueForced (ZarvoModulator& m, int value, bool force)                     { m.setValueFromLua (value, force, false); }
void setValueMappedForced (ZarvoModulator& m, int value, bool force)               { m.setValueMappedFromLua (value, force, false); }
int getMaxMapped (ZarvoModulator& m)                                                { return m.getProcessor().getValueMap().getMappedMax(); }
int getMinMapped (ZarvoModulator& m)                                                { return m.getProcessor().getValueMap().getMappedMin(); }
// The form without a device type means the output device's message. Like the other form it gives
// null for a static modulator, so scripts must test for nil.
ZarvoMidiMessage* getMainMidiMessage (const ZarvoModulator& m)                      { return m.getMidiMessage (ZarvoMIDIDeviceType::outputDevice); }
ZarvoMidiMessage* getMidiMessageForDevice (const ZarvoModulator& m, int deviceType) { return m.getMidiMessage (deviceType); }

// The vst and midi flags are accepted for old scripts and have no effect.
void setModulatorValue (ZarvoModulator& m, int value, bool, bool, bool ui)          { m.setValueFromLua (value, true, ! ui); }
} // namespace

// Several Lua names lead to one method, such as getName, getLuaName and getModulatorName. Scripts
// call these names, so one must stay even if it looks redundant. The change sources are exported
// as an enum, so scripts can compare them by name.
void ZarvoModulator::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoModulator, ZarvoLuaObject> ("ZarvoModulator")
            .def ("getValue", &ZarvoModulator::getModulatorValue)
            .def ("setValue", &setValueForced)
            .def ("setValue", &ZarvoModulator::setValueFromLua)
            .def ("setValueMapped", &ZarvoModulator::setValueMappedFromLua)
            .def ("setValueMapped", &setValueMappedForced)
            .def ("setValueNonMapped", &ZarvoModulator::setValueFromLua)
            .def ("getVstIndex", &ZarvoModulator::getVstIndex)
            .def ("getMaxModulatorValue", &ZarvoModulator::getMaxModulatorValue)
            .def ("getMaxMapped", &getMaxMapped)
            .def ("getMaxNonMapped", &ZarvoModulator::getMaxModulatorValue)
            .def ("getMinMapped", &getMinMapped)
            .def ("getMinNonMapped", &ZarvoModulator::getMinModulatorValue)
            .def ("getMinModulatorValue", &ZarvoModulator::getMinModulatorValue)
            .def ("getRestoreState", &ZarvoModulator::getRestoreState)
            .def ("isRestoring", &ZarvoModulator::getRestoreState)
            .def ("setRestoreState", &ZarvoModulator::setRestoreState)
            .def ("getMidiMessage", &getMainMidiMessage)
            .def ("getMidiMessage", &getMidiMessageForDevice)
            .def ("getName", &ZarvoModulator::getName)
            .def ("getLuaName", &ZarvoModulator::getName)
            .def ("getModulatorName", &ZarvoModulator::getName)
            .def ("getValueMapped", &ZarvoModulator::getValueMapped)
            .def ("getValueNonMapped", &ZarvoModulator::getValueNonMapped)
            .def ("getModulatorValue", &ZarvoModulator::getModulatorValue)
            .def ("setModulatorValue", &setModulatorValue)
            .def ("isStatic", &ZarvoModulator::isStatic)
            .def ("getComponentText", &ZarvoModulator::getComponentText)
            .def ("getVstParameterName", &ZarvoModulator::getVstParameterName)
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
