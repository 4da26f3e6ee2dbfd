#include "Components/Base/ZarvoComponent.h"

#include "Components/Base/ZarvoComponentResizableBorder.h"
#include "Components/Base/ZarvoComponentTypeManager.h"
#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/Base/ZarvoGrouppingComponent.h"
#include "Components/LookAndFeel/ZarvoColourProperties.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoIdentifierMap.h"
#include "Foundation/ZarvoValuesReadOnce.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const juce::String noneText ("-- None");

constexpr int borderThickness = 6;

// The base's defaults in the order a saved panel has them; the label's font and the visible
// name, which depend on the panel and the modulator, are placeholders here.
const juce::ValueTree& getDefaultsTree()
{
    static const juce::ValueTree defaults (Ids::component, {
        { Ids::componentLabelPosition, "top" },
        { Ids::componentLabelJustification, "centred" },
        { Ids::componentLabelHeight, "14" },
        { Ids::componentLabelWidth, 0 },
        { Ids::componentLabelVisible, true },
        { Ids::componentLabelAlwaysOnTop, true },
        { Ids::componentSentBack, false },
        { Ids::componentLabelColour, "0xff000000" },
        { Ids::componentLabelFont, juce::String() },
        { Ids::componentVisibleName, juce::String() },
        { Ids::componentMouseCursor, 2 },
        { Ids::componentGroupName, juce::String() },
        { Ids::componentGroupped, false },
        { Ids::componentSnapSize, 0 },
        { Ids::componentIsLocked, false },
        { Ids::componentDisabled, false },
        { Ids::componentRadioGroupId, 0 },
        { Ids::componentRadioGroupNotifyMidi, true },
        { Ids::componentVisibility, true },
        { Ids::componentEffect, 0 },
        { Ids::componentEffectRadius, 1 },
        { Ids::componentEffectColour, "0xff000000" },
        { Ids::componentEffectOffsetX, 0 },
        { Ids::componentEffectOffsetY, 0 },
        { Ids::componentExcludedFromLabelDisplay, false },
        { Ids::componentValueDecimalPlaces, 0 },
        { Ids::componentLuaMouseMoved, noneText },
        { Ids::componentLuaMouseDown, noneText },
        { Ids::componentLuaMouseDrag, noneText },
        { Ids::componentLuaMouseDoubleClick, noneText }
    });

    return defaults;
}

// The properties the base handles; several of the label's and of the effect's make one handling.
enum class BaseProperty : unsigned char
{
    other,
    visibleName,
    labelLayout,
    mouseCursor,
    labelColour,
    labelFont,
    rectangle,
    radioGroupId,
    grouped,
    effect,
    visibility,
    snapSize,
    disabled,
    luaMouseMoved,
    luaMouseDown,
    luaMouseDrag,
    luaMouseDoubleClick
};

constexpr size_t numBaseProperties = (size_t) BaseProperty::luaMouseDoubleClick + 1;

// What the base does with a property, found in one step for the names it handles and for the
// many it leaves to the widget alike: the map has room enough that a name it lacks meets an
// empty slot at once or after a slot or two.
BaseProperty findBaseProperty (const juce::Identifier& property)
{
    static const ZarvoIdentifierMap<BaseProperty, 128> handled {
        { Ids::componentVisibleName, BaseProperty::visibleName },
        { Ids::componentLabelPosition, BaseProperty::labelLayout },
        { Ids::componentLabelHeight, BaseProperty::labelLayout },
        { Ids::componentLabelWidth, BaseProperty::labelLayout },
        { Ids::componentLabelVisible, BaseProperty::labelLayout },
        { Ids::componentLabelAlwaysOnTop, BaseProperty::labelLayout },
        { Ids::componentSentBack, BaseProperty::labelLayout },
        { Ids::componentLabelJustification, BaseProperty::labelLayout },
        { Ids::componentMouseCursor, BaseProperty::mouseCursor },
        { Ids::componentLabelColour, BaseProperty::labelColour },
        { Ids::componentLabelFont, BaseProperty::labelFont },
        { Ids::componentRectangle, BaseProperty::rectangle },
        { Ids::componentRadioGroupId, BaseProperty::radioGroupId },
        { Ids::componentGroupped, BaseProperty::grouped },
        { Ids::componentEffect, BaseProperty::effect },
        { Ids::componentEffectColour, BaseProperty::effect },
        { Ids::componentEffectOffsetX, BaseProperty::effect },
        { Ids::componentEffectOffsetY, BaseProperty::effect },
        { Ids::componentEffectRadius, BaseProperty::effect },
        { Ids::componentVisibility, BaseProperty::visibility },
        { Ids::componentSnapSize, BaseProperty::snapSize },
        { Ids::componentDisabled, BaseProperty::disabled },
        { Ids::componentLuaMouseMoved, BaseProperty::luaMouseMoved },
        { Ids::componentLuaMouseDown, BaseProperty::luaMouseDown },
        { Ids::componentLuaMouseDrag, BaseProperty::luaMouseDrag },
        { Ids::componentLuaMouseDoubleClick, BaseProperty::luaMouseDoubleClick }
    };

    const auto* kind = handled.find (property);
    return kind != nullptr ? *kind : BaseProperty::other;
}

