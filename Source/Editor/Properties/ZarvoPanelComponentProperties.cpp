/*
 * Shows the properties of the panel, of one modulator or of a multiple selection as sections of
 * editable rows. The public calls choose a juce::ValueTree and pass it to setTree(), which clears
 * the property panel and lets the tree's type decide which rows are built; addRow() makes the rows
 * and addSection() filters and places them. Choice lists are members filled before the rows that
 * use them. A multiple selection is edited through a merged tree of its own, whose changes
 * valueTreePropertyChanged() copies to the selected modulators.
 */
#include "Editor/Properties/ZarvoPanelComponentProperties.h"

#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelResource.h"

namespace
{
// Serves as both the shown choice and the stored value, since the lists that contain it are passed
// to addRow() for both.
const juce::String noneName ("-- None");

bool isResourceProperty (const juce::Identifier& property)
{
    return property == Ids::uiImageResource || property == Ids::uiImageSliderResource
           || property == Ids::uiImageButtonResource || property == Ids::uiGroupBackgroundImage
           || property == Ids::uiTabsTabBackgroundImage || property == Ids::uiXYSurfaceBgImageResource;
}

juce::StringArray propertyNamesOf (const juce::ValueTree& tree)
{
    juce::StringArray names;

    // An invalid tree has no properties, so a child that was not found gives an empty list and
    // needs no check by the caller.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}
} // namespace

ZarvoPanelComponentProperties::ZarvoPanelComponentProperties (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor)
{
    JUCE_ASSERT_MESSAGE_THREAD
    addAndMakeVisible (propertyPanel);
    auto& manager = owner.getOwnerPanel().getOwner();
    propertyPanel.getViewport().setScrollBarThickness ((int) manager.getProperty (Ids::zarvoScrollbarThickness));
    manager.addListener (this);
    refreshChoiceLists();
    setSize (216, 400);
}

ZarvoPanelComponentProperties::~ZarvoPanelComponentProperties()
{
    // The merged tree and the manager both hold this object as a listener, so it must leave both
    // before it goes.
    multipleSelectionTree.removeListener (this);
    owner.getOwnerPanel().getOwner().removeListener (this);
}

void ZarvoPanelComponentProperties::showPropertiesOf (ZarvoModulator* modulator)
{
    // Ends a multiple selection: the listener goes first, then the tree and the modulator list.
    // Later edits of a single modulator are therefore not copied to the earlier selection.
    multipleSelectionTree.removeListener (this);
    multipleSelectionTree = {};
    multipleSelection.clear();

    if (modulator == nullptr)
    {
        setTree (owner.getOwnerPanel().getObjectTree(), false);

        // Panel and modulator sections are remembered apart. setTree() saved this state when the
        // panel's tree was last replaced, and it is null until that has happened once.
        if (panelOpenness != nullptr)
            propertyPanel.restoreOpennessState (*panelOpenness);

        return;
    }

    // Both refreshes come before setTree(), because the rows are built from these lists.
    refreshLinkedPropertyNames (modulator->getObjectTree());
    refreshChoiceLists();
    setTree (modulator->getObjectTree(), false);

    if (modulatorOpenness != nullptr)
        propertyPanel.restoreOpennessState (*modulatorOpenness);
}

// Builds one tree that holds the union of the selected modulators' properties, where the first
// modulator to have a property supplies its value. If the first has a = 1 and the second a = 5 and
// b = 2, the rows show a = 1 and b = 2. Differing values stay as they are until the user edits
// that row.
void ZarvoPanelComponentProperties::showMultipleSelection (const juce::Array<ZarvoComponent*>& selected)
{
    juce::Array<juce::WeakReference<ZarvoModulator>> modulators;

    for (auto* component : selected)
        modulators.add (&component->getOwner());

    // The same components again keep their rows; any other selection, even of as many
    // components, gets rows of its own.
    if (modulators == multipleSelection && multipleSelectionTree.isValid())
        return;

    multipleSelection = modulators;
    multipleSelectionTree.removeListener (this);
    // The modulator type makes setTree() build modulator rows for the merged tree and tells
    // valueTreePropertyChanged() where a change at its top level belongs.
    multipleSelectionTree = juce::ValueTree (Ids::modulator);

    for (auto& modulator : modulators)
    {
        const auto& source = modulator->getObjectTree();

        for (int i = 0; i < source.getNumProperties(); ++i)
            if (const auto name = source.getPropertyName (i); name != Ids::vstIndex && ! multipleSelectionTree.hasProperty (name))
                multipleSelectionTree.setProperty (name, source.getProperty (name), nullptr);

        for (int i = 0; i < source.getNumChildren(); ++i)
        {
            const auto child = source.getChild (i);

            // The first child of each type wins and is not merged further. It is copied because a
            // tree node can have one parent; adding the original would take it out of its
            // modulator.
            if (! multipleSelectionTree.getChildWithName (child.getType()).isValid())
                multipleSelectionTree.addChild (child.createCopy(), i, nullptr);
        }
    }

    if (auto component = multipleSelectionTree.getChildWithName (Ids::component); component.isValid())
        component.setProperty (Ids::uiType, "uiMultipleSelection", nullptr);

    // Listening starts after the tree is complete. Any earlier, the uiType set above would be
    // copied to each selected component as if the user had edited it.
    multipleSelectionTree.addListener (this);
    setTree (multipleSelectionTree, false);
}

// Copies an edit of the merged tree to the selected modulators. The type of the changed node picks
// the target: the modulator itself, its component or its first MIDI message. Changes in nodes of
// other types, such as the parts inside a component, are not passed on.
void ZarvoPanelComponentProperties::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto value = tree.getProperty (property);

