/*
 * Shows the panel's components in stacked layers and turns mouse, keyboard, menu and file-drop
 * input into changes of the panel. The layers mirror child trees of the editor tree, while the
 * components belong to the panel's modulators and are just parented here. Adding, removing and
 * replacing run as undoable actions that look their modulator up by name at each run, because an
 * undo makes new objects. Moves, layers and stacking are properties of the component trees, which
 * the components and valueTreePropertyChanged follow. Without an undo manager the same changes are
 * made directly.
 */
#include "Editor/Canvas/ZarvoPanelCanvas.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/Base/ZarvoGrouppingComponent.h"
#include "Components/Widgets/ZarvoCustomComponent.h"
#include "Editor/Canvas/ZarvoComponentMoveAction.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoCopiedComponentTrees.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/Canvas/ZarvoRemovedTreeForwarder.h"
#include "Editor/Canvas/ZarvoRepaintGatherer.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoValueTreeObjectList.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoUserInterface.h"

#include <functional>


namespace
{
using CopiedTrees = ZarvoCopiedComponentTrees;

// As a resource name this means no image, as a method name it unbinds the callback.
const juce::String noneText ("-- None");

// Null for a null modulator, for one without a component and for a component of another class, so
// that lookups by name can be passed straight in.
ZarvoComponent* componentOf (ZarvoModulator* modulator)
{
    return modulator != nullptr ? dynamic_cast<ZarvoComponent*> (modulator->getComponent()) : nullptr;
}

// Goes from a component tree to its parent and finds the modulator by the name recorded there.
// Null when the tree lies in no modulator tree or the panel has no modulator of that name.
ZarvoModulator* modulatorOfComponentTree (ZarvoPanel& panel, const juce::ValueTree& componentTree)
{
    const auto modulatorTree = componentTree.getParent();
    return modulatorTree.hasType (Ids::modulator) ? panel.getModulatorByName (modulatorTree[Ids::name].toString()) : nullptr;
}

// Searches the submenus too. The menus built from component types carry the type name as the item
// text, so this turns a chosen id back into a type; an id the menu lacks gives an empty text.
juce::String findMenuItemText (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return items.getItem().text;

    return {};
}

// Returns 0 to 3 for up, down, left and right, the order of the steps in nudgeSelection. 4 stands
// for no direction, which nudgeSelection ignores; an arrow pressed with a modifier key gives 4 as
// well.
int nudgeDirectionOf (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return 4;

    const int arrows[] = { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey };

    for (int direction = 0; direction < 4; ++direction)
        if (key.getKeyCode() == arrows[direction])
            return direction;

    return 4;
}
} // namespace

//==============================================================================
/** The layers of the canvas: one for each `uiPanelCanvasLayer` tree of the editor tree, in the
    trees' order, which is the stacking order. */
class ZarvoPanelCanvas::LayerList final : public ZarvoValueTreeObjectList<ZarvoPanelCanvasLayer>
{
public:
    LayerList (ZarvoPanelCanvas& ownerCanvas, const juce::ValueTree& editorTree)
        : ZarvoValueTreeObjectList (editorTree), canvas (ownerCanvas)
    {
    }

    // Frees the layers while this class's overrides still exist; during the base class's
    // destructor virtual calls no longer reach them.
    ~LayerList() override
    {
        freeObjects();
    }

private:
    bool isSuitableType (const juce::ValueTree& tree) const override  { return tree.hasType (Ids::uiPanelCanvasLayer); }

    std::unique_ptr<ZarvoPanelCanvasLayer> createNewObject (const juce::ValueTree& tree) override
    {
        return std::make_unique<ZarvoPanelCanvasLayer> (canvas, tree);
    }

    // These three hand the list's changes to the canvas, so adding, removing or moving a layer
    // tree is enough to change what is shown.
    void newObjectAdded (ZarvoPanelCanvasLayer& layer) override  { canvas.layerAdded (layer); }
    void objectRemoved (ZarvoPanelCanvasLayer& layer) override   { canvas.layerRemoved (layer); }
    void objectOrderChanged() override                           { canvas.restackLayers(); }

    ZarvoPanelCanvas& canvas;
};

//==============================================================================
/** Adds or removes one modulator with its component as an undoable action. The first perform of an
    addition makes the component as the caller asks; afterwards the modulator is made again from
    the tree it had when its action last ran, at its old place in the panel tree. */
class ZarvoPanelCanvas::ModulatorAction final : public juce::UndoableAction
{
public:
    /** An addition whose first perform runs the maker. */
    ModulatorAction (ZarvoPanelCanvas& ownerCanvas, std::function<ZarvoComponent*()> firstMaker)
        : canvas (ownerCanvas), adds (true), maker (std::move (firstMaker))
    {
    }

    /** The removal of a component's modulator. */
    ModulatorAction (ZarvoPanelCanvas& ownerCanvas, ZarvoComponent& component)
        : canvas (ownerCanvas), adds (false), name (component.getOwner().getName())
    {
    }

    bool perform() override  { return adds ? add() : remove(); }
    bool undo() override     { return adds ? remove() : add(); }
    int getSizeInUnits() override  { return 10; }

    /** The component the last addition made; null when it made none. */
    ZarvoComponent* getComponent() const  { return componentOf (canvas.panel.getModulatorByName (name)); }

private:
    // Runs for the first perform and for a redo of an addition, and for the undo of a removal. The
    // first perform has a maker; later runs build from the tree that remove() saved. False when no
    // component came out of it.
    bool add()
    {
        ZarvoComponent* component = nullptr;

        if (maker != nullptr)
        {
            // The maker is emptied before it is called, so it runs once at most and later runs
            // take the saved tree. What it captured, such as a pointer to the pressed layer, is
            // thus not used again.
            component = std::exchange (maker, nullptr)();
        }
        else if (saved.isValid())
        {
            if (auto* modulator = canvas.makeModulator (saved))
            {
                // The name was free when it was taken; the made modulator named itself anew.
                modulator->setProperty (Ids::name, saved[Ids::name], false);

                auto& tree = modulator->getObjectTree();
                // The new tree goes back to the child index it had. The index is limited to the
                // present last place: a saved index of 5 in a panel tree that now has 4 children
                // becomes 3.
                canvas.panelTree.moveChild (canvas.panelTree.indexOf (tree), juce::jmin (treeIndex, canvas.panelTree.getNumChildren() - 1), nullptr);
                component = canvas.reattachComponent (componentOf (modulator));
            }
        }

        if (component == nullptr)
            return false;

        // The name is the one link from this action to its modulator, so it is taken from what was
        // really made; the panel may have chosen another than the tree asked for.
        name = component->getOwner().getName();
        return true;
    }

    // Runs for the perform and redo of a removal and for the undo of an addition. The component is
    // looked up by name, because an earlier undo or redo may have made a new object since the
    // action was created.
    bool remove()
    {
        auto* component = componentOf (canvas.panel.getModulatorByName (name));

        if (component == nullptr)
            return false;

        auto& tree = component->getOwner().getObjectTree();
        // Copied at each removal, so that add() brings the modulator back with the edits made to
        // it up to now and not with its first state.
        saved = tree.createCopy();
        treeIndex = canvas.panelTree.indexOf (tree);
        // Edits recorded earlier still refer to the tree that goes now. The forwarder gets a
        // lookup by name that finds the tree made in its place, or an invalid tree while there is
        // none. The lookup holds the name by value and no pointer to the component.
        if (auto* undoManager = canvas.panel.getUndoManager())
            forwarders.push_back (std::make_unique<ZarvoRemovedTreeForwarder> (*undoManager, tree, [&panel = canvas.panel, removedName = name]
        {
                auto* modulator = panel.getModulatorByName (removedName);
                return modulator != nullptr ? modulator->getObjectTree() : juce::ValueTree();
            }));
        // Comes last, as both the tree reference and the component belong to the modulator that is
        // removed here.
        canvas.removeModulatorOf (*component);
        return true;
    }

    ZarvoPanelCanvas& canvas;
    const bool adds;
    std::function<ZarvoComponent*()> maker;
    juce::String name;
    // The modulator's tree from its last removal, with its place in treeIndex; invalid until
    // remove() has run.
    juce::ValueTree saved;
    int treeIndex = 0;
    // One for each removal this action has run; they live as long as the action.
    std::vector<std::unique_ptr<ZarvoRemovedTreeForwarder>> forwarders;

    JUCE_DECLARE_NON_COPYABLE (ModulatorAction)
};

//==============================================================================
/** Replaces a modulator's component by another type as an undoable action: the component trees
    before and after are kept, and each undo or redo makes the component again from one of them. */
class ZarvoPanelCanvas::ReplaceAction final : public juce::UndoableAction
{
public:
    ReplaceAction (ZarvoPanelCanvas& ownerCanvas, ZarvoModulator& modulator, const juce::Identifier& newType)
        : canvas (ownerCanvas), name (modulator.getName()), type (newType)
    {
    }