// The properties whose handling takes their value, each the only one of its kind. The label's
// font and the bounds are not among them: the component writes those itself as it is made.
const std::array<std::pair<BaseProperty, const juce::Identifier*>, 11>& getPropertiesHandledByValue()
{
    static const std::array<std::pair<BaseProperty, const juce::Identifier*>, 11> properties {{
        { BaseProperty::mouseCursor, &Ids::componentMouseCursor },
        { BaseProperty::labelColour, &Ids::componentLabelColour },
        { BaseProperty::radioGroupId, &Ids::componentRadioGroupId },
        { BaseProperty::grouped, &Ids::componentGroupped },
        { BaseProperty::visibility, &Ids::componentVisibility },
        { BaseProperty::snapSize, &Ids::componentSnapSize },
        { BaseProperty::disabled, &Ids::componentDisabled },
        { BaseProperty::luaMouseMoved, &Ids::componentLuaMouseMoved },
        { BaseProperty::luaMouseDown, &Ids::componentLuaMouseDown },
        { BaseProperty::luaMouseDrag, &Ids::componentLuaMouseDrag },
        { BaseProperty::luaMouseDoubleClick, &Ids::componentLuaMouseDoubleClick }
    }};

    return properties;
}

// v rounded to the nearest multiple of the grid, halves upward (for v above -1024 grids).
int snapToGrid (int v, int grid)
{
    return grid * ((v + 1024 * grid + grid / 2) / grid - 1024);
}

// The bounds in the text form of juce::Rectangle::toString, "x y width height", written out
// without making a string.
class BoundsText
{
public:
    explicit BoundsText (juce::Rectangle<int> bounds)
    {
        auto* end = text;

        for (const auto value : { bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() })
        {
            if (end != text)
                *end++ = ' ';

            end = std::to_chars (end, text + maxLength, value).ptr;
        }

        *end = 0;
        length = (size_t) (end - text);
    }

    bool isHeldBy (const juce::var& value) const
    {
        return value.isString() && std::strcmp (value.toString().toRawUTF8(), text) == 0;
    }

    juce::String toString() const       { return juce::String (text, length); }

private:
    static constexpr size_t maxLength = 4 * 12;
    char text[maxLength + 1];
    size_t length;
};

// The bounds a text holds, read as juce::Rectangle::fromString reads them, without a list of its
// tokens: past the leading whitespace, the tokens that end at one of ",; \t\r\n" (empty ones
// included), the integer each of the first four starts with after its own whitespace; a missing
// one is 0.
juce::Rectangle<int> boundsOfText (const juce::String& text)
{
    const auto isBreak = [] (juce::juce_wchar c)
    {
        switch (c)
        {
            case ',': case ';': case ' ': case '\t': case '\r': case '\n':
                return true;
            default:
                return false;
        }
    };
    int values[4] = {};
    auto t = text.getCharPointer().findEndOfWhitespace();

    for (auto& value : values)
    {
        while (! t.isEmpty() && ! isBreak (*t) && t.isWhitespace())
            ++t;

        if (! t.isEmpty() && ! isBreak (*t))
            value = t.getIntValue32();

        while (! t.isEmpty() && ! isBreak (*t))
            ++t;

        if (t.isEmpty())
            break;

        ++t;
    }

    return { values[0], values[1], values[2], values[3] };
}
} // namespace

/** The values a tree of defaults gives the properties the base handles by their value, read
    once for each tree of defaults: the first restore takes them for the properties the saved
    tree leaves at the values the component was made with, instead of searching its tree. */
