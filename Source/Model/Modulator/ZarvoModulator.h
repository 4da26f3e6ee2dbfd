#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulatorInfo.h"
#include "Model/Modulator/ZarvoModulatorComponent.h"
#include "Model/Modulator/ZarvoModulatorProcessor.h"
#include "Lua/ZarvoLuaObject.h"
#include "Lua/Methods/ZarvoLuaObjectSlot.h"

#include <juce_events/juce_events.h>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ZarvoModulatorPanel;

/** One named parameter of a panel. Its state lives in its `modulator` tree, which it listens to:
    range, expressions, Lua callbacks, links to another modulator or a panel property, host export.
    It owns the processor that holds its value and the component that shows it.
*/
class ZarvoModulator final : public juce::ChangeBroadcaster,
                             public juce::ValueTree::Listener,
                             public ZarvoLuaObject,
                             public ZarvoModulatorInfo
{
public:
    /** Makes a static modulator: no value, no MIDI message in its tree, not exported to the host. */
    explicit ZarvoModulator (ZarvoModulatorPanel& ownerPanel);

    /** Makes a modulator with its defaults, exported to the host under the given index. */
    ZarvoModulator (ZarvoModulatorPanel& ownerPanel, int vstIndex);

    /** Makes a modulator straight from a saved tree as restoreState rebuilds it: static, or
        exported to the host under the given index. Its tree joins no panel tree.
    */
    ZarvoModulator (ZarvoModulatorPanel& ownerPanel, const juce::ValueTree& savedState, bool isStatic, int vstIndex);

    /** Stops listening and takes the tree out of the panel's tree. */
    ~ZarvoModulator() override;

    /** Returns the panel that made the modulator. */
    ZarvoModulatorPanel& getOwnerPanel() const noexcept         { return ownerPanel; }

    /** Returns the processor that holds the value. */
    ZarvoModulatorProcessor& getProcessor() noexcept            { return processor; }

    /** Returns the `name` property, or "<unnamed>". */
    juce::String getName() const override;

    /** Returns the host parameter index; any thread. */
    int getVstIndex() const noexcept                            { return vstIndex.load(); }

    /** True while the modulator is exported to the host; any thread. */
    bool isExportedToHost() const noexcept                      { return exportedToHost.load(); }

    /** Returns the current value; any thread. */
    int getModulatorValue() const override                      { return processor.getValue(); }

    /** Returns the current value (the index, for a mapped modulator); any thread. */
    int getValueNonMapped() const                               { return processor.getValue(); }

    /** Returns the mapped value of the current value. */
    int getValueMapped() const                                  { return processor.getValueMapped(); }

    /** Returns the maximum of the range. */
    int getMaxModulatorValue() const                            { return processor.getMax(); }

    /** Returns the minimum of the range. */
    int getMinModulatorValue() const                            { return processor.getMin(); }

    /** Returns the component, or null. */
    ZarvoModulatorComponent* getComponent() const noexcept      { return component.get(); }

    /** While the modulator makes its component in a panel restore whose start gives the
        component the modulator's saved value before any script runs: that value, for the
        component to show when its restore ends. Empty otherwise. */
    const std::optional<double>& getValueForRestoredComponent() const noexcept  { return valueForRestoredComponent; }

    /** True while the modulator restores or takes a program; any thread. */
    bool getRestoreState() const noexcept                       { return restoring.load(); }

    /** Marks the modulator as restoring or not. */
    void setRestoreState (bool isRestoring) noexcept            { restoring = isRestoring; }

    /** True while the tree's `modulatorIsStatic` is set; any thread. */
    bool isStatic() const;

    /** Returns the controller message for the controller device, else the main one; null when static. */
    ZarvoMidiMessage* getMidiMessage (int deviceType) const override;

    /** As getMidiMessage, also for a static modulator. */
    ZarvoMidiMessage* getMidiMessagePtr (int deviceType = 0) const;

    /** Returns the component's `uiType`, `uiNone` without one. */
    juce::Identifier getComponentType() const;

    /** Returns the host's parameter name: `modulatorVstNameFormat` expanded. */
    juce::String getVstParameterName();

    /** Returns the host's parameter text: the value in decimal. */
    juce::String getVstParameterText() const;

    /** Returns `modulatorCustomNameGroup` as text. */
    juce::String getCustomNameGroup() const override;

    /** True when the modulator has a component. */
    bool hasComponent() const override                          { return component != nullptr; }

    /** Returns the component's `componentVisibleName`; empty without a component. */
    juce::String getComponentVisibleName() const override;

    /** Returns the text the component shows; empty without a component. */
    juce::String getComponentText() const override;

    /** Rebuilds the modulator from a saved tree, with the defaults for what the tree lacks (keeping
        its name and host index then), holding back links, host export and (single instances) the
        value until reapplyAllProperties.
    */
    void restoreState (const juce::ValueTree& savedState);

    /** Applies the held-back properties and, in single-instance modes, sends the value again. */
    void reapplyAllProperties();

    /** Replaces the component by one of the given type, unless it already has it and force is false. */
    void setComponentType (const juce::Identifier& componentType, bool force);

    /** Replaces the component by one made from a saved component tree. */
    void createComponent (const juce::ValueTree& componentTree);

    /** Removes and deletes the component; false when there is none. */
    bool deleteComponent();

    /** Links to the panel's modulator of that name; "-- None" unlinks. */
    void setReference (const juce::String& modulatorName);

    /** Forwards a value to the linked modulator and the linked panel property. */
    void modulatorLinkChanged (int newValue);

    /** Sets a property of the tree, recorded in the panel's undo manager when asked. */
    void setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable) override;

    /** Returns a property of the tree; the empty var when absent. */
    const juce::var& getProperty (const juce::Identifier& property) const override;

    /** Removes a property of the tree, recorded in the panel's undo manager. */
    void removeProperty (const juce::Identifier& property) override;

    /** Returns the modulator's tree. */
    juce::ValueTree& getObjectTree() override                   { return modulatorTree; }

    /** Sets the value from a script: (value, force, mute) with the source changedByLua. */
    void setValueFromLua (int value, bool force, bool mute);

    /** Sets the mapped value from a script with the source changedByLua. */
    void setValueMappedFromLua (int mappedValue, bool force, bool mute);

    /** Where the panel's Lua methods keep the Lua object that stands for this modulator. */
    ZarvoLuaObjectSlot& getLuaObjectSlot() noexcept             { return luaObjectSlot; }

    /** Registers the Lua class "ZarvoModulator" with its change sources. */
    static void wrapForLua (lua_State* state);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    const std::vector<std::pair<juce::Identifier, juce::var>>& getDefaultProperties() const;
    static const std::vector<std::pair<juce::Identifier, juce::var>>& getDefaultProperties (bool isStatic);
    static juce::ValueTree createDefaultTree (bool isStatic, int index, bool onlyKeptByRestore);
    /** The defaults that a restore holds back until the panel starts, in their order. */
    static const std::vector<std::pair<juce::Identifier, juce::var>>& getHeldBackDefaults (bool isStatic);
    static juce::uint32 getHandledMask (const std::vector<std::pair<juce::Identifier, juce::var>>& properties);
    void announceDefaults (int index);
    void restoreUnheard (const juce::ValueTree& savedState, juce::uint32 heardBefore, bool holdsRestoredDefaults);
    /** Runs the handler of a property with its value in the tree, null when the tree lacks it. */
    void propertyChanged (const juce::Identifier& property, const juce::var* valueInTree);
    static bool handlesProperty (const juce::Identifier& property);
    void followModulatorLink (ZarvoModulator& target, int newValue);

    ZarvoModulatorPanel& ownerPanel;
    const bool createdStatic;
    juce::ValueTree modulatorTree;
    juce::NamedValueSet pendingProperties;
    ZarvoModulatorProcessor processor { *this };
    std::unique_ptr<ZarvoModulatorComponent> component;
    std::optional<double> valueForRestoredComponent;
    std::atomic<bool> restoring { false };
    juce::WeakReference<ZarvoModulator> linkedModulator;
    bool panelLinkArmed = false;
    std::atomic<bool> exportedToHost { false };
    std::atomic<int> vstIndex { -1 };
    std::atomic<bool> staticInTree { createdStatic }; // the tree's modulatorIsStatic, kept by its handler
    ZarvoLuaObjectSlot luaObjectSlot;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZarvoModulator)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulator)
};