    // The first run makes the replacement through the modulator and carries the old settings over;
    // a redo makes it from the tree that the first run left in `after`. Both runs first record the
    // present state, so undo gives back the component as it was just before.
    bool perform() override
    {
        auto* modulator = canvas.panel.getModulatorByName (name);
        auto* old = componentOf (modulator);

        if (old == nullptr)
            return false;

        before = old->getObjectTree().createCopy();
        modulatorBefore = propertiesOf (modulator->getObjectTree());

        if (after.isValid())
            return makeFrom (*modulator, after, modulatorAfter);

        // This handle keeps the old component's tree alive after the component is gone, for the
        // forwarder made below.
        const auto replaced = old->getObjectTree();
        // Members leave a holder before it is replaced, so that none stays a child of a component
        // that goes away.
        canvas.releaseHeldComponents (*old);
        canvas.stopListeningTo (*old);
        // After this the pointer `old` must not be used, since the modulator has a new component.
        modulator->setComponentType (type, false);
        auto* replacement = componentOf (modulator);

        if (replacement == nullptr)
            return false;

        // The edits before the replace hold the old component's tree, those after it the
        // replacement's; each undo and redo here makes a component from a copy, so theirs reach
        // it through these.
        forwardChangesOf (replaced);
        forwardChangesOf (replacement->getObjectTree());
        canvas.listenTo (*replacement);
        // Placed in the top visible layer at first. The recorded layer is among the properties
        // copied below, and valueTreePropertyChanged then moves a component that lies directly in
        // a layer.
        canvas.assignToLayer (*replacement, nullptr, true);

        // Finds the holder that the old component named under the property; null when it named
        // none or when no holder of that name exists now.
        const auto findGrouping = [this] (const juce::Identifier& property) -> ZarvoGrouppingComponent*
        {
            return before.hasProperty (property)
                       ? dynamic_cast<ZarvoGrouppingComponent*> (componentOf (canvas.panel.getModulatorByName (before[property].toString())))
                       : nullptr;
        };

        if (auto* group = findGrouping (Ids::componentGroupName))
            group->setOwned (*replacement, 1, true);
        else if (auto* tabs = findGrouping (Ids::componentTabName))
            tabs->setOwned (*replacement, (int) before[Ids::componentTabId], true);

        // Carries over the settings that both types have, so position, size and layer stay where
        // the new type records them. A property that the new type lacks is dropped, and the type
        // itself is skipped, as copying it would relabel the replacement as the old type.
        for (int i = 0; i < before.getNumProperties(); ++i)
        {
            const auto property = before.getPropertyName (i);

            if (property != Ids::uiType && replacement->getObjectTree().hasProperty (property))
                replacement->setProperty (property, before[property], false);
        }

        replacement->panelEditModeChanged (canvas.editMode());
        // Taken after the settings are carried over, so a redo needs no second copying. A run that
        // failed earlier leaves `after` invalid.
        after = replacement->getObjectTree().createCopy();
        modulatorAfter = propertiesOf (modulator->getObjectTree());
        return true;
    }

    bool undo() override
    {
        auto* modulator = canvas.panel.getModulatorByName (name);
        return modulator != nullptr && before.isValid() && makeFrom (*modulator, before, modulatorBefore);
    }

    int getSizeInUnits() override  { return 10; }

private:
    // The component made in the tree's place is one of its own type: an edit of either side is
    // undone and redone while that side is shown, but for the replacement's first settings, which
    // the replace's transaction recorded before it and undoes after it, while the old type shows.
    void forwardChangesOf (const juce::ValueTree& componentTree)
    {
        if (auto* undoManager = canvas.panel.getUndoManager())
            forwarders.push_back (std::make_unique<ZarvoRemovedTreeForwarder> (
                *undoManager, componentTree,
                [&panel = canvas.panel, modulatorName = name, kind = componentTree[Ids::uiType]]
                {
                    auto* component = componentOf (panel.getModulatorByName (modulatorName));
                    return component != nullptr && component->getObjectTree()[Ids::uiType] == kind ? component->getObjectTree() : juce::ValueTree();
                }));
    }

    // The properties without the children: the component child is kept apart in `before` and
    // `after`.
    static juce::ValueTree propertiesOf (const juce::ValueTree& tree)
    {
        juce::ValueTree copy (tree.getType());
        copy.copyPropertiesFrom (tree, nullptr);
        return copy;
    }

    // A type sets what its modulator is (static, exported to the host): those properties come
    // back with the component.
    bool makeFrom (ZarvoModulator& modulator, const juce::ValueTree& componentTree, const juce::ValueTree& modulatorState)
    {
        // The selection and its listener list have to let go of the old component before
        // createComponent puts another in its place.
        if (auto* old = componentOf (&modulator))
            canvas.stopListeningTo (*old);

        // A copy goes to the component, so that later edits of it don't change the state kept for
        // the next undo or redo.
        modulator.createComponent (componentTree.createCopy());
        auto* component = componentOf (&modulator);

        if (component == nullptr)
            return false;

        for (int i = 0; i < modulatorState.getNumProperties(); ++i)
        {
            const auto property = modulatorState.getPropertyName (i);

            // Sets just the properties that differ, which spares the others a needless change.
            if (modulator.getObjectTree()[property] != modulatorState[property])
                modulator.setProperty (property, modulatorState[property], false);
        }

        canvas.reattachComponent (component);
        return true;
    }

    ZarvoPanelCanvas& canvas;
    // The modulator stays the same through a replace, so its name is enough to find it at each
    // run.
    const juce::String name;
    const juce::Identifier type;
    juce::ValueTree before, after, modulatorBefore, modulatorAfter;
    std::vector<std::unique_ptr<ZarvoRemovedTreeForwarder>> forwarders;

    JUCE_DECLARE_NON_COPYABLE (ReplaceAction)
};

//==============================================================================
ZarvoPanelCanvas::ZarvoPanelCanvas (ZarvoPanelEditor& ownerEditor)
    : owner (ownerEditor),
      panel (ownerEditor.getOwnerPanel()),
      editorTree (ownerEditor.getEditorTree()),
      panelTree (panel.getObjectTree()),
      resizableBorder (this, nullptr),
      clipboard (*this),
      repaintGatherer (ZarvoRepaintGatherer::installOn (*this))
{
    JUCE_ASSERT_MESSAGE_THREAD
    setName ("Zarvo Panel Canvas");
    resizableBorder.setName ("zarvoPanelCanvasResizableBorder");
    resizableBorder.setAlwaysOnTop (true);
    addAndMakeVisible (resizableBorder);

    // The list is there before its first layer is, as each layer joins the canvas through it.
    layers = std::make_unique<LayerList> (*this, editorTree);
    layers->rebuildObjects();

    // An editor tree without layers gets one, as assignToLayer relies on there being at least one.
    if (layers->size() == 0)
        addDefaultLayer();

    if (auto* selection = getSelection())
        selection->addChangeListener (this);

    // Listening starts after the layers exist, since the property handler looks layers up.
    panelTree.addListener (this);
    panel.addPanelListener (this);

    // These properties were set before the canvas began to listen, so each is passed through the
    // change handler once to load the image and bind the Lua methods.
    for (const auto* property : { &Ids::uiPanelImageResource, &Ids::luaPanelPaintBackground, &Ids::luaPanelResized,
                                  &Ids::luaPanelFileDragDropHandler, &Ids::luaPanelFileDragEnterHandler,
                                  &Ids::luaPanelFileDragExitHandler })
        valueTreePropertyChanged (editorTree, *property);

    // The first size is the saved one, which the canvas writes back whenever it is resized.
    const auto saved = juce::Rectangle<int>::fromString (editorTree[Ids::uiPanelCanvasRectangle].toString());
    // Comes after the Lua methods are bound, so that the resized method hears of this size too. A
    // missing or empty saved rectangle gives 600 by 400.
    setBounds (saved.isEmpty() ? juce::Rectangle<int> (600, 400) : saved);
}

ZarvoPanelCanvas::~ZarvoPanelCanvas()
{
    // The panel outlives its editor (a plug-in's editor closes and opens again): its modulators
    // and their components stay, only this canvas lets them go.
    panel.removePanelListener (this);
    panelTree.removeListener (this);

    if (auto* selection = getSelection())
    {
        // Done while the components are still in place, since deselecting resets their transforms.
        selection->deselectAll();
        selection->removeChangeListener (this);
    }

    for (int i = 0; i < panel.getNumModulators(); ++i)
        if (auto* component = componentOf (panel.getModulatorByIndex (i)))
        {
            stopListeningTo (*component);

            // The parent may be a layer or a holder; members leave their holder here as well, and
            // restoreState puts them back through reparentChildren.
            if (auto* parent = component->getParentComponent())
                parent->removeChildComponent (component);
        }

    // The layers go last, after the components have been taken out. layerRemoved uses just the
    // layer it is given, so it does not need the list that is being destroyed.
    layers.reset();
}

ZarvoComponentSelection* ZarvoPanelCanvas::getSelection() const
{
    return owner.getSelection();
}

bool ZarvoPanelCanvas::editMode() const
{
    return (bool) editorTree[Ids::uiPanelEditMode];
}