struct ZarvoComponent::DefaultValues
{
    explicit DefaultValues (const juce::ValueTree& defaults)
    {
        for (const auto& [kind, name] : getPropertiesHandledByValue())
        {
            if (const auto* value = defaults.getPropertyPointer (*name))
            {
                values[(size_t) kind] = *value;
                held[(size_t) kind] = true;
            }
        }
    }

    // Returns the default of a kind of property handled by its value; null for the others.
    const juce::var* find (BaseProperty kind) const noexcept
    {
        return held[(size_t) kind] ? &values[(size_t) kind] : nullptr;
    }

    std::array<juce::var, numBaseProperties> values;
    std::array<bool, numBaseProperties> held {};
};

ZarvoComponent::ZarvoComponent (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator, getDefaultsTree())
{
}

ZarvoComponent::ZarvoComponent (ZarvoModulator& ownerModulator, const juce::ValueTree& defaults,
                                std::initializer_list<juce::Identifier> moreFontProperties)
    : resizeBorder (*this),
      owner (ownerModulator),
      ownerPanel (dynamic_cast<ZarvoPanel&> (ownerModulator.getOwnerPanel())),
      nameLabel ({}, ownerModulator.getName()),
      defaultValues (getValuesReadOnce<DefaultValues> (defaults))
{
    // The tree comes with the base's defaults and joins the modulator's tree with them, the
    // placeholders filled in first. The component hears its tree from the end of its first
    // restore on: the defaults and the saved properties are handled then, once each.
    componentTree = defaults.createCopy();
    const auto fontText = getFontManager().getStringFromComponentFont();
    componentTree.setProperty (Ids::componentLabelFont, fontText, nullptr);

    for (const auto& property : moreFontProperties)
        componentTree.setProperty (property, fontText, nullptr);

    componentTree.setProperty (Ids::componentVisibleName, nameLabel.getText(), nullptr);

    owner.getObjectTree().appendChild (componentTree, nullptr);

    resizeBorder.setBorderThickness (juce::BorderSize<int> (borderThickness));
    resizeBorder.setAlwaysOnTop (true);
    resizeBorder.addComponentListener (this);
    resizeBorder.addMouseListener (this, true);
    addChildComponent (resizeBorder);

    // The label takes its place among the children now, before the widget adds its own; the
    // first restore gives it the rest of its properties.
    nameLabel.setAlwaysOnTop ((bool) componentTree[Ids::componentLabelAlwaysOnTop]);
    nameLabel.addMouseListener (this, true);
    addChildComponent (nameLabel);
}

ZarvoComponent::~ZarvoComponent()
{
    componentTree.removeListener (this);
    ownerPanel.setComponentInRadioGroup (*this, 0);
    setComponentEffect (nullptr);
}

//==============================================================================
void ZarvoComponent::setComponentMidiValue (int newValue, bool sendChangeMessage)
{
    setComponentValue ((double) newValue, sendChangeMessage);
}

int ZarvoComponent::getComponentMidiValue() const
{
    return (int) getComponentValue();
}

juce::String ZarvoComponent::getComponentText() const
{
    return {};
}

void ZarvoComponent::setComponentText (const juce::String&)
{
}

int ZarvoComponent::getRadioGroupId() const
{
    return (int) componentTree[Ids::componentRadioGroupId];
}

bool ZarvoComponent::getToggleState() const
{
    return false;
}

void ZarvoComponent::setToggleState (bool, bool)
{
}

bool ZarvoComponent::isToggleButton() const
{
    return false;
}

juce::String ZarvoComponent::getTextForValue (double value) const
{
    const auto decimalPlaces = (int) componentTree[Ids::componentValueDecimalPlaces];

    if (decimalPlaces >= 1)
        return juce::String (value, decimalPlaces);

    // The plain number of a whole value below a million is its integer's text (minus zero
    // keeps its sign), made without a stream.
    if (value == std::floor (value) && std::abs (value) < 1.0e6 && ! (value == 0.0 && std::signbit (value)))
        return juce::String ((int) value);

    return juce::String (value);
}

