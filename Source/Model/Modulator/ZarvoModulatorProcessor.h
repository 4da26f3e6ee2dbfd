#pragma once

#include "Model/Modulator/ZarvoValueChange.h"
#include "Model/Modulator/ZarvoValueMap.h"
#include "MIDI/ZarvoOwnedMidiMessage.h"

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ZarvoLuaMethod;
class ZarvoModulator;
class ZarvoModulatorPanel;

/** The value of one modulator with its range, and the road between that value and MIDI: value map,
    forward and reverse expressions and the modulator's Lua methods. It sends the modulator's
    message through the panel, tells the host, and on the message thread writes the value into
    the modulator's tree and runs the modulator's value-change method.

    Value changes arrive from the message thread, the panel's MIDI input threads and the host.
    The processor lock guards the value, the range, the expressions, the map and the messages;
    no Lua method runs while it is held: the value is stored under the lock, the method runs
    without it, and its answer is sent only if no newer value arrived meanwhile.
*/
class ZarvoModulatorProcessor final : public juce::AsyncUpdater,
                                      public juce::Expression::Scope,
                                      public ZarvoMidiMessageOwner
{
public:
    /** Makes the processor of a modulator, with value -1, range 0 to 127 and no expression. */
    explicit ZarvoModulatorProcessor (ZarvoModulator& owner);

    ~ZarvoModulatorProcessor() override;

    /** How a change reaches the modulator's tree and its value-change method: through an update
        posted to the message thread, or held for the caller, who is on the message thread and
        delivers it with deliverPendingUpdate once it has done what must come first. */
    enum class Update
    {
        posted,
        held
    };

    /** Stores a value change, sends the MIDI for it (unless muted) and reports it; an unchanged
        value does nothing unless forced, and then only sends again and posts or holds the update.
    */
    void setValue (ZarvoValueChange change, bool force = false, bool mute = false, Update update = Update::posted);

    /** Delivers a posted or held update now instead of later; nothing when none waits. Message thread. */
    void deliverPendingUpdate();

    /** As setValue, with the value given as a mapped value of the value map. */
    void setValueMapped (ZarvoValueChange change, bool force = false, bool mute = false);

    /** Sets the value from a host parameter value between 0 and 1 and sends its MIDI. */
    void setValueFromHost (double normalisedValue);

    /** Takes the value out of a received message that matched this modulator's message of the
        given ZarvoMIDIDeviceType; a value out of range or unchanged is dropped.
    */
    void setValueFromMIDI (const ZarvoMidiMessage& message, int deviceType);

    /** Writes the latest value into the modulator's tree, then runs the value-change method and
        updates the linked global variable. Message thread.
    */
    void handleAsyncUpdate() override;

    /** Returns the MIDI value for a modulator value: value map, forward expression, Lua method.
        Call without holding this processor's lock.
    */
    int getValueForMidiMessage (int modulatorValue);

    /** Returns the modulator value that the message of a ZarvoMIDIDeviceType now carries. Call
        without holding this processor's lock.
    */
    int getValueFromMidiMessage (int deviceType);

    /** Returns the forward expression's result (it reads the processor's state), or the argument when off. */
    int evaluateForward (int value) const;

    /** Returns the reverse expression's result (it reads the processor's state), or the argument when off. */
    int evaluateReverse (int value) const;

    /** True when a value lies in the range: the map's indexes when a map is used, else minimum to maximum. */
    bool isValueInRange (int value) const;

    /** Returns the current value. */
    int getValue() const noexcept              { return currentValue.load(); }

    /** Returns the source of the last value change. */
    int getValueSource() const noexcept        { return currentSource.load(); }

    /** Returns the maximum. */
    int getMax() const noexcept                { return maximumValue.load(); }

    /** Returns the minimum. */
    int getMin() const noexcept                { return minimumValue.load(); }

    /** Returns the mapped value of the current value in the value map. */
    int getValueMapped() const;

    /** Returns the value as the host sees it, 0 to 1; 0 when the range is empty. */
    float getValueNormalised() const;

    /** The lock that guards the value and the MIDI messages. A thread that reads a message's
        bytes while others may set the value (the input matching filing the modulator) holds its
        read side; in the lock order it comes after the input thread's and the Lua lock. */
    const juce::ReadWriteLock& getLock() const noexcept             { return processorLock; }

    /** Returns the controller message for the controller device, else the main message; both live
        as long as the processor, so no lock is needed to pick one. Few modulators ever use their
        controller message: it is made, a None message, the first time it is asked for. */
    ZarvoMidiMessage* getMidiMessage (int deviceType) const;

    /** As getMidiMessage, but null for a controller message that nothing has asked for yet. */
    ZarvoMidiMessage* findMidiMessage (int deviceType) const noexcept;

    /** Changes the main message under the processor's write lock, so that the MIDI threads reading
        its bytes never see it half changed. The change runs on the caller's thread; it must not
        run Lua or take any lock that comes before this one. */
    void changeMidiMessage (const std::function<void (ZarvoMidiMessage&)>& change);

    /** Adds the main message's sub-messages to a buffer at sample position 1, read under the lock. */
    void addMidiMessagesToBuffer (juce::MidiBuffer& buffer) const;

    /** Returns the value map. */
    ZarvoValueMap& getValueMap() noexcept      { return valueMap; }

    /** True when every delivered value is copied into a global variable. */
    bool getLinkedToGlobal() const;

    /** Returns the index of the linked global variable, -1 when none. */
    int getGlobalVariableIndex() const;

    /** Sets the maximum. */
    void setMax (int newMaximum);

    /** Sets the minimum. */
    void setMin (int newMinimum);

    /** Parses the value-to-MIDI expression; empty or "modulatorValue" switches it off. */
    void setForwardExpression (const juce::String& expressionText);

    /** Parses the MIDI-to-value expression; empty or "midiValue" switches it off. */
    void setReverseExpression (const juce::String& expressionText);

    /** Links the value to a global variable of the panel, or unlinks it. */
    void setLinkedToGlobal (bool shouldBeLinked, int globalIndex);

    /** Stops or allows the sending of MIDI. */
    void setMidiMute (bool shouldBeMuted);

    /** Binds the method run after each delivered change; an empty name changes nothing. */
    void setValueChangedCallback (const juce::String& methodName);

    /** Binds the method that turns a value into MIDI; an empty name changes nothing. */
    void setGetValueForMidiCallback (const juce::String& methodName);

    /** Binds the method that turns received MIDI into a value; an empty name changes nothing. */
    void setGetValueFromMidiCallback (const juce::String& methodName);

    /** Uses a value map given as text; the modulator's range becomes the map's indexes. */
    void setValueMap (const juce::String& mapText);

    /** Uses a copy of a value map; the modulator's range becomes the map's indexes. */
    void setValueMap (const ZarvoValueMap& mapToCopy);

    /** Returns "mProcessor". */
    juce::String getScopeUID() const override;

    /** Returns the processor's symbols (modulatorValue, midiValue, ...); 1 for an unknown symbol. */
    juce::Expression getSymbolValue (const juce::String& symbol) const override;

    /** Answers through the panel's function table. */
    double evaluateFunction (const juce::String& functionName, const double* parameters, int numParameters) const override;

    /** Visits the panel's "panel" and "global" scopes. */
    void visitRelativeScope (const juce::String& scopeName, Visitor& visitor) const override;

    /** Returns the panel's output channel. */
    int getMidiChannelForOwnedMidiMessages() override;

    /** Returns the panel's SysEx processor. */
    ZarvoSysexProcessor* getOwnedSysexProcessor() override;

    /** Returns the panel's global variables. */
    ZarvoGlobalVariables& getGlobalVariables() override;

private:
    struct PendingSend
    {
        bool needed = false;
        int generation = 0;
        int midiValue = 0;
    };

    enum class Direction
    {
        forward,
        reverse
    };

    ZarvoModulatorPanel& getPanel() const;
    void store (int value, int source);
    PendingSend prepareSend();
    void finishSend (const PendingSend& pending);
    void commitSend (int midiValue);
    int mapAndEvaluateForward (int modulatorValue) const;
    int evaluateReverseAndMap (int midiValue) const;
    bool storeFromMidi (int value);
    int evaluate (Direction direction, int value) const;
    void setExpression (Direction direction, const juce::String& expressionText);
    void applyValueMapRange();
    /** A Lua method bound by name. The reference is resolved only under the method manager's
        lock, which a method's deletion holds while it clears its references; whether a method
        was bound can be read without it. */
    struct BoundMethod
    {
        juce::WeakReference<ZarvoLuaMethod> reference;
        std::atomic<bool> isBound { false };
    };

    juce::WeakReference<ZarvoLuaMethod> getMethod (const BoundMethod& method) const;
    void bindMethod (BoundMethod& method, const juce::String& methodName);
    bool hasMethod (const BoundMethod& method) const;
    int callValueForMidiMethod (int midiValue);
    int callValueFromMidiMethod (const juce::MemoryBlock& messageData, int value);
    void notifyHost (float normalisedValue);
    float normalisedValueForHost() const;

    ZarvoModulator& owner;
    std::atomic<int> currentValue { -1 };
    std::atomic<int> currentSource { ZarvoModulatorValue::initialValue };
    std::atomic<bool> updateHeld { false };
    std::atomic<int> maximumValue { 127 };
    std::atomic<int> minimumValue { 0 };
    int sendGeneration = 0;
    // Made only for an expression in use: even the framework's empty expression is allocated.
    std::atomic<bool> useForwardExpression { false };
    std::optional<juce::Expression> forwardExpression;
    std::atomic<bool> useReverseExpression { false };
    std::optional<juce::Expression> reverseExpression;
    std::unique_ptr<ZarvoOwnedMidiMessage> mainMessage;
    mutable std::unique_ptr<ZarvoOwnedMidiMessage> controllerMessage;
    mutable std::atomic<ZarvoMidiMessage*> madeControllerMessage { nullptr };
    mutable juce::SpinLock controllerMessageLock;
    ZarvoValueMap valueMap;
    bool usingValueMap = false;
    bool linkedToGlobal = false;
    int globalVariableIndex = -1;
    std::atomic<bool> midiMute { false };
    juce::SpinLock methodLock;
    BoundMethod valueChangedMethod;
    BoundMethod valueForMidiMethod;
    BoundMethod valueFromMidiMethod;
    juce::ReadWriteLock processorLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorProcessor)
};