// Rebuilds the view from the editor tree and the panel's modulators; the argument is not used. The
// layers are sorted before components are attached, because a component without a known layer goes
// to the top visible one. Holders come after the loop, when all their members have been attached.
void ZarvoPanelCanvas::restoreState (const juce::ValueTree&)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto saved = juce::Rectangle<int>::fromString (editorTree[Ids::uiPanelCanvasRectangle].toString());

    if (! saved.isEmpty())
        setBounds (saved);

    sortAndNumberLayers();

    for (int i = 0; i < panel.getNumModulators(); ++i)
    {
        auto* modulator = panel.getModulatorByIndex (i);

        if (auto* component = componentOf (modulator))
        {
            // Not fresh, so the component keeps the layer it records.
            attachComponent (component, nullptr, false);

            // Done in the modulators' order, so of several sent back in one layer the last lies at
            // the very back.
            if ((bool) component->getProperty (Ids::componentSentBack))
                component->toBack();
        }
        else if (modulator != nullptr && modulator->hasComponent())
        {
            ZarvoLog::logToGlobal ("ZarvoPanelCanvas::restoreState failed to add component: " + modulator->getName(), LogWarn);
        }
    }

    // Tabs, then groups, take back the members that their properties record.
    for (const auto* type : { &Ids::uiTabs, &Ids::uiGroup })
        for (auto* modulator : panel.getModulatorsByUIType (*type))
            if (auto* holder = dynamic_cast<ZarvoGrouppingComponent*> (componentOf (modulator)))
                holder->reparentChildren();

    setLayersInterceptMouse (editMode());
}

//==============================================================================
ZarvoModulator* ZarvoPanelCanvas::makeModulator (const juce::ValueTree& modulatorTree)
{
    // Makes a modulator in the panel from a saved tree but does not attach its component to a
    // layer. The callers get null, and no modulator stays behind, when no component can be made.
    const auto componentTree = modulatorTree.getChildWithName (Ids::component);

    if (! componentTree.isValid())
    {
        ZarvoLog::logToGlobal ("ZarvoPanelCanvas::addNewComponent a modulator without a component was attempted, not possible when adding from a ValueTree", LogError);
        return nullptr;
    }

    const auto type = componentTree[Ids::uiType].toString();

    // The type may come from a file or the clipboard, and an Identifier must not be built from
    // text that isn't a valid name.
    if (! juce::Identifier::isValidIdentifier (type))
        return nullptr;

    // While this is set, modulatorAdded leaves the new component alone, as the caller will attach
    // it with its own layer. The setter puts the old value back on each way out of the method.
    const juce::ScopedValueSetter<bool> making (makingComponent, true);
    auto* modulator = panel.createNewModulator (type);

    if (modulator == nullptr)
        return nullptr;

    modulator->restoreState (modulatorTree);
    modulator->reapplyAllProperties();

    // A panel's restore hands the saved values over as its first program; a copy takes its
    // value here, without sending it.
    if (modulatorTree.hasProperty (Ids::modulatorValue))
    {
        modulator->getProcessor().setValue ({ (int) modulatorTree[Ids::modulatorValue], ZarvoModulatorValue::changedByProgram }, true, true);
        modulator->getProcessor().deliverPendingUpdate();
    }

    // A modulator whose component could not be made is taken out of the panel again, so that a
    // failed addition leaves nothing half made.
    if (componentOf (modulator) == nullptr)
    {
        panel.removeModulator (modulator);
        return nullptr;
    }

    return modulator;
}

// A fresh component goes into the target layer, or the top visible one, whatever layer its tree
// records; one that isn't fresh keeps its recorded layer when the canvas has it. No transaction is
// begun here, so that a caller can put several additions into one step.
ZarvoComponent* ZarvoPanelCanvas::addNewComponent (const juce::ValueTree& modulatorTree, juce::Component* targetLayer, bool fresh)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* undoManager = panel.getUndoManager();

    // Runs once, inside the action's first perform or directly when there is no undo manager, so
    // the plain layer pointer it captures is used during this call alone.
    auto maker = [this, modulatorTree, targetLayer, fresh]() -> ZarvoComponent*
    {
        auto* modulator = makeModulator (modulatorTree);
        auto* component = componentOf (modulator);

        if (component == nullptr)
            return nullptr;

        // A tree without a rectangle gives 32 by 32 at 0, 0; a recorded empty rectangle leaves the
        // component the bounds it made for itself.
        const auto bounds = CopiedTrees::savedBoundsOf (modulatorTree);

        if (! bounds.isEmpty())
            component->setBounds (bounds);

        return attachComponent (component, targetLayer, fresh);
    };

    if (undoManager == nullptr)
        return maker();

    auto action = std::make_unique<ModulatorAction> (*this, std::move (maker));
    // The undo manager takes the action over and may have deleted it when perform returns false,
    // so this pointer is read after a success only.
    auto* added = action.get();
    return undoManager->perform (action.release()) ? added->getComponent() : nullptr;
}

// Builds the smallest tree that makeModulator accepts, a modulator with a typed component. No
// rectangle is recorded yet, so movedTo starts from the default size: a component added at 100, 60
// gets "100 60 32 32".
ZarvoComponent* ZarvoPanelCanvas::addComponentOfType (const juce::Identifier& type, juce::Point<int> position, juce::Component* targetLayer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::ValueTree modulatorTree (Ids::modulator);
    juce::ValueTree componentTree (Ids::component);
    componentTree.setProperty (Ids::uiType, type.toString(), nullptr);
    modulatorTree.appendChild (componentTree, nullptr);

    beginTransaction ("Add " + type.toString());

    // A new component has no layer yet: the one pressed, or the top visible one.
    return addNewComponent (CopiedTrees::movedTo (modulatorTree, position), targetLayer, true);
}

// The shared last step for new, restored and remade components: it joins them to the selection's
// listeners, gives them a layer and tells them the edit mode.
ZarvoComponent* ZarvoPanelCanvas::attachComponent (ZarvoComponent* component, juce::Component* targetLayer, bool fresh)
{
    if (component == nullptr)
        return nullptr;

    listenTo (*component);
    assignToLayer (*component, targetLayer, fresh);
    component->panelEditModeChanged (editMode());
    return component;
}

ZarvoComponent* ZarvoPanelCanvas::reattachComponent (ZarvoComponent* component)
{
    if (attachComponent (component, nullptr, false) == nullptr)
        return nullptr;

    // Made again by an undo or a redo: a holder takes back the members that name it, and a member
    // goes back into the holder it names, as a panel's restore rebuilds them.
    if (auto* holder = dynamic_cast<ZarvoGrouppingComponent*> (component))
        holder->reparentChildren();

    if ((bool) component->getProperty (Ids::componentGroupped))
    {
        for (const auto* property : { &Ids::componentGroupName, &Ids::componentTabName })
        {
            const auto holderName = component->getProperty (*property).toString();

            // The group name is tried before the tab name, and the first holder found ends the
            // search, so the component goes back into one holder. A name that no longer belongs to
            // a holder is passed over, and the component then stays in its layer.
            if (auto* holder = dynamic_cast<ZarvoGrouppingComponent*> (componentOf (panel.getModulatorByName (holderName)));
                holder != nullptr && holderName.isNotEmpty())
            {
                holder->setOwned (*component, (int) component->getProperty (Ids::componentTabId), true);
                break;
            }
        }
    }

    return component;
}

void ZarvoPanelCanvas::listenTo (ZarvoComponent& component)
{
    if (auto* selection = getSelection())
        selection->addChangeListener (&component);
}

// Called before a component goes away, so that the selection is left with no pointer to it,
// neither as an item nor as a listener.
void ZarvoPanelCanvas::stopListeningTo (ZarvoComponent& component)
{
    if (auto* selection = getSelection())
    {
        selection->deselect (&component);
        selection->removeChangeListener (&component);
    }
}

// Removes the component together with its modulator. With notify the selection is cleared and one
// change message sent; callers that remove several pass false and send a single message at the
// end. No transaction begins here, so the removal joins the open one.
void ZarvoPanelCanvas::removeComponent (ZarvoComponent* component, bool notify)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (component == nullptr)
        return;

    // Members of a group or tabs go back to the canvas first, in the same undoable step, so that
    // none stays inside the deleted holder and undo puts them back into it.
    releaseHeldComponents (*component);

    if (auto* undoManager = panel.getUndoManager())
        undoManager->perform (new ModulatorAction (*this, *component));
    else
        removeModulatorOf (*component);

    if (notify)
        if (auto* selection = getSelection())
        {
            selection->deselectAll();
            sendChangeMessage();
        }
}

juce::Array<ZarvoComponent*> ZarvoPanelCanvas::getSelectedComponents() const
{
    auto* selection = getSelection();
    return selection != nullptr ? selection->getItemArray() : juce::Array<ZarvoComponent*>();
}

juce::AffineTransform ZarvoPanelCanvas::getSelectionMove (juce::Point<int> position) const
{
    return owner.getSelectionBounds (position.x, position.y);
}