void ZarvoComponent::restoreState (const juce::ValueTree& savedTree)
{
    restoring = true;

    for (int i = savedTree.getNumProperties(); --i >= 0;)
    {
        const auto property = savedTree.getPropertyName (i);
        componentTree.setProperty (property, savedTree[property], nullptr);
    }

    if (! listening)
        startListening (savedTree);

    for (const auto& child : savedTree)
        componentTree.appendChild (child.createCopy(), nullptr);

    restoring = false;
    restoreEnded();

    // The one layout of the restored component: the moves of its controls and of its border that
    // this layout makes call for no layout of their own.
    const juce::ScopedValueSetter<bool> layingOut (layingOutRestoredState, true);
    resized();
}

void ZarvoComponent::restoreEnded()
{
}

const juce::ValueTree& ZarvoComponent::getBaseDefaults()
{
    return getDefaultsTree();
}

void ZarvoComponent::startListening (const juce::ValueTree& savedTree)
{
    // Each property is handled once, in the order in which the component heard them before it
    // held them back: the defaults the saved tree leaves as they are, then the saved properties
    // last to first. The name label and the effect, which several properties make up, are made
    // once after them.
    listening = true;
    handlingHeldProperties = true;
    handlingHeldDefaults = true;

    // Identifiers are equal when their pooled texts are the same object: the saved names, sorted
    // by that address, answer for each default whether the saved tree sets it without a search
    // through the saved tree. A saved tree holds fewer properties than a component has, so the
    // list is on the stack unless it is an unusually large one.
    const auto numSaved = savedTree.getNumProperties();
    std::array<const char*, 256> savedOnStack;
    std::vector<const char*> savedOnHeap ((size_t) numSaved > savedOnStack.size() ? (size_t) numSaved : 0);
    auto* const savedNames = savedOnHeap.empty() ? savedOnStack.data() : savedOnHeap.data();
    auto* const savedEnd = savedNames + numSaved;

    for (int i = 0; i < numSaved; ++i)
        savedNames[i] = savedTree.getPropertyName (i).getCharPointer().getAddress();

    std::sort (savedNames, savedEnd, std::less<>());

    for (int i = 0; i < componentTree.getNumProperties(); ++i)
        if (const auto property = componentTree.getPropertyName (i);
            ! std::binary_search (savedNames, savedEnd, property.getCharPointer().getAddress(), std::less<>()))
            valueTreePropertyChanged (componentTree, property);

    handlingHeldDefaults = false;

    for (int i = numSaved; --i >= 0;)
        valueTreePropertyChanged (componentTree, savedTree.getPropertyName (i));

    handlingHeldProperties = false;
    labelPropertiesChanged();
    effectPropertiesChanged();
    componentTree.addListener (this);
}

void ZarvoComponent::updateChildrenGroupName (const juce::String&)
{
}

void ZarvoComponent::click()
{
}

juce::Array<juce::Component*> ZarvoComponent::getOwnedChildren()
{
    return {};
}

juce::PopupMenu ZarvoComponent::getCustomPopupMenu (const juce::MouseEvent&)
{
    return {};
}

void ZarvoComponent::handleCustomPopupMenu (int)
{
}

ZarvoFontManager& ZarvoComponent::getFontManager()
{
    return ownerPanel.getOwner().getFontManager();
}

void ZarvoComponent::modulatorPropertiesReapplied()
{
}

void ZarvoComponent::panelEditModeChanged (bool isInEditMode)
{
    const auto editor = getEditorTree();
    const auto visibleOutsideEditMode = (bool) componentTree[Ids::componentVisibility];

    if (isInEditMode)
    {
        if (! visibleOutsideEditMode)
        {
            setVisible (true);
            setAlpha ((float) editor[Ids::uiPanelInvisibleComponentAlpha]);
        }
    }
    else
    {
        setVisible (visibleOutsideEditMode);
    }

    if ((bool) editor[Ids::uiPanelDisabledOnEdit])
        setChildrenEnabled (! isInEditMode, false);
}

void ZarvoComponent::reloadResources (juce::Array<ZarvoPanelResource*>)
{
}

//==============================================================================
void ZarvoComponent::setProperty (const juce::Identifier& name, const juce::var& value, bool isUndoable)
{
    componentTree.setProperty (name, value, isUndoable ? ownerPanel.getUndoManager() : nullptr);
}

const juce::var& ZarvoComponent::getProperty (const juce::Identifier& name) const
{
    return componentTree[name];
}

void ZarvoComponent::removeProperty (const juce::Identifier& name)
{
    componentTree.removeProperty (name, ownerPanel.getUndoManager());
}