    for (auto& modulator : multipleSelection)
    {
        // The references are weak, so a modulator deleted since it was selected reads as null and
        // is skipped.
        if (modulator == nullptr)
            continue;

        if (tree.hasType (Ids::modulator))
            modulator->setProperty (property, value, false);
        else if (tree.hasType (Ids::component))
        {
            if (auto* component = dynamic_cast<ZarvoComponent*> (modulator->getComponent()))
                component->setProperty (property, value, false);
        }
        else if (tree.hasType (Ids::midi))
        {
            if (auto* message = modulator->getMidiMessage (0))
                message->setProperty (property, value, false);
        }
    }
}

void ZarvoPanelComponentProperties::setTree (const juce::ValueTree& tree, bool force)
{
    // Trees compare by identity, not by content: two modulators with equal properties still count
    // as different and get new rows.
    if (tree == shownTree && ! force)
        return;

    // Both are taken before shownTree is replaced and the panel cleared, as neither could be found
    // out afterwards.
    auto openness = propertyPanel.getOpennessState();
    const auto sameTree = tree == shownTree;

    // Files the state under the type of the tree that is leaving. A merged tree has the modulator
    // type, so it shares the remembered state of single modulators.
    if (shownTree.hasType (Ids::panel))
        panelOpenness = std::make_unique<juce::XmlElement> (*openness);
    else if (shownTree.hasType (Ids::modulator))
        modulatorOpenness = std::make_unique<juce::XmlElement> (*openness);

    // The framework lays every section out again as each one is added, and while the panel shows,
    // every row it places asks the window whether it is minimised. Hidden while its rows are made,
    // the panel is laid out and painted once, when it shows again.
    const auto wasVisible = propertyPanel.isVisible();
    propertyPanel.setVisible (false);

    shownTree = tree;
    propertyPanel.clear();

    if (shownTree.hasType (Ids::panel))
        buildPanelRows();
    else if (shownTree.hasType (Ids::modulator))
        buildModulatorRows();

    // Rebuilding the rows of the same tree keeps the sections opened or closed and the scroll
    // position where the user left them.
    if (sameTree)
        propertyPanel.restoreOpennessState (*openness);

    // Puts back the earlier state rather than true, so that a panel that was hidden stays hidden.
    propertyPanel.setVisible (wasVisible);
}

void ZarvoPanelComponentProperties::addRow (Rows& rows, const juce::Identifier& property, const juce::ValueTree& tree,
                                            const juce::StringArray* choices, const juce::StringArray* values)
{
    // release() passes ownership to the rows array, which does not delete. From there addSection()
    // either hands the row to the property panel or deletes it.
    rows.add (idManager->createComponentForProperty (property, tree, &owner.getOwnerPanel(), choices, values).release());
}

// Drops the rows that don't match the filter, then adds what is left as an open section. A row
// stays if the filter fits its property name or its visible text, with case ignored. A section
// left without rows is not added, so no bare heading appears.
void ZarvoPanelComponentProperties::addSection (const juce::String& name, Rows& rows)
{
    if (filter.isNotEmpty())
    {
        // Runs backwards so that removing a row does not shift those still to be checked.
        for (int i = rows.size(); --i >= 0;)
        {
            auto* row = dynamic_cast<ZarvoPropertyComponent*> (rows.getUnchecked (i));
            const auto matches = row->getPropertyName().matchesWildcard (filter, true)
                                 || row->getVisibleText().matchesWildcard (filter, true);

            if (! matches)
            {
                delete row;
                rows.remove (i);
            }
        }
    }

    if (! rows.isEmpty())
        propertyPanel.addSection (name, rows, true, -1, 0);
}

