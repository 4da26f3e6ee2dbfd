#pragma once

#include "MIDI/ZarvoMidiMessageOwner.h"

#include <juce_data_structures/juce_data_structures.h>
#include <memory>
#include <utility>

class ZarvoGlobalEvaluationScope;
class ZarvoLuaMethodManager;
class ZarvoMidiMessage;
class ZarvoModulator;
class ZarvoModulatorComponent;
class ZarvoPanelEvaluationScope;

/** The panel as its modulators and their processors see it: sending MIDI, finding modulators,
    global variables, Lua methods, the host's parameters and the expression scopes with the
    panel's function table. The panel owns the two expression scopes through this base.

    Operations marked "any thread" are called from the message thread, the MIDI input threads
    and the host's threads, some of them while a modulator processor's lock is held.
*/
class ZarvoModulatorPanel : public ZarvoMidiMessageOwner
{
public:
    /** Makes the panel's "panel" and "global" expression scopes. */
    ZarvoModulatorPanel();

    virtual ~ZarvoModulatorPanel();

    /** Sends a message to the panel's output (and the host when asked); time -1 means now. Any thread. */
    virtual void sendMidi (ZarvoMidiMessage& message, double time) = 0;

    /** Returns the modulator of that name, or null. Any thread. */
    virtual ZarvoModulator* getModulatorByName (const juce::String& name) const = 0;

    /** Returns the modulator whose vstIndex is that index, or null. Any thread. */
    virtual ZarvoModulator* getModulatorByVstIndex (int index) const = 0;

    /** Returns the modulator whose modulatorCustomIndex is that index, or null. Any thread. */
    virtual ZarvoModulator* getModulatorByCustomIndex (int index) const = 0;

    /** Returns a modulator name based on the given one that no other modulator has. */
    virtual juce::String getUniqueModulatorName (const juce::String& name) = 0;

    /** Re-keys a modulator whose name changed. */
    virtual void modulatorNameChanged (ZarvoModulator& modulator) = 0;

    /** Shows a modulator's new value in its component and runs the panel's value-changed method. */
    virtual void notifyModulatorValueChanged (ZarvoModulator& modulator) = 0;

    /** Records a modulator's saved value for the panel's start. */
    virtual void addInitialProgramValue (const juce::String& modulatorName, const juce::var& value) = 0;

    /** True while the panel restores modulators whose saved values its start gives them and
        their components before any script can run: a component restored now may show its saved
        value from the end of its restore. False unless a panel says otherwise. */
    virtual bool restoredComponentsShowSavedValues() const;

    /** True while the panel restores itself. */
    virtual bool getRestoreState() const = 0;

    /** True while the panel starts. */
    virtual bool getBootstrapState() const = 0;

    /** Returns the manager's instance mode: 0 single, 1 multi, 2 restricted single. */
    virtual int getInstanceMode() const = 0;

    /** Returns the panel's undo manager, or null. */
    virtual juce::UndoManager* getUndoManager() = 0;

    /** Sets a property of the panel's tree, recorded for undo when asked. */
    virtual void setProperty (const juce::Identifier& property, const juce::var& value, bool isUndoable) = 0;

    /** Stores a global variable and runs the panel's global-changed method. */
    virtual void setGlobalVariable (int index, int value) = 0;

    /** Returns the panel's Lua method manager, or null when the panel has none. */
    virtual ZarvoLuaMethodManager* getMethodManager() = 0;

    /** Maps a host parameter index to an exported modulator. */
    virtual void registerHostParameter (ZarvoModulator& modulator, int index) = 0;

    /** Drops a modulator from the host parameters. */
    virtual void unregisterHostParameter (ZarvoModulator& modulator) = 0;

    /** Tells the host a parameter's new normalised value. Any thread. */
    virtual void notifyHostParameter (int index, float normalisedValue) = 0;

    /** Shows a warning box without waiting for it. */
    virtual void showAlert (const juce::String& title, const juce::String& message) = 0;

    /** Makes the component of a saved component tree for a modulator; null for no known type. */
    virtual std::unique_ptr<ZarvoModulatorComponent> createComponentFromTree (const juce::ValueTree& componentTree,
                                                                              ZarvoModulator& modulator) = 0;

    /** While one exists on a thread, setGlobal in expressions evaluated on that thread only records
        the change; the changes are stored, and their Lua method run, when it is destroyed.
        Modulator processors hold one around their locked sections, so no Lua runs under their lock.
    */
    class DeferredGlobalChanges final
    {
    public:
        explicit DeferredGlobalChanges (ZarvoModulatorPanel& panelToChange);
        ~DeferredGlobalChanges();

    private:
        friend class ZarvoModulatorPanel;

        ZarvoModulatorPanel& panel;
        DeferredGlobalChanges* previous;
        juce::Array<std::pair<int, int>> changes;

        JUCE_DECLARE_NON_COPYABLE (DeferredGlobalChanges)
    };

    /** Returns a global variable, 0 for an index outside the list. Any thread. */
    int getGlobalVariable (int index);

    /** The functions that modulator expressions may call; 1 for an unknown name or a wrong count. */
    double evaluateFunction (const juce::String& functionName, const double* parameters, int numParameters);

    /** The scope reached as "panel." in expressions: modulator values by name. */
    const ZarvoPanelEvaluationScope& getPanelEvaluationScope() const noexcept  { return *panelScope; }

    /** The scope reached as "global." in expressions: global variables. */
    const ZarvoGlobalEvaluationScope& getGlobalEvaluationScope() const noexcept { return *globalScope; }

private:
    std::unique_ptr<ZarvoPanelEvaluationScope> panelScope;
    std::unique_ptr<ZarvoGlobalEvaluationScope> globalScope;

    JUCE_DECLARE_NON_COPYABLE (ZarvoModulatorPanel)
};