juce::String ZarvoComponent::getVisibleName() const
{
    const auto visibleName = componentTree[Ids::componentVisibleName].toString();
    return visibleName.isNotEmpty() ? visibleName : owner.getName();
}

juce::Rectangle<int> ZarvoComponent::getUsableRect() const
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (! (bool) componentTree[Ids::componentLabelVisible])
        return getLocalBounds();

    const auto position = componentTree[Ids::componentLabelPosition].toString();
    const auto lh = nameLabel.getHeight();
    const auto lw = nameLabel.getWidth();

    if (position == "top")
        return { 0, lh, w, juce::jmax (0, h - lh) };

    if (position == "bottom")
        return { 0, 0, w, juce::jmax (0, h - lh) };

    if (position == "left")
        return { lw, 0, juce::jmax (0, w - lw), h };

    if (position == "right")
        return { 0, 0, w - juce::jmin (lw, w), h };

    return getLocalBounds();
}

void ZarvoComponent::addAndMakeVisibleWithListeners (juce::Component& child, int zOrder)
{
    addAndMakeVisible (child, zOrder);
    child.addMouseListener (this, true);
    child.addComponentListener (this);
}

bool ZarvoComponent::hasInternalFunction() const
{
    return componentTree.hasProperty (Ids::componentInternalFunction)
           && componentTree[Ids::componentInternalFunction].toString() != noneText;
}

bool ZarvoComponent::runInternalFunction()
{
    if (! hasInternalFunction())
        return false;

    ownerPanel.performInternalComponentFunction (componentTree);
    return true;
}

bool ZarvoComponent::isPanelInEditMode() const
{
    return (bool) getEditorTree()[Ids::uiPanelEditMode];
}

double ZarvoComponent::getMaximum() const
{
    return (double) owner.getMaxModulatorValue();
}

double ZarvoComponent::getMinimum() const
{
    return (double) owner.getMinModulatorValue();
}

juce::ValueTree ZarvoComponent::getEditorTree() const
{
    return ownerPanel.getEditorTree (true);
}

//==============================================================================
void ZarvoComponent::resized()
{
    layoutBase();
}

void ZarvoComponent::layoutBase()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // While the held properties are handled, the tree holds the bounds; the layout follows them.
    if (handlingHeldProperties || ! getTransform().isIdentity())
        return;

    // Until the first restore has handled the tree, the label waits for the properties that
    // restore gives it; the layout that ends the restore places it.
    if (listening && (bool) componentTree[Ids::componentLabelVisible])
    {
        const auto labelWidth = (int) componentTree[Ids::componentLabelWidth];
        const auto labelHeight = (int) componentTree[Ids::componentLabelHeight];
        const auto lw = labelWidth != 0 ? labelWidth : w;
        const auto lh = labelHeight != 0 ? labelHeight : h;
        const auto position = componentTree[Ids::componentLabelPosition].toString();

        if (position == "top")
            nameLabel.setBounds (0, 0, lw, lh);
        else if (position == "bottom")
            nameLabel.setBounds (0, h - lh, lw, lh);
        else if (position == "left")
            nameLabel.setBounds (0, h / 2 - labelHeight / 2, lw, lh);
        else if (position == "right")
            nameLabel.setBounds (w - lw, h / 2 - labelHeight / 2, lw, lh);
    }

    recordBounds();

    if (snapSize > 0)
        setSize (snapToGrid (w, snapSize), snapToGrid (h, snapSize));

    // The border takes the size the snap left.
    if (! restoring)
        resizeBorder.setBounds (getLocalBounds());
}

void ZarvoComponent::moved()
{
    if (! handlingHeldProperties && getTransform().isIdentity())
        recordBounds();
}

void ZarvoComponent::recordBounds()
{
    // A tree that holds the text of the bounds already records them, whatever set it.
    const BoundsText text (getBounds());

    if (text.isHeldBy (componentTree[Ids::componentRectangle]))
        return;

    // A panel's restore ends by clearing its undo history: the bounds its components take while
    // it restores are no step to undo.
    setProperty (Ids::componentRectangle, text.toString(), ! ownerPanel.getRestoreState());
}

void ZarvoComponent::mouseMove (const juce::MouseEvent& event)
{
    runMouseCallback (mouseMovedCallback, event);
}