void ZarvoPanelComponentProperties::buildPanelRows()
{
    Rows panelRows, midiRows, oscRows, editorRows;

    for (int i = 0; i < shownTree.getNumProperties(); ++i)
    {
        const auto property = shownTree.getPropertyName (i);
        const auto name = property.toString();

        // Exact names are tested before the prefixes, so a property with a choice list does not
        // end up in a plain row because of how its name starts. Names that fit no test go to the
        // "Panel" section.
        if (property == Ids::uiPanelImageResource)
            addRow (panelRows, property, shownTree, &resourceNames, &resourceNames);
        else if (property == Ids::panelMidiInputDevice || property == Ids::panelMidiControllerDevice)
            addRow (midiRows, property, shownTree, &inputDeviceNames, &inputDeviceNames);
        else if (property == Ids::panelMidiOutputDevice)
            addRow (midiRows, property, shownTree, &outputDeviceNames, &outputDeviceNames);
        else if (name.startsWith ("panelMidi"))
            addRow (midiRows, property, shownTree);
        else if (name.startsWith ("panelOSC"))
            addRow (oscRows, property, shownTree);
        else
            addRow (panelRows, property, shownTree);
    }

    // Without such a child the tree is invalid and has no properties, so the "Editor" section is
    // left out.
    const auto editorTree = shownTree.getChildWithName (Ids::uiPanelEditor);

    for (int i = 0; i < editorTree.getNumProperties(); ++i)
    {
        const auto property = editorTree.getPropertyName (i);

        if (property == Ids::uiPanelImageResource)
            addRow (editorRows, property, editorTree, &resourceNames, &resourceNames);
        else
            addRow (editorRows, property, editorTree);
    }

    addSection ("Panel", panelRows);
    addSection ("MIDI", midiRows);
    addSection ("OSC", oscRows);
    addSection ("Editor", editorRows);
}

void ZarvoPanelComponentProperties::buildModulatorRows()
{
    // Repeated here because refreshAll() comes this way without it: refreshChoiceLists() does not
    // fill this list, which depends on the modulator shown.
    refreshLinkedPropertyNames (shownTree);
    Rows modulatorRows, midiRows, genericRows, componentRows;

    for (int i = 0; i < shownTree.getNumProperties(); ++i)
    {
        const auto property = shownTree.getPropertyName (i);

        if (property == Ids::modulatorLinkedToModulator)
            addRow (modulatorRows, property, shownTree, &modulatorNames, &modulatorNames);
        else if (property == Ids::modulatorLinkedToModulatorProperty)
            addRow (modulatorRows, property, shownTree, &linkedPropertyNames, &linkedPropertyNames);
        else if (property == Ids::modulatorLinkedToPanelProperty)
            addRow (modulatorRows, property, shownTree, &panelPropertyNames, &panelPropertyNames);
        else
            addRow (modulatorRows, property, shownTree);
    }

    for (const auto& child : shownTree)
    {
        if (child.hasType (Ids::midi))
        {
            for (int i = 0; i < child.getNumProperties(); ++i)
            {
                const auto property = child.getPropertyName (i);

                if (property == Ids::midiMessageType)
                    addRow (midiRows, property, child, &messageTypeNames);
                else
                    addRow (midiRows, property, child);
            }
        }
        else if (child.hasType (Ids::component))
        {
            // The properties of the component's parts go into the generic section ahead of the
            // component's own, which follow in the next loop.
            for (const auto& part : child)
            {
                for (int i = 0; i < part.getNumProperties(); ++i)
                {
                    const auto property = part.getPropertyName (i);

                    if (property == Ids::uiTabsTabBackgroundImage)
                        addRow (genericRows, property, part, &resourceNames, &resourceNames);
                    else if (property == Ids::uiEnvelopePointLinkX || property == Ids::uiEnvelopePointLinkY)
                        addRow (genericRows, property, part, &modulatorNames, &modulatorNames);
                    else
                        addRow (genericRows, property, part);
                }
            }

            for (int i = 0; i < child.getNumProperties(); ++i)
            {
                const auto property = child.getPropertyName (i);

                // Tested before the "ui" prefix, which would otherwise send a resource property to
                // the component section without its list of resources.
                if (isResourceProperty (property))
                    addRow (genericRows, property, child, &resourceNames, &resourceNames);
                else if (property.toString().startsWith ("ui"))
                    addRow (componentRows, property, child);
                else
                    addRow (genericRows, property, child);
            }
        }
    }

    addSection ("Modulator", modulatorRows);
    addSection ("MIDI", midiRows);
    addSection ("Component generic", genericRows);
    addSection ("Component", componentRows);
}

