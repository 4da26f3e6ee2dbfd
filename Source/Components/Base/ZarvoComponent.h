#pragma once

#include "Components/Base/ZarvoComponentResizableBorder.h"
#include "Model/Modulator/ZarvoModulatorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <initializer_list>
#include <memory>

class ZarvoFontManager;
class ZarvoLuaMethod;
class ZarvoModulator;
class ZarvoPanel;
class ZarvoPanelResource;

/** The base of every panel component. It keeps its state in a `component` tree under its
    modulator's tree and reacts to it through one property handler: the name label, bounds kept in
    `componentRectangle`, snapping, effects, visibility in edit mode, the resize border shown while
    the editor selects it, group membership and four Lua mouse callbacks. Widgets derive from it
    and supply the value and text operations. Message thread only.
*/
class ZarvoComponent : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ComponentListener,
                       public juce::ValueTree::Listener,
                       public ZarvoModulatorComponent
{
public:
    /** Makes the component of a modulator of a panel: appends a new `component` tree to the
        modulator's tree and writes the base's defaults. The component stays restoring until
        restoreState has run once, and hears its tree from then on. */
    explicit ZarvoComponent (ZarvoModulator& owner);

    /** Stops listening; the tree stays in the modulator's tree until the modulator removes it. */
    ~ZarvoComponent() override;

    //==============================================================================
    /** Puts a value into the widget; with sendChangeMessage it also goes to the modulator. */
    void setComponentValue (double newValue, bool sendChangeMessage) override = 0;

    /** Returns the widget's value. */
    virtual double getComponentValue() const = 0;

    /** Returns the widget's largest value. */
    virtual double getComponentMaxValue() const = 0;

    /** Puts a MIDI value into the widget; the base passes it to setComponentValue. */
    virtual void setComponentMidiValue (int newValue, bool sendChangeMessage);

    /** Returns the value as MIDI; the base truncates getComponentValue. */
    virtual int getComponentMidiValue() const;

    /** Returns the text the widget shows; empty for the base. */
    juce::String getComponentText() const override;

    /** Sets the widget's text; nothing for the base. */
    virtual void setComponentText (const juce::String& newText);

    /** Returns `componentRadioGroupId`. */
    virtual int getRadioGroupId() const;

    /** Returns the widget's on/off state; false for the base. */
    bool getToggleState() const override;

    /** Sets the widget's on/off state; nothing for the base. */
    void setToggleState (bool shouldBeOn, bool sendChangeMessage) override;

    /** True for widgets that toggle; false for the base. */
    bool isToggleButton() const override;

    /** Returns the text of a value with `componentValueDecimalPlaces` decimals (the plain number
        when that is below 1). */
    virtual juce::String getTextForValue (double value) const;

    /** Copies every property (last to first) and child of the saved tree into the component's
        tree, then lays the component out. The first restore handles every property of the tree
        once, after copying the saved ones, and before the children come. */
    virtual void restoreState (const juce::ValueTree& savedTree);

    /** Called when the modulator's name changes; nothing for the base. */
    void updateChildrenGroupName (const juce::String& newName) override;

    /** Clicks the widget; nothing for the base. */
    virtual void click();

    /** Returns the components this one holds; none for the base. */
    virtual juce::Array<juce::Component*> getOwnedChildren();

    /** Returns the widget's own popup-menu items for a click; an empty menu for the base. */
    virtual juce::PopupMenu getCustomPopupMenu (const juce::MouseEvent& event);

    /** Handles an item chosen from getCustomPopupMenu; nothing for the base. */
    virtual void handleCustomPopupMenu (int itemId);

    /** Returns the manager's font manager, reached through the owner's panel. */
    virtual ZarvoFontManager& getFontManager();

    /** Called after the modulator re-applied its stored properties at panel start; nothing for the base. */
    virtual void modulatorPropertiesReapplied();

    /** Shows or hides components for edit mode and disables the inner controls when the editor asks. */
    void panelEditModeChanged (bool isInEditMode) override;

    /** Reloads the resources the widget shows when their names are in the list; nothing for the base. */
    virtual void reloadResources (juce::Array<ZarvoPanelResource*> changedResources);

    /** Puts a look-and-feel (the widget's own when null) on the widget's inner controls. */
    virtual void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) = 0;

    //==============================================================================
    /** Sets a property of the component tree, through the panel's undo manager when undoable. */
    void setProperty (const juce::Identifier& name, const juce::var& value, bool isUndoable) override;

    /** Returns a property of the component tree; the empty var when absent. */
    const juce::var& getProperty (const juce::Identifier& name) const override;

    /** Removes a property of the component tree, through the panel's undo manager. */
    void removeProperty (const juce::Identifier& name) override;

    /** Returns the component tree. */
    juce::ValueTree& getObjectTree() override                       { return componentTree; }

    /** Returns `componentVisibleName`, or the modulator's name when that is empty. */
    juce::String getVisibleName() const;

    /** Returns the local area left to the widget's control once the name label is taken off. */
    juce::Rectangle<int> getUsableRect() const;

    /** Adds an inner control as a visible child whose mouse events (its children's too) and moves
        reach this component. The caller keeps ownership. */
    void addAndMakeVisibleWithListeners (juce::Component& child, int zOrder = -1);

    /** True when `componentInternalFunction` is set to something other than "-- None". */
    bool hasInternalFunction() const;

    /** When the component names an internal function, has its panel run it and returns true; a
        click that runs one leaves the component's value alone. */
    bool runInternalFunction();

    /** Points a callback at the panel's Lua method that a callback property names, for the
        component's own callbacks and those of its parts: "-- None", a name no method has or a
        panel without Lua leave it empty; an empty name leaves it as it was. */
    void bindLuaMethod (juce::WeakReference<ZarvoLuaMethod>& callback, const juce::String& methodName) const;

    /** True from construction until the first restoreState ends, and during every restoreState. */
    bool isRestoringState() const noexcept                          { return restoring; }

    /** Returns the modulator that owns the component. */
    ZarvoModulator& getOwner() const noexcept                       { return owner; }

    /** Returns the panel of the owner modulator. */
    ZarvoPanel& getOwnerPanel() const noexcept                      { return ownerPanel; }

    /** True when the panel editor is in edit mode (the editor's tree is made when missing). */
    bool isPanelInEditMode() const;

    /** Returns the owner modulator's maximum, for Lua. */
    double getMaximum() const;

    /** Returns the owner modulator's minimum, for Lua. */
    double getMinimum() const;

    /** Returns the name label. */
    juce::Label& getNameLabel() noexcept                            { return nameLabel; }

    /** Returns the resize border. */
    ZarvoComponentResizableBorder& getResizeBorder() noexcept       { return resizeBorder; }

    //==============================================================================
    /** Lays out the label, records the bounds (unless the tree already holds them), snaps the
        size and fits the border to the snapped size. */
    void resized() override;

    /** Records the bounds. */
    void moved() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void visibilityChanged() override;

    /** Shows or hides the resize border as the editor's component selection changes. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Runs the base layout when an inner control or the border moves or changes size, except
        while the layout that ends a restore moves them. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** The base's property handling; widgets handle their own properties first, then call it. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Called once the modulator's held-back properties are applied: modulatorPropertiesReapplied. */
    void initialisationComplete() override;

    /** Returns the bounds within the parent. */
    juce::Rectangle<int> getComponentBounds() const override;

    /** Moves the component, keeping its size. */
    void setComponentTopLeftPosition (juce::Point<int> position) override;