void ZarvoComponent::mouseDown (const juce::MouseEvent& event)
{
    runMouseCallback (mouseDownCallback, event);
}

void ZarvoComponent::mouseDrag (const juce::MouseEvent& event)
{
    runMouseCallback (mouseDragCallback, event);
}

void ZarvoComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    runMouseCallback (mouseDoubleClickCallback, event);
}

void ZarvoComponent::visibilityChanged()
{
}

void ZarvoComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selection = dynamic_cast<juce::SelectedItemSet<ZarvoComponent*>*> (source);

    if (selection == nullptr)
        return;

    if (selection->isSelected (this))
    {
        if ((bool) componentTree[Ids::componentIsLocked])
            return;

        resizeBorder.setVisible (true);
    }
    else
    {
        resizeBorder.setVisible (false);
    }

    layoutBase();
}

void ZarvoComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (! layingOutRestoredState)
        layoutBase();
}

void ZarvoComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != componentTree)
        return;

    const auto kind = findBaseProperty (property);

    // While the first restore handles the properties the saved tree leaves, the value is the
    // default the component was made with.
    const auto valueOf = [this, kind, &property]() -> const juce::var&
    {
        if (handlingHeldDefaults)
            if (const auto* value = defaultValues.find (kind))
                return *value;

        return componentTree[property];
    };

    switch (kind)
    {
        case BaseProperty::visibleName:
            if (! handlingHeldProperties)
                nameLabel.setText (getVisibleName(), juce::dontSendNotification);
            break;

        case BaseProperty::labelLayout:
            if (! handlingHeldProperties)
                labelPropertiesChanged();
            break;

        case BaseProperty::mouseCursor:
        {
            const juce::MouseCursor standardCursor ((juce::MouseCursor::StandardCursorType) (int) valueOf());
            setMouseCursor (standardCursor);

            for (auto* child : getChildren())
                child->setMouseCursor (standardCursor);

            break;
        }

        case BaseProperty::labelColour:
            ZarvoColourProperties::set (nameLabel, juce::Label::textColourId, ZarvoColourProperties::fromText (valueOf().toString()));
            break;

        case BaseProperty::labelFont:
            nameLabel.setFont (getFontManager().getFontFromString (valueOf().toString()));
            break;

        case BaseProperty::rectangle:
            setBounds (boundsOfText (valueOf().toString()));
            break;

        case BaseProperty::radioGroupId:
            ownerPanel.setComponentInRadioGroup (*this, (int) valueOf());
            break;

        case BaseProperty::grouped:
            groupedChanged ((bool) valueOf());
            break;

        case BaseProperty::effect:
            if (! handlingHeldProperties)
                effectPropertiesChanged();
            break;

        case BaseProperty::visibility:
            visibilityPropertyChanged ((bool) valueOf());
            break;

        case BaseProperty::snapSize:
            snapSize = (int) valueOf();
            break;

        case BaseProperty::disabled:
            setChildrenEnabled (! (bool) valueOf(), true);
            break;

        case BaseProperty::luaMouseMoved:
            bindLuaMethod (mouseCallbacks[mouseMovedCallback], valueOf().toString());
            break;

        case BaseProperty::luaMouseDown:
            bindLuaMethod (mouseCallbacks[mouseDownCallback], valueOf().toString());
            break;

        case BaseProperty::luaMouseDrag:
            bindLuaMethod (mouseCallbacks[mouseDragCallback], valueOf().toString());
            break;

        case BaseProperty::luaMouseDoubleClick:
            bindLuaMethod (mouseCallbacks[mouseDoubleClickCallback], valueOf().toString());
            break;

        case BaseProperty::other:
            break;
    }

    relayoutUnlessRestoring();
}

void ZarvoComponent::initialisationComplete()
{
    modulatorPropertiesReapplied();
}

juce::Rectangle<int> ZarvoComponent::getComponentBounds() const
{
    return getBounds();
}

void ZarvoComponent::setComponentTopLeftPosition (juce::Point<int> position)
{
    setTopLeftPosition (position);
}

void ZarvoComponent::relayout()
{
    repaint();
    resized();
}