// Renews the choice lists first and then forces a rebuild, since setTree() would otherwise return
// at once for the tree already shown.
void ZarvoPanelComponentProperties::refreshAll()
{
    refreshChoiceLists();
    propertyPanel.refreshAll();
    setTree (shownTree, true);
}

// Wraps the text in wildcards so that it matches anywhere: "font" becomes "*font*", and "*font"
// gains just the closing one. An empty text stays empty and shows all rows. The wrapped form is
// returned to the caller.
juce::String ZarvoPanelComponentProperties::setFilter (const juce::String& text)
{
    filter = text;

    if (filter.isNotEmpty())
    {
        if (! filter.startsWith ("*"))
            filter = "*" + filter;

        if (! filter.endsWith ("*"))
            filter << "*";
    }

    visibilityChanged();
    return filter;
}

// Collects the names offered by the rows from the device manager, the resources, the modulators
// and the panel's tree. "-- None" closes the two device lists and opens the others that have it.
// Rows already built are not touched, so a caller that needs them renewed must rebuild.
void ZarvoPanelComponentProperties::refreshChoiceLists()
{
    auto& panel = owner.getOwnerPanel();
    auto& devices = panel.getOwner().getMIDIDeviceManager();

    outputDeviceNames = devices.getManagedDevices (ZarvoMIDIDeviceType::outputDevice);
    outputDeviceNames.add (noneName);
    inputDeviceNames = devices.getManagedDevices (ZarvoMIDIDeviceType::inputDevice);
    inputDeviceNames.add (noneName);
    messageTypeNames = getMidiMessageTypeNames();

    resourceNames = { noneName };
    auto& resources = panel.getResourceManager();

    for (int i = 0; i < resources.getNumResources(); ++i)
        if (auto* resource = resources.getResource (i))
            resourceNames.add (resource->getName());

    modulatorNames = { noneName };

    for (int i = 0; i < panel.getNumModulators(); ++i)
        if (auto* modulator = panel.getModulatorByIndex (i))
            modulatorNames.add (modulator->getName());

    panelPropertyNames = { noneName };
    panelPropertyNames.addArray (propertyNamesOf (panel.getObjectTree()));
}

void ZarvoPanelComponentProperties::refreshLinkedPropertyNames (const juce::ValueTree& modulatorTree)
{
    auto* linked = owner.getOwnerPanel().getModulatorByName (modulatorTree[Ids::modulatorLinkedToModulator].toString());

    // A modulator linked to none (or to a name no modulator has) offers no property of another's.
    linkedPropertyNames = { noneName };

    if (linked == nullptr)
        return;

    const auto& linkedTree = linked->getObjectTree();

    // Selects whose properties are offered: 0 the linked modulator's own, 1 its component's, 2 its
    // MIDI settings'. Any other number leaves "-- None" alone in the list, while a missing
    // property converts to 0 and so takes the first case.
    switch ((int) modulatorTree[Ids::modulatorLinkedToComponent])
    {
        case 0:  linkedPropertyNames.addArray (propertyNamesOf (linkedTree)); break;
        case 1:  linkedPropertyNames.addArray (propertyNamesOf (linkedTree.getChildWithName (Ids::component))); break;
        case 2:  linkedPropertyNames.addArray (propertyNamesOf (linkedTree.getChildWithName (Ids::midi))); break;
        default: break;
    }
}

void ZarvoPanelComponentProperties::managerNotification (int code)
{
    // Code 3 leads to a full rebuild with new choice lists; other codes leave the rows as they
    // are.
    if (code == 3)
        refreshAll();
}

void ZarvoPanelComponentProperties::visibilityChanged()
{
    // Clearing first means that setTree() finds no sections whose state it could keep, so the
    // rebuilt ones start open. setFilter() also comes through here to apply a new filter.
    propertyPanel.clear();
    refreshAll();
}

void ZarvoPanelComponentProperties::resized()
{
    propertyPanel.setBounds (getLocalBounds());
}