// Not fresh, with no target: the component returns to the layer it records, or to the top visible
// one when that layer is unknown.
void ZarvoPanelCanvas::putIntoLayer (ZarvoComponent& component)
{
    assignToLayer (component, nullptr, false);
}

// The selection is emptied before the removal, so that its listeners don't meet a component that
// is going away.
void ZarvoPanelCanvas::removeComponentAndModulator (ZarvoComponent& component)
{
    if (auto* selection = getSelection())
        selection->deselectAll();

    removeComponent (&component, true);
}

// Does nothing for a component that is no holder. The members are handed back with setOwned, and
// each keeps the tab id it has.
void ZarvoPanelCanvas::releaseHeldComponents (ZarvoComponent& component)
{
    auto* holder = dynamic_cast<ZarvoGrouppingComponent*> (&component);

    if (holder == nullptr)
        return;

    for (auto* held : component.getOwnedChildren())
        if (auto* member = dynamic_cast<ZarvoComponent*> (held))
            holder->setOwned (*member, (int) member->getProperty (Ids::componentTabId), false);
}

// The component has to leave the selection first, as it goes with its modulator in the next call.
void ZarvoPanelCanvas::removeModulatorOf (ZarvoComponent& component)
{
    stopListeningTo (component);
    panel.removeModulator (&component.getOwner());
}

// Finds the panel's component behind an event: the pressed one itself, or else the nearest
// enclosing one, so that a press on a child inside a widget counts for the widget. Null for a
// press on a layer.
ZarvoComponent* ZarvoPanelCanvas::getComponentForEvent (const juce::MouseEvent& event) const
{
    // A component whose modulator is not in this panel is refused.
    const auto belongs = [this] (ZarvoComponent* component)
    {
        return component != nullptr && panel.getModulatorIndex (&component->getOwner()) >= 0 ? component : nullptr;
    };

    if (auto* component = belongs (dynamic_cast<ZarvoComponent*> (event.eventComponent)))
        return component;

    return event.eventComponent != nullptr
               ? belongs (event.eventComponent->findParentComponentOfClass<ZarvoComponent>())
               : nullptr;
}

void ZarvoPanelCanvas::modulatorAdded (ZarvoModulator& modulator)
{
    // Components made elsewhere (by a script) join the canvas; the canvas places its own itself.
    if (! makingComponent)
        attachComponent (componentOf (&modulator), nullptr, false);
}

// Runs whoever removes the modulator, a script for example, so the selection lets the component go
// in these cases too.
void ZarvoPanelCanvas::modulatorRemoved (ZarvoModulator& modulator)
{
    if (auto* component = componentOf (&modulator))
        stopListeningTo (*component);
}

//==============================================================================
int ZarvoPanelCanvas::getNumLayers() const
{
    return layers->size();
}

ZarvoPanelCanvasLayer* ZarvoPanelCanvas::getLayerFromArray (int index) const
{
    return layers->getObject (index);
}

ZarvoPanelCanvasLayer* ZarvoPanelCanvas::getLayer (const juce::String& uid) const
{
    for (auto* layer : *layers)
        if (layer->getUid() == uid)
            return layer;

    return nullptr;
}

// With equal names the first match in stacking order, the lowest one, is returned.
ZarvoPanelCanvasLayer* ZarvoPanelCanvas::getLayerByName (const juce::String& name) const
{
    for (auto* layer : *layers)
        if (layer->getLayerName() == name)
            return layer;

    return nullptr;
}

juce::String ZarvoPanelCanvas::getLayerName (int index) const
{
    auto* layer = getLayerFromArray (index);
    return layer != nullptr ? layer->getLayerName() : juce::String();
}

void ZarvoPanelCanvas::addDefaultLayer()
{
    addLayer ({});
}

ZarvoPanelCanvasLayer* ZarvoPanelCanvas::addLayer (const juce::ValueTree& savedLayer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto tree = ZarvoPanelCanvasLayer::createLayerTree();

    // A saved layer's properties replace all the fresh tree's, and a default that the saved one
    // lacks is removed with them. A new layer is numbered after the present ones: the third gets
    // index 2.
    if (savedLayer.isValid())
        tree.copyPropertiesFrom (savedLayer, nullptr);
    else
        tree.setProperty (Ids::uiPanelCanvasLayerIndex, layers->size(), nullptr);

    // The list makes the layer object when the tree is added, which calls layerAdded, so the
    // object can be looked up right after. The addition is not recorded for undo.
    editorTree.appendChild (tree, nullptr);
    return layers->getObjectFor (tree);
}

void ZarvoPanelCanvas::layerAdded (ZarvoPanelCanvasLayer& layer)
{
    // Listens to nested children as well, so that presses on components and on the parts inside
    // them reach the canvas's mouse methods.
    layer.addMouseListener (this, true);
    layer.addKeyListener (this);
    layer.setBounds (getLocalBounds());
    // Outside edit mode the layer itself lets clicks through while its children still take them,
    // so a component in a lower layer can be reached past an empty spot of an upper one.
    layer.setInterceptsMouseClicks (editMode(), true);
    restackLayers();
}

void ZarvoPanelCanvas::layerRemoved (ZarvoPanelCanvasLayer& layer)
{
    layer.removeMouseListener (this);
    layer.removeKeyListener (this);

    // Components belong to their modulators, so they are taken out before the layer is deleted.
    // The loop runs backwards because each removal shortens the child list.
    for (int i = layer.getNumChildComponents(); --i >= 0;)
        if (auto* component = dynamic_cast<ZarvoComponent*> (layer.getChildComponent (i)))
            layer.removeChildComponent (component);

    removeChildComponent (&layer);
}

void ZarvoPanelCanvas::removeLayer (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* layer = getLayerFromArray (index);

    // A panel always keeps one layer, so that every component has one to lie in.
    if (layer == nullptr || getNumLayers() < 2)
        return;

    // The components go to the layer below, or, when the lowest layer is removed, to the one above
    // it.
    auto* heir = getLayerFromArray (index > 0 ? index - 1 : 1);
    auto* undoManager = panel.getUndoManager();

    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Remove layer");

    // The layer's components go on showing in the layer that takes its place.
    for (int i = layer->getNumChildComponents(); --i >= 0;)
        if (auto* component = dynamic_cast<ZarvoComponent*> (layer->getChildComponent (i)))
            component->setProperty (Ids::componentLayerUid, heir->getUid(), true);

    // Removed after the components were sent away, in the same transaction. Undo runs backwards,
    // so the layer is back before the components get its uid again and can be found by it.
    editorTree.removeChild (layer->getObjectTree(), undoManager);
}

void ZarvoPanelCanvas::moveLayer (ZarvoPanelCanvasLayer* layer, bool up)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto c = layer != nullptr ? (int) std::distance (layers->begin(), std::find (layers->begin(), layers->end(), layer)) : -1;

    if (c < 0 || c >= getNumLayers())
        return;

    const auto last = getNumLayers() - 1;
    int d;

    // Up means towards index 0 and down towards the last index. With three layers, moving layer 1
    // up gives 0 and down gives 2, while layer 2 moved down and layer 0 moved up stay where they
    // are.
    if (c == last)
        d = up ? c - 1 : c;
    else if (c == 0)
        d = up ? c : c + 1;
    else
        d = up ? c - 1 : c + 1;

    layer->setProperty (Ids::uiPanelCanvasLayerIndex, d, false);

    if (auto* other = getLayerFromArray (d); other != nullptr && other != layer)
    {
        other->setProperty (Ids::uiPanelCanvasLayerIndex, c, false);
        // The two layers have swapped their indices; now the tree moves to its neighbour's place,
        // so that the order of the trees, which sets the stacking, agrees with the numbers.
        editorTree.moveChild (editorTree.indexOf (layer->getObjectTree()), editorTree.indexOf (other->getObjectTree()), nullptr);
    }
}

void ZarvoPanelCanvas::sortAndNumberLayers()
{
    // Layers are stacked by their index; equal indices (from a file) keep their saved order, and
    // every layer is numbered by its place afterwards, so the order holds at the next load.
    juce::Array<juce::ValueTree> sorted;

    for (int i = 0; i < getNumLayers(); ++i)
        sorted.add (editorTree.getChild (editorTree.indexOf (layers->getObject (i)->getObjectTree())));

    std::stable_sort (sorted.begin(), sorted.end(), [] (const juce::ValueTree& a, const juce::ValueTree& b)
                      { return (int) a[Ids::uiPanelCanvasLayerIndex] < (int) b[Ids::uiPanelCanvasLayerIndex]; });

    for (int i = 0; i < sorted.size(); ++i)
    {
        auto tree = sorted.getReference (i);
        // The i-th layer's place among the editor tree's children, which may differ from i because
        // other child trees can lie between. Layers with the indices 2, 0, 1 (A, B, C) become B,
        // A, C after the first step and B, C, A after the second, then get the numbers 0, 1, 2.
        const auto target = editorTree.indexOf (layers->getObject (i)->getObjectTree());
        const auto current = editorTree.indexOf (tree);

        if (current != target)
            editorTree.moveChild (current, target, nullptr);

        tree.setProperty (Ids::uiPanelCanvasLayerIndex, i, nullptr);
    }
}