//==============================================================================
void ZarvoComponent::labelPropertiesChanged()
{
    nameLabel.setSize (getWidth(), (int) componentTree[Ids::componentLabelHeight]);
    nameLabel.setVisible ((bool) componentTree[Ids::componentLabelVisible]);

    const auto alwaysOnTop = (bool) componentTree[Ids::componentLabelAlwaysOnTop];
    nameLabel.setAlwaysOnTop (alwaysOnTop);
    nameLabel.setText (getVisibleName(), juce::dontSendNotification);
    nameLabel.setJustificationType (justificationFromProperty (componentTree[Ids::componentLabelJustification]));

    if (alwaysOnTop)
        nameLabel.toFront (false);
    else
        nameLabel.toBack();
}

void ZarvoComponent::effectPropertiesChanged()
{
    // Only a text names an effect; a number, which new components hold, leaves it as it is.
    const auto& effectValue = componentTree[Ids::componentEffect];

    if (! effectValue.isString())
        return;

    const auto effectName = effectValue.toString();

    if (effectName == "No Effect")
    {
        setComponentEffect (nullptr);
        return;
    }

    // Any other name leaves the effect as it is; only a shadow or a glow reads its colour and size.
    if (effectName != "Shadow" && effectName != "Glow")
        return;

    const auto colour = ZarvoColourProperties::fromText (componentTree[Ids::componentEffectColour].toString());
    const auto radius = (int) componentTree[Ids::componentEffectRadius];

    if (effectName == "Shadow")
    {
        if (dropShadowEffect == nullptr)
            dropShadowEffect = std::make_unique<juce::DropShadowEffect>();

        dropShadowEffect->setShadowProperties (juce::DropShadow (colour, radius,
                                                                 { (int) componentTree[Ids::componentEffectOffsetX],
                                                                   (int) componentTree[Ids::componentEffectOffsetY] }));
        setComponentEffect (dropShadowEffect.get());
    }
    else
    {
        // The effect in use goes before the one replacing it is deleted.
        setComponentEffect (nullptr);
        glowEffect = std::make_unique<juce::GlowEffect>();
        glowEffect->setGlowProperties ((float) radius, colour, {});
        setComponentEffect (glowEffect.get());
    }
}

void ZarvoComponent::groupedChanged (bool grouped)
{
    ZarvoGrouppingComponent* target = nullptr;

    if (grouped)
    {
        const auto findGrouping = [this] (const juce::Identifier& nameProperty) -> ZarvoGrouppingComponent*
        {
            if (auto* modulator = ownerPanel.getModulatorByName (componentTree[nameProperty].toString()))
                return dynamic_cast<ZarvoGrouppingComponent*> (modulator->getComponent());

            return nullptr;
        };

        target = findGrouping (Ids::componentGroupName);

        if (target == nullptr)
            target = findGrouping (Ids::componentTabName);
    }
    else
    {
        // The holder that lets it go is the nearest one around it.
        for (auto* parent = getParentComponent(); parent != nullptr && target == nullptr; parent = parent->getParentComponent())
            if (ZarvoComponentTypeManager::isGroupingComponent (parent))
                target = dynamic_cast<ZarvoGrouppingComponent*> (parent);
    }

    if (target != nullptr)
        target->setOwned (*this, (int) componentTree[Ids::componentTabId], grouped);
}

void ZarvoComponent::visibilityPropertyChanged (bool visible)
{

    if (isPanelInEditMode())
    {
        setAlpha (visible ? 1.0f : 0.5f);
        setVisible (true);
    }
    else
    {
        setAlpha (1.0f);
        setVisible (visible);
    }
}

void ZarvoComponent::setChildrenEnabled (bool shouldBeEnabled, bool includeLabelAndBorder)
{
    for (auto* child : getChildren())
        if (includeLabelAndBorder || (child != &nameLabel && child != &resizeBorder))
            child->setEnabled (shouldBeEnabled);
}

void ZarvoComponent::bindLuaMethod (juce::WeakReference<ZarvoLuaMethod>& callback, const juce::String& methodName) const
{
    if (methodName.isEmpty())
        return;

    auto* methodManager = ownerPanel.getMethodManager();
    callback = methodName == noneText || methodManager == nullptr ? nullptr : methodManager->getMethodByName (methodName);
}

void ZarvoComponent::runMouseCallback (MouseCallback callback, const juce::MouseEvent& event)
{
    auto* method = mouseCallbacks[(size_t) callback].get();

    if (method == nullptr || ! method->isValid())
        return;

    if (auto* methodManager = ownerPanel.getMethodManager())
        methodManager->call (*method, this, event);
}