protected:
    /** Makes the component with a copy of a tree of defaults: the base's (getBaseDefaults), in
        their order, then the widget's. A widget makes that tree once for all its components.
        The label's font and the widget's font properties named take the text of the component
        font. Defaults that hold the `componentRectangle` of the size the widget gives itself
        keep it where they hold it. */
    ZarvoComponent (ZarvoModulator& owner, const juce::ValueTree& defaults,
                    std::initializer_list<juce::Identifier> moreFontProperties = {});

    /** Returns the base's defaults in their saved order; the label's font and the shown name,
        which the constructor writes, are placeholders. */
    static const juce::ValueTree& getBaseDefaults();

    /** Repaints and lays the component out again unless it is restoring; widgets call it after
        handling one of their own properties. */
    void relayoutUnlessRestoring()                                  { if (! restoring) relayout(); }

    /** True while the first restore handles the properties that the saved tree leaves at the
        values the component wrote when it was made. */
    bool isHandlingHeldDefaults() const noexcept                    { return handlingHeldDefaults; }

    /** True while the first restore handles the properties it held back: each once, with every
        property of the tree already at its restored value. */
    bool isHandlingHeldProperties() const noexcept                  { return handlingHeldProperties; }

    /** Called at the end of every restoreState, once the component no longer restores and before
        it is laid out: widgets apply here what they held back while restoring. Nothing for the base. */
    virtual void restoreEnded();

private:
    enum MouseCallback
    {
        mouseMovedCallback,
        mouseDownCallback,
        mouseDragCallback,
        mouseDoubleClickCallback,
        numMouseCallbacks
    };

    void startListening (const juce::ValueTree& savedTree);
    void relayout();
    void layoutBase();
    void recordBounds();
    void labelPropertiesChanged();
    void effectPropertiesChanged();
    void groupedChanged (bool grouped);
    void visibilityPropertyChanged (bool visible);
    void setChildrenEnabled (bool shouldBeEnabled, bool includeLabelAndBorder);
    void runMouseCallback (MouseCallback callback, const juce::MouseEvent& event);
    juce::ValueTree getEditorTree() const;

    bool restoring = true;
    bool listening = false;
    bool handlingHeldProperties = false;
    bool handlingHeldDefaults = false;
    bool layingOutRestoredState = false;
    int snapSize = 0;
    ZarvoComponentResizableBorder resizeBorder;
    juce::ValueTree componentTree;
    ZarvoModulator& owner;
    ZarvoPanel& ownerPanel;
    juce::Label nameLabel;

    // The values of the tree of defaults the component was made with, which its first restore
    // takes for the properties the saved tree leaves.
    struct DefaultValues;
    const DefaultValues& defaultValues;

    std::unique_ptr<juce::GlowEffect> glowEffect;
    std::unique_ptr<juce::DropShadowEffect> dropShadowEffect;
    std::array<juce::WeakReference<ZarvoLuaMethod>, numMouseCallbacks> mouseCallbacks;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponent)
};