void ZarvoPanelCanvas::restackLayers()
{
    for (auto* layer : *layers)
    {
        // Adding a component that is already a child would leave its place as it is, so each layer
        // is taken out first. Added in list order, the last layer ends on top.
        if (layer->getParentComponent() == this)
            removeChildComponent (layer);

        addChildComponent (layer);
        layer->setVisible ((bool) layer->getProperty (Ids::uiPanelCanvasLayerVisibility));
    }

    // The re-added layers now lie over the border, so it comes to the front again, without taking
    // the keyboard focus.
    resizableBorder.toFront (false);
}

void ZarvoPanelCanvas::resizeLayers()
{
    for (auto* layer : *layers)
        layer->setBounds (getLocalBounds());
}

void ZarvoPanelCanvas::setLayersInterceptMouse (bool shouldIntercept)
{
    for (auto* layer : *layers)
        layer->setInterceptsMouseClicks (shouldIntercept, true);
}

// The last layer in the list lies on top, so the search goes from the end. When all are hidden the
// lowest is returned, so a canvas with a layer gets a usable result.
ZarvoPanelCanvasLayer* ZarvoPanelCanvas::getTopVisibleLayer() const
{
    for (int i = getNumLayers(); --i >= 0;)
        if (auto* layer = getLayerFromArray (i); (bool) layer->getProperty (Ids::uiPanelCanvasLayerVisibility))
            return layer;

    return getLayerFromArray (0);
}

bool ZarvoPanelCanvas::isLayer (const juce::Component* component) const
{
    return std::find (layers->begin(), layers->end(), component) != layers->end();
}

void ZarvoPanelCanvas::assignToLayer (ZarvoComponent& component, juce::Component* target, bool fresh)
{
    auto* targetLayer = isLayer (target) ? static_cast<ZarvoPanelCanvasLayer*> (target) : nullptr;
    const auto uid = component.getProperty (Ids::componentLayerUid).toString();
    ZarvoPanelCanvasLayer* layer = nullptr;

    // A fresh component, or one that records no layer, takes the pressed layer; others are looked
    // up by the uid they record. A pressed component that isn't a layer counts as no target.
    if (uid.isEmpty() || fresh)
        layer = targetLayer;
    else
        layer = getLayer (uid);

    // A layer this canvas lacks (a component from another panel's file) gives the top one: a
    // component outside every layer would never show.
    putIntoLayer (component, layer != nullptr ? *layer : *getTopVisibleLayer());
}

void ZarvoPanelCanvas::putIntoLayer (ZarvoComponent& component, ZarvoPanelCanvasLayer& layer)
{
    // The uid is recorded before the component is parented, and for one not yet in a layer
    // valueTreePropertyChanged does nothing, so the move is made by the lines below.
    component.setProperty (Ids::componentLayerUid, layer.getUid(), false);

    if (component.getParentComponent() != &layer)
        layer.addAndMakeVisible (component);
}

void ZarvoPanelCanvas::sendSelectionToLayer (int index)
{
    auto* selection = getSelection();
    auto* layer = getLayerFromArray (index);

    if (selection == nullptr || layer == nullptr)
        return;

    beginTransaction ("Send to layer");

    // Setting the property is enough: valueTreePropertyChanged moves a component that lies in a
    // layer, and does so again when an undo restores the old uid. A member of a holder stays
    // inside it.
    for (auto* component : selection->getItemArray())
        component->setProperty (Ids::componentLayerUid, layer->getUid(), true);
}

//==============================================================================
int ZarvoPanelCanvas::snapValue (int v, int grid, bool snapOn)
{
    // Without snapping, or with a grid of zero or less, the value passes unchanged; this also
    // keeps the division below from dividing by zero.
    if (grid <= 0 || ! snapOn)
        return v;

    // In 64 bits, so that a huge grid cannot overflow.
    const auto g = (juce::int64) grid;
    // Rounds to the nearest multiple of the grid, halves upwards: with 8, 13 gives 8 * (8209 / 8 -
    // 1024) = 16, and -5 gives 8 * (8191 / 8 - 1024) = -8. Adding 1024 cells before the division
    // and taking them off after it keeps the dividend positive for values down to about -1024
    // cells, where plain division would round towards zero.
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(),
                               g * ((v + 1024 * g + g / 2) / g - 1024));
}

void ZarvoPanelCanvas::beginMove()
{
    auto* selection = getSelection();

    if (selection == nullptr)
        return;

    for (auto* component : selection->getItemArray())
    {
        // The start position is kept on the component itself. moveSelection adds the whole drag
        // distance to it at each step, so rounding to the grid does not build up over a drag.
        component->getProperties().set ("xDragStart", component->getX());
        component->getProperties().set ("yDragStart", component->getY());
        component->toBack();
    }

    // The framework's drag of the selection begins with the mouse's first move (a click
    // leaves none behind to block the next drag or to fade out at the release).
    selectionDragPending = true;

    // A new transaction for each press keeps one drag apart from the next, as actions merge within
    // a transaction.
    if (auto* undoManager = panel.getUndoManager())
        undoManager->beginNewTransaction (selection->getNumSelected() > 1 ? juce::String ("Move multiple")
                                                                          : "Move " + selection->getSelectedItem (0)->getVisibleName());
}

void ZarvoPanelCanvas::startSelectionDrag()
{
    // Clears the flag and goes on just at the first drag event after a press; later events of the
    // same drag return here.
    if (! std::exchange (selectionDragPending, false))
        return;

    // A single transparent pixel, so that the framework's drag shows no image beside the
    // components that move themselves.
    juce::Image dragImage (juce::Image::ARGB, 1, 1, true);
    startDragging (selectionDragDescription, this, juce::ScaledImage (dragImage), false);
}

void ZarvoPanelCanvas::moveSelection (int dx, int dy, bool snapOn)
{
    auto* selection = getSelection();

    if (selection == nullptr || (bool) editorTree[Ids::uiPanelLock])
        return;

    const auto grid = (int) editorTree.getProperty (Ids::uiPanelSnapSize, 8);

    // For several components the shared distance is snapped first, so components already on the
    // grid keep their spacing. With a grid of 8 a distance of 13 becomes 16, and starts at 8 and
    // 24 land at 24 and 40.
    if (snapOn && selection->getNumSelected() > 1)
    {
        dx = snapValue (dx, grid, snapOn);
        dy = snapValue (dy, grid, snapOn);
    }

    std::vector<Placement> placements;

    for (auto* component : selection->getItemArray())
    {
        // A locked component stays while the rest of the selection moves.
        if ((bool) component->getProperty (Ids::componentIsLocked))
            continue;

        const auto& dragStart = component->getProperties();
        placements.push_back ({ component, { snapValue (dx + (int) dragStart["xDragStart"], grid, snapOn),
                                             snapValue (dy + (int) dragStart["yDragStart"], grid, snapOn) } });
    }

    placeComponents (placements);
}

void ZarvoPanelCanvas::placeComponents (const std::vector<Placement>& placements)
{
    // Every component is in the move, also one that stays where it is, so that the steps of one
    // drag move the same trees and coalesce into one action.
    std::vector<ZarvoComponentMoveAction::Move> moves;
    auto anyMoves = false;

    for (const auto& [component, topLeft] : placements)
    {
        anyMoves = anyMoves || topLeft != component->getPosition();
        moves.push_back ({ component->getObjectTree(), component->getBounds().withPosition (topLeft).toString() });
    }

    // A step that would leave all of them in place records nothing, so small mouse movements
    // within one grid cell add no action.
    if (! anyMoves)
        return;

    // The components follow their trees, and their repaints become one.
    const ZarvoRepaintGatherer::Scope gathering (repaintGatherer);
    auto action = std::make_unique<ZarvoComponentMoveAction> (std::move (moves));

    // The undo manager takes ownership of the action; without one it is performed here and freed
    // on return.
    if (auto* undoManager = panel.getUndoManager())
        undoManager->perform (action.release());
    else
        action->perform();
}

void ZarvoPanelCanvas::nudgeSelection (int direction)
{
    auto* selection = getSelection();

    // keyPressed passes the result for any key, so a value outside 0 to 3 has to end here, before
    // a transaction begins.
    if (selection == nullptr || selection->getNumSelected() == 0 || direction < 0 || direction > 3)
        return;

    // One pixel in the order up, down, left, right, without regard to the grid; the order has to
    // match nudgeDirectionOf.
    const juce::Point<int> steps[] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };
    beginTransaction ("Nudge");
    std::vector<Placement> placements;

    for (auto* component : selection->getItemArray())
        placements.push_back ({ component, component->getPosition() + steps[direction] });

    placeComponents (placements);
}

void ZarvoPanelCanvas::alignSelection (int commandId)
{
    auto* selection = getSelection();

    if (selection == nullptr || selection->getNumSelected() == 0)
        return;

    // The box is measured once before anything moves, so all components line up with the same
    // edge. With a box bottom of 200, a component 30 high gets y 170.
    const auto box = selection->getBoundingBox();
    beginTransaction ("Align");
    std::vector<Placement> placements;

    for (auto* component : selection->getItemArray())
    {
        auto topLeft = component->getPosition();

        switch (commandId)
        {
            case alignTopId:     topLeft.y = box.getY(); break;
            case alignLeftId:    topLeft.x = box.getX(); break;
            case alignBottomId:  topLeft.y = box.getBottom() - component->getHeight(); break;
            case alignRightId:   topLeft.x = box.getRight() - component->getWidth(); break;
            default:             break;
        }

        placements.push_back ({ component, topLeft });
    }

    placeComponents (placements);
}

void ZarvoPanelCanvas::toggleSelection (const juce::MouseEvent& event)
{
    auto* selection = getSelection();
    auto* component = getComponentForEvent (event);

    if (selection == nullptr || component == nullptr)
        return;

    if (selection->isSelected (component))
        selection->deselect (component);
    else
        selection->addToSelection (component);
}

void ZarvoPanelCanvas::findLassoItemsInArea (juce::Array<ZarvoComponent*>& results, const juce::Rectangle<int>& area)
{
    // Searches the direct children of the top visible layer, so components in other layers and
    // members inside a holder are not caught. The layers fill the canvas from 0, 0, so the lasso's
    // area and the components' bounds share coordinates. Touching the area is enough.
    auto* layer = getTopVisibleLayer();

    for (auto* child : layer->getChildren())
        if (auto* component = dynamic_cast<ZarvoComponent*> (child); component != nullptr && component->getBounds().intersects (area))
            results.add (component);
}

juce::SelectedItemSet<ZarvoComponent*>& ZarvoPanelCanvas::getLassoSelection()
{
    // The lasso needs a reference, so a selection has to exist; mouseDown begins a lasso only
    // after it has checked that.
    jassert (getSelection() != nullptr);
    return *getSelection();
}

bool ZarvoPanelCanvas::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString() == selectionDragDescription;
}

void ZarvoPanelCanvas::itemDropped (const SourceDetails& details)
{
    auto* selection = getSelection();

    if (selection == nullptr || details.description.toString() != selectionDragDescription)
        return;

    // One locked component stops the drop for the whole selection.
    for (auto* component : selection->getItemArray())
        if ((bool) component->getProperty (Ids::componentIsLocked))
            return;

    // Grouped components dropped on the canvas leave their group and land where they were dropped.
    const auto transform = owner.getSelectionBounds (details.localPosition.x, details.localPosition.y);

    for (auto* component : selection->getItemArray())
    {
        if (! (bool) component->getProperty (Ids::componentGroupped))
            continue;

        // Read before the component leaves its group, since the change of the property may alter
        // its parent and with it its bounds.
        const auto bounds = component->getBounds();
        component->setProperty (Ids::componentGroupped, false, true);
        component->setBounds (bounds.transformedBy (transform));
    }
}

//==============================================================================
void ZarvoPanelCanvas::deleteSelection()
{
    auto* selection = getSelection();

    if (selection == nullptr)
        return;

    // A copy of the list, as deselectAll empties the selection's own.
    const auto items = selection->getItemArray();
    selection->deselectAll();

    if (! items.isEmpty())
        beginTransaction ("Delete");

    // No message for each one; the listeners get a single one after all are gone.
    for (auto* component : items)
        removeComponent (component, false);

    sendChangeMessage();
}

void ZarvoPanelCanvas::deleteWithChildren (ZarvoComponent* component)
{
    if (component == nullptr)
        return;

    if (auto* selection = getSelection())
        selection->deselectAll();

    beginTransaction ("Delete");

    // Members go before the holder, in the same transaction, so removing the holder finds none
    // left to release and one undo brings all of them back. A held component of another class
    // casts to null, which removeComponent ignores.
    for (auto* held : component->getOwnedChildren())
        removeComponent (dynamic_cast<ZarvoComponent*> (held), false);

    removeComponent (component, false);
    sendChangeMessage();
}

void ZarvoPanelCanvas::replaceComponentType (ZarvoModulator& modulator, const juce::Identifier& type)
{
    if (auto* selection = getSelection())
    {
        selection->deselectAll();
        // Change messages arrive later by default. They are delivered now, while the old component
        // still exists to hear that it is no longer selected.
        selection->dispatchPendingMessages();
    }

    if (componentOf (&modulator) == nullptr)
        return;

    auto* undoManager = panel.getUndoManager();

    // The callers begin the transaction, so that replacing several components is one undo step.
    if (undoManager == nullptr)
        ReplaceAction (*this, modulator, type).perform();
    else
        undoManager->perform (new ReplaceAction (*this, modulator, type));
}

//==============================================================================
void ZarvoPanelCanvas::beginTransaction (const juce::String& name)
{
    if (auto* undoManager = panel.getUndoManager())
        undoManager->beginNewTransaction (name);
}

int ZarvoPanelCanvas::showMenu (const juce::PopupMenu& menu)
{
    return panel.getOwner().getUserInterface().getDialogs().showPopupMenu (menu);
}

void ZarvoPanelCanvas::showMessage (const juce::String& title, const juce::String& message)
{
    panel.getOwner().getUserInterface().getDialogs().showMessage (juce::MessageBoxIconType::WarningIcon, title, message);
}

void ZarvoPanelCanvas::addEditMenuItems (juce::PopupMenu& menu) const
{
    auto* selection = getSelection();
    const auto numSelected = selection != nullptr ? selection->getNumSelected() : 0;

    menu.addSectionHeader ("Edit");
    menu.addItem (copyId, "Copy", numSelected > 0);
    // Paste is offered without a look at the clipboard; readClipboard checks the content when it
    // is chosen.
    menu.addItem (pasteId, "Paste", true);
    menu.addItem (cutId, "Cut", numSelected > 0);
    menu.addItem (deleteId, "Delete", numSelected > 0);

    // Aligning a single component with its own box would change nothing, so these items need two.
    if (numSelected > 1)
    {
        menu.addSectionHeader ("Align");
        menu.addItem (alignTopId, "Align to top");
        menu.addItem (alignBottomId, "Align to bottom");
        menu.addItem (alignLeftId, "Align to left");
        menu.addItem (alignRightId, "Align to right");
    }
}

void ZarvoPanelCanvas::handleEditMenuItem (int id, const juce::MouseEvent& event)
{
    switch (id)
    {
        case copyId:         clipboard.copy(); break;
        // The pressed component picks the layer, while the position is taken relative to the
        // canvas, the coordinates the layers share.
        case pasteId:        clipboard.pasteAt (event.eventComponent, event.getEventRelativeTo (this).getPosition()); break;
        case cutId:          clipboard.cut(); break;
        case deleteId:       deleteSelection(); break;
        case alignTopId:
        case alignLeftId:
        case alignBottomId:
        case alignRightId:   alignSelection (id); break;
        default:             break;
    }
}

juce::PopupMenu ZarvoPanelCanvas::getLayerMenu() const
{
    juce::PopupMenu menu;

    for (int i = 0; i < getNumLayers(); ++i)
        menu.addItem (firstLayerId + i, getLayerName (i));

    return menu;
}

void ZarvoPanelCanvas::showCanvasMenu (const juce::MouseEvent& event)
{
    // Outside edit mode the menu is the pressed component's own, and a component that offers no
    // items shows none.
    if (! editMode())
    {
        auto* component = getComponentForEvent (event);

        if (component == nullptr)
            return;

        const auto menu = component->getCustomPopupMenu (event);

        if (menu.getNumItems() > 0)
            component->handleCustomPopupMenu (showMenu (menu));

        return;
    }

    auto menu = ZarvoComponentTypeManager::getComponentMenu (true);
    addEditMenuItems (menu);
    const auto id = showMenu (menu);

    if (id >= firstComponentTypeId && id <= lastComponentTypeId)
    {
        // The id is turned back into a type through the item's text, so the menu that was shown is
        // the one to search.
        const auto type = findMenuItemText (menu, id);

        if (type.isNotEmpty())
        {
            auto* pressed = event.eventComponent;
            addComponentOfType (type, event.getEventRelativeTo (pressed).getPosition(), pressed);
        }
    }
    else if (id >= firstEditId && id <= lastEditId)
    {
        handleEditMenuItem (id, event);
    }
}

void ZarvoPanelCanvas::showComponentMenu (const juce::MouseEvent& event)
{
    auto* component = getComponentForEvent (event);
    auto* selection = getSelection();

    if (component == nullptr)
        return;

    // The edit items act on the selection, so the pressed component becomes the selection first. A
    // press on a resize border leaves the selection as it is.
    if (selection != nullptr && dynamic_cast<juce::ResizableBorderComponent*> (event.eventComponent) == nullptr)
        selection->selectOnly (component);

    // Kept in a variable because the chosen type is looked up in it after the menu has closed.
    const auto replaceMenu = ZarvoComponentTypeManager::getComponentMenu (true);
    juce::PopupMenu menu;
    menu.addSectionHeader ("Actions");
    menu.addItem (exportComponentId, "Export component");
    menu.addItem (lockId, "Lock", true, (bool) component->getProperty (Ids::componentIsLocked));
    menu.addSectionHeader ("Layout");
    menu.addItem (sendToBackId, "Send to back");
    menu.addItem (sendToFrontId, "Send to front");
    menu.addSubMenu ("Send to layer", getLayerMenu());
    menu.addSeparator();
    menu.addSubMenu ("Replace with", replaceMenu);
    menu.addSeparator();
    addEditMenuItems (menu);

    if (ZarvoComponentTypeManager::isGroupingComponent (component))
    {
        menu.addSeparator();
        menu.addItem (deleteWithChildrenId, "Delete with children");
        menu.addItem (copyWithChildrenId, "Copy with children");
    }

    // The component may be deleted while the menu is open, by a script for example; the safe
    // pointer then turns null and the choice is dropped.
    const juce::Component::SafePointer<ZarvoComponent> pressed (component);
    const auto id = showMenu (menu);

    if (pressed == nullptr)
        return;

    if (id == exportComponentId)
    {
        clipboard.exportSelectedComponents();
    }
    else if (id == lockId)
    {
        beginTransaction ("Lock");
        component->setProperty (Ids::componentIsLocked, ! (bool) component->getProperty (Ids::componentIsLocked), true);
    }
    else if (id == sendToBackId || id == sendToFrontId)
    {
        // The component follows its property: to the back of its layer or to the front.
        beginTransaction (id == sendToBackId ? "Send to back" : "Send to front");
        component->setProperty (Ids::componentSentBack, id == sendToBackId, true);

        // Setting a property to the value it already has sends no change, so a component sent back
        // before, with others now behind it, is moved here directly.
        if (id == sendToBackId)
            component->toBack();
        else
            component->toFront (false);
    }
    else if (id == deleteWithChildrenId)
    {
        deleteWithChildren (component);
    }
    else if (id == copyWithChildrenId)
    {
        clipboard.copyWithChildren (component);
    }
    else if (id >= firstEditId && id <= lastEditId)
    {
        handleEditMenuItem (id, event);
    }
    else if (id >= firstLayerId && id <= lastLayerId)
    {
        sendSelectionToLayer (id - firstLayerId);
    }
    else if (id >= firstComponentTypeId && id <= lastComponentTypeId)
    {
        if (const auto type = findMenuItemText (replaceMenu, id); type.isNotEmpty())
        {
            beginTransaction ("Replace with " + type);
            // Last use of the component: the replacement puts another in its place.
            replaceComponentType (component->getOwner(), type);
        }
    }
}

void ZarvoPanelCanvas::showMultipleSelectionMenu (const juce::MouseEvent& event)
{
    const auto replaceMenu = ZarvoComponentTypeManager::getComponentMenu (true);
    juce::PopupMenu menu;
    addEditMenuItems (menu);
    menu.addSeparator();
    menu.addSubMenu ("Send to layer", getLayerMenu());
    menu.addSeparator();
    menu.addSubMenu ("Replace with", replaceMenu);
    // The same id ranges as in the menu of one component, applied to the whole selection.
    const auto id = showMenu (menu);

    if (id >= firstEditId && id <= lastEditId)
    {
        handleEditMenuItem (id, event);
    }
    else if (id >= firstLayerId && id <= lastLayerId)
    {
        sendSelectionToLayer (id - firstLayerId);
    }
    else if (id >= firstComponentTypeId && id <= lastComponentTypeId)
    {
        const auto type = findMenuItemText (replaceMenu, id);
        auto* selection = getSelection();

        if (type.isEmpty() || selection == nullptr)
            return;

        // Names are collected first, because replaceComponentType clears the selection and puts
        // new components in place of the selected ones.
        juce::StringArray names;

        for (auto* component : selection->getItemArray())
            names.add (component->getOwner().getName());

        beginTransaction ("Replace with " + type);

        // Looked up anew for each name; one that is no longer in the panel is skipped.
        for (const auto& name : names)
            if (auto* modulator = panel.getModulatorByName (name))
                replaceComponentType (*modulator, type);
    }
}

//==============================================================================
void ZarvoPanelCanvas::paint (juce::Graphics& g)
{
    // A bound Lua method paints in place of everything below, the grid included. The graphics
    // context is passed by reference.
    if (auto* method = getLuaCallback (paintBackgroundCallback))
    {
        if (auto* methodManager = panel.getMethodManager())
        {
            methodManager->callQuietly (*method, static_cast<juce::Component*> (this), std::ref (g));
            return;
        }
    }

    if ((int) editorTree[Ids::uiPanelBackgroundGradientType] != 0)
        fillGradientFromProperties (g, getLocalBounds(), editorTree, Ids::uiPanelBackgroundGradientType,
                                    Ids::uiPanelBackgroundColour1, Ids::uiPanelBackgroundColour2);
    else
        g.setColour (juce::Colour::fromString (editorTree[Ids::uiPanelBackgroundColour].toString()));

    g.fillAll();

    if (backgroundImage.isValid())
    {
        const auto layout = (int) editorTree[Ids::uiPanelImageLayout];

        // One layout value tiles the image, with the alpha scaled from 0 to 255 down to 0 to 1, so
        // 51 gives 0.2. Other values are handed on as RectanglePlacement flags.
        if (layout == 8192)
        {
            g.setTiledImageFill (backgroundImage, 0, 0, (float) (int) editorTree[Ids::uiPanelImageAlpha] / 255.0f);
            g.fillAll();
        }
        else
        {
            g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement (layout));
        }
    }

    if (! editMode())
        return;

    // A cell larger than the canvas draws what one as large as the canvas does; a snap size typed
    // into the property pane can be any number.
    const auto snapSize = juce::jmin ((int) editorTree.getProperty (Ids::uiPanelSnapSize, 8), juce::jmax (getWidth(), getHeight()) + 1);

    if (snapSize <= 0)
        return;

    // One grid cell, repeated over the canvas below as a tile. It starts transparent, and cells of
    // 1 or 2 pixels stay so, as lines that close would cover the whole canvas.
    gridImage = juce::Image (juce::Image::ARGB, snapSize, snapSize, true);

    if (snapSize > 2)
    {
        juce::Graphics grid (gridImage);
        const auto colour1 = juce::Colour::fromString (editorTree.getProperty (Ids::uiPanelBackgroundColour1, "ffffffff").toString());
        grid.setColour (colour1.contrasting().withAlpha (0.1f));
        // One pixel larger than the tile, so the right and bottom lines fall outside and just the
        // top and left are drawn. Neighbouring tiles then share single lines: with 8 there is a
        // line at 0, 8, 16 and so on.
        grid.drawRect (0, 0, snapSize + 1, snapSize + 1, 1);
    }

    g.setTiledImageFill (gridImage, 0, 0, 1.0f);
    g.fillAll();
}

void ZarvoPanelCanvas::resized()
{
    // On a canvas of 600 by 400 this spans -8 to 600 and -8 to 400: the right and bottom sides lie
    // on the canvas's edges, the left and top ones begin outside it.
    resizableBorder.setBounds (-8, -8, getWidth() + 8, getHeight() + 8);

    // While a transform is set, the saved rectangle keeps its last value.
    if (getTransform().isIdentity())
        owner.setProperty (Ids::uiPanelCanvasRectangle, getBounds().toString());

    resizeLayers();

    if (auto* method = getLuaCallback (resizedCallback))
        if (auto* methodManager = panel.getMethodManager())
            methodManager->callQuietly (*method, &panel);
}

void ZarvoPanelCanvas::bindLuaCallback (LuaCallback callback, const juce::String& methodName)
{
    // An empty name leaves the present binding alone; the "none" entry, or a panel without a
    // method manager, clears it.
    if (methodName.isEmpty())
        return;

    auto* methodManager = panel.getMethodManager();
    luaCallbacks[(size_t) callback] = methodName == noneText || methodManager == nullptr ? nullptr : methodManager->getMethodByName (methodName);
}

// Null when nothing is bound, when the method is gone or when it isn't valid, so callers need a
// single test before the call.
ZarvoLuaMethod* ZarvoPanelCanvas::getLuaCallback (LuaCallback callback) const
{
    auto* method = luaCallbacks[(size_t) callback].get();
    return method != nullptr && method->isValid() ? method : nullptr;
}

void ZarvoPanelCanvas::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Handles two kinds of trees: properties of the editor tree that the canvas draws or binds,
    // and further down the layer and stacking properties of component trees.
    if (tree == editorTree)
    {
        if (property == Ids::uiPanelImageResource)
        {
            const auto name = editorTree[property].toString();
            backgroundImage = name == noneText || name.isEmpty() ? juce::Image() : panel.getResourceManager().getResourceAsImage (name);
            repaint();
        }
        else if (property == Ids::uiPanelImageAlpha || property == Ids::uiPanelImageLayout || property == Ids::uiPanelBackgroundColour
                 || property == Ids::uiPanelSnapSize || property == Ids::uiPanelBackgroundGradientType
                 || property == Ids::uiPanelBackgroundColour1 || property == Ids::uiPanelBackgroundColour2)
        {
            repaint();
        }
        else if (property == Ids::luaPanelPaintBackground)      bindLuaCallback (paintBackgroundCallback, editorTree[property]);
        else if (property == Ids::luaPanelResized)              bindLuaCallback (resizedCallback, editorTree[property]);
        else if (property == Ids::luaPanelFileDragDropHandler)  bindLuaCallback (fileDropCallback, editorTree[property]);
        else if (property == Ids::luaPanelFileDragEnterHandler) bindLuaCallback (fileDragEnterCallback, editorTree[property]);
        else if (property == Ids::luaPanelFileDragExitHandler)  bindLuaCallback (fileDragExitCallback, editorTree[property]);
        else if (property == Ids::uiPanelEditMode)
        {
            setLayersInterceptMouse (editMode());
            repaint();
        }

        return;
    }

    if ((property != Ids::componentLayerUid && property != Ids::componentSentBack) || ! tree.hasType (Ids::component))
        return;

    auto* component = componentOf (modulatorOfComponentTree (panel, tree));

    // A component inside a holder, or one not placed yet, is left where it is; just those lying
    // directly in a layer follow these properties.
    if (component == nullptr || ! isLayer (component->getParentComponent()))
        return;

    // A placed component follows its recorded layer and place in it, also when an undo puts
    // them back.
    if (property == Ids::componentSentBack)
    {
        if ((bool) tree[property])
            component->toBack();
        else
            component->toFront (false);
    }
    else if (auto* layer = getLayer (tree[property].toString()); layer != nullptr && component->getParentComponent() != layer)
    {
        layer->addAndMakeVisible (component);
    }
}

//==============================================================================
void ZarvoPanelCanvas::mouseDown (const juce::MouseEvent& event)
{
    const auto popup = event.mods.isPopupMenu();

    // Custom components deal with their popup presses themselves.
    if (popup && dynamic_cast<ZarvoCustomComponent*> (event.eventComponent) != nullptr)
        return;

    const auto time = event.eventTime.toMilliseconds();

    if (event.mods.isLeftButtonDown())
    {
        // A press with the same time as the last one is the same press reported again, for
        // instance through a layer's nested listening. Without this check a Ctrl press could
        // select a component and deselect it at once.
        if (time == lastLeftPress)
            return;

        lastLeftPress = time;

        if (auto* undoManager = panel.getUndoManager())
            undoManager->beginMouseChange();
    }
    else if (event.mods.isRightButtonDown())
    {
        if (time == lastRightPress)
            return;

        lastRightPress = time;
    }

    auto* selection = getSelection();
    const auto edit = editMode();
    const auto onLayer = isLayer (event.eventComponent);
    const auto numSelected = selection != nullptr ? selection->getNumSelected() : 0;
    const auto onBorder = dynamic_cast<juce::ResizableBorderComponent*> (event.eventComponent) != nullptr;

    // Comes before the other popup cases, so that a popup press with several components selected
    // acts on all of them and does not reduce the selection to the pressed one.
    if (edit && popup && numSelected > 1)
    {
        showMultipleSelectionMenu (event);
        return;
    }

    if (popup)
    {
        if (onLayer || ! edit)
            showCanvasMenu (event);
        else
            showComponentMenu (event);

        return;
    }

    if (! edit || selection == nullptr)
        return;

    if (onLayer)
    {
        selection->deselectAll();
        addChildComponent (lasso);
        // The lasso is a child of the canvas, so the event is converted to the canvas's
        // coordinates here and at each drag.
        lasso.beginLasso (event.getEventRelativeTo (this), this);
        sendChangeMessage();
    }
    else if (event.mods.isCtrlDown())
    {
        toggleSelection (event);
    }
    else if (event.mods.isShiftDown())
    {
        // Shift keeps the selection and starts a move of all of it; mouseDrag asks for Shift again
        // before it moves several components.
        beginMove();
    }
    else if (! onBorder)
    {
        if (auto* component = getComponentForEvent (event))
        {
            selection->selectOnly (component);
            // The listeners hear of the new selection now and not after the drag has begun.
            selection->dispatchPendingMessages();
            beginMove();
        }
    }
}

void ZarvoPanelCanvas::mouseDrag (const juce::MouseEvent& event)
{
    const auto onLayer = isLayer (event.eventComponent);
    const auto edit = editMode();
    auto* selection = getSelection();

    if (onLayer && edit)
        lasso.dragLasso (event.getEventRelativeTo (this));

    if (onLayer || ! edit || selection == nullptr || event.mods.isPopupMenu())
        return;

    startSelectionDrag();
    const auto snapOn = (bool) editorTree[Ids::uiPanelSnapActive];

    if (selection->getNumSelected() > 1)
    {
        // Several components move just while Shift is held; a drag without it leaves them in
        // place.
        if (event.mods.isShiftDown())
            moveSelection (event.getDistanceFromDragStartX(), event.getDistanceFromDragStartY(), snapOn);

        return;
    }

    // A drag on the resize border changes the size, so it must not move the component too.
    if (dynamic_cast<juce::ResizableBorderComponent*> (event.eventComponent) != nullptr)
        return;

    selection->sendChangeMessage();
    moveSelection (event.getDistanceFromDragStartX(), event.getDistanceFromDragStartY(), snapOn);
}

void ZarvoPanelCanvas::mouseUp (const juce::MouseEvent&)
{
    // Ends whatever the press may have begun, without asking which it was: a waiting selection
    // drag, a lasso or a group of undoable changes.
    selectionDragPending = false;
    lasso.endLasso();

    if (auto* undoManager = panel.getUndoManager())
        undoManager->endMouseChange();
}

bool ZarvoPanelCanvas::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    nudgeSelection (nudgeDirectionOf (key));

    if (! panel.getEditMode())
        return false;

    // The platform's command key: Cmd on macOS, Ctrl elsewhere.
    const auto command = juce::ModifierKeys::commandModifier;

    if (key == juce::KeyPress (juce::KeyPress::deleteKey))
        deleteSelection();
    else if (key == juce::KeyPress ('c', command, 0))
        clipboard.copy();
    else if (key == juce::KeyPress ('v', command, 0))
        clipboard.paste();
    else if (key == juce::KeyPress ('x', command, 0))
        clipboard.cut();
    else
        return false;

    // True ends the key's journey here; keys that none of the branches took return false and go on
    // to other handlers.
    return true;
}

//==============================================================================
bool ZarvoPanelCanvas::isInterestedInFileDrag (const juce::StringArray&)
{
    // Files of any kind are accepted, as filesDropped sorts them and the Lua method gets the full
    // list.
    return true;
}

void ZarvoPanelCanvas::filesDropped (const juce::StringArray& files, int x, int y)
{
    for (const auto& path : files)
    {
        const juce::File file (path);

        if (file.hasFileExtension ("component"))
            clipboard.importComponentFile (file, { x, y });
        else if (! ZarvoPanelFile::isPanelFile (file) && juce::ImageFileFormat::findImageFormatForFileExtension (file) != nullptr)
            importImage (file, { x, y });
    }

    // Called after the imports and with all the dropped paths, those imported above included.
    if (auto* method = getLuaCallback (fileDropCallback))
        if (auto* methodManager = panel.getMethodManager())
            methodManager->call (*method, files, x, y);
}

void ZarvoPanelCanvas::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (auto* method = getLuaCallback (fileDragEnterCallback))
        if (auto* methodManager = panel.getMethodManager())
            methodManager->call (*method, files, x, y);
}

void ZarvoPanelCanvas::fileDragExit (const juce::StringArray& files)
{
    if (auto* method = getLuaCallback (fileDragExitCallback))
        if (auto* methodManager = panel.getMethodManager())
            methodManager->call (*method, files);
}

void ZarvoPanelCanvas::importImage (const juce::File& file, juce::Point<int> position)
{
    auto& resources = panel.getResourceManager();
    const auto name = file.getFileNameWithoutExtension();

    // The file name without its extension becomes the resource's name, so "knob.png" is added as
    // "knob".
    if (resources.addResource (file, name).failed())
    {
        showMessage ("Image import", "Can't import the file as a image resource");
        return;
    }

    // Fetched back by name, the way the component will do it, which shows that the file really
    // decodes; the image also gives the size.
    const auto image = resources.getResourceAsImage (name);

    if (! image.isValid())
    {
        showMessage ("Image import", "Image has been imported as a resource, but i can't fetch if from the resource manager");
        return;
    }

    // The component is added at 32 by 32 in the top visible layer, then given the image and its
    // size. These settings follow the add action, but an undo saves the tree as it then is, so a
    // redo has the image too.
    if (auto* component = addComponentOfType (Ids::uiImage, position, nullptr))
    {
        component->setProperty (Ids::uiImageResource, name, false);
        component->setSize (image.getWidth(), image.getHeight());
    }
}
