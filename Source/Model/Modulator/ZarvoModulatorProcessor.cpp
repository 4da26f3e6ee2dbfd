/*
 * Keeps a modulator's current value in step between the panel, the MIDI side, the host and Lua. A
 * change is stored under processorLock, turned into a MIDI value by the value map, the forward
 * expression and an optional Lua method, and then passed to the message thread, where
 * handleAsyncUpdate writes the property, calls the value change method and sets a linked global.
 * Received MIDI takes the reverse path: expression, map, Lua method, range check, store. Lua
 * methods run with processorLock released, so a send is split into prepareSend and finishSend, and
 * a generation number shows whether the value has changed in between.
 */
#include "Model/Modulator/ZarvoModulatorProcessor.h"

#include "Model/ZarvoGlobalEvaluationScope.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessageUtilities.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoModulatorPanel.h"
#include "Model/ZarvoPanelEvaluationScope.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoUTF8.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The framework's expression parser and evaluator recurse once per bracket and per sign, so a
// panel file could overflow the stack with a deeply nested expression.
constexpr int maxExpressionNesting = 128;

// An upper bound of the recursion depth that parsing the text needs: the open brackets plus the
// signs (a + or - where an operand must follow) inside them.
bool isNestedTooDeeply (const juce::String& text)
{
    // One count of signs for each open bracket; the first entry stands for the text outside all
    // brackets and is never popped, so back() always has an element.
    std::vector<int> signsPerBracket { 0 };
    int depth = 0;
    bool operandExpected = true;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        if (c == '(')
        {
            ++depth;
            signsPerBracket.push_back (0);
            operandExpected = true;
        }
        else if (c == ')')
        {
            // A closing bracket without an opening one is ignored, which keeps the depth from
            // falling below zero.
            if (signsPerBracket.size() > 1)
            {
                // Closing a bracket gives back its own level and those of the signs inside it. In
                // "-(-(1))" the depth rises to 4, falls to 3 at the first closing bracket and to 1
                // at the second; the outermost sign remains counted.
                depth -= 1 + signsPerBracket.back();
                signsPerBracket.pop_back();
            }

            // After a closing bracket a + or - joins two operands, so "(1)-2" adds no depth.
            operandExpected = false;
        }
        else if ((c == '-' || c == '+') && operandExpected)
        {
            // A sign holds its level until the bracket around it closes, even when its operand has
            // ended: "-1*-1" counts 2. That makes the result an upper bound. operandExpected stays
            // true, so "--1" counts 2 as well.
            ++depth;
            ++signsPerBracket.back();
        }
        else
        {
            // After an operator or a comma another operand must follow, so in "1--2" the first
            // minus is an operator and the second a sign. Any other character belongs to an
            // operand.
            operandExpected = c == '*' || c == '/' || c == '-' || c == '+' || c == ',';
        }

        if (depth > maxExpressionNesting)
            return true;
    }

    return false;
}

// The framework makes a chain of operators a tree as deep as the chain is long, and evaluates and
// frees it recursively: a long enough chain overflows the stack as deep nesting does.
constexpr int maxExpressionOperators = 1024;

// Counts operators and signs alike, wherever they stand, even the minus in "1e-5". A text with
// 1024 of them passes; the next one refuses it.
bool hasTooManyOperators (const juce::String& text)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if ((c == '+' || c == '-' || c == '*' || c == '/') && ++count > maxExpressionOperators)
            return true;
    }

    return false;
}

// The framework reads a number's exponent into an int without a bound, so a long exponent
// overflows it; no double needs more exponent digits than this (leading zeros aside).
constexpr int maxExponentDigits = 9;

bool hasOverlongExponent (const juce::String& text)
{
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // An e starts an exponent only after a digit or a point: "2e5" and "2.e5" are looked at,
        // the e in "value" is not.
        if ((c == 'e' || c == 'E') && (juce::CharacterFunctions::isDigit (previous) || previous == '.'))
        {
            // Looks ahead with a pointer of its own, so the outer loop goes on right after the e.
            auto digit = p;

            if (*digit == '+' || *digit == '-')
                ++digit;

            // Leading zeros do not make the exponent larger: "1e0000000005" passes with one
            // counted digit, while "1e1234567890" has ten and is refused.
            while (*digit == '0')
                ++digit;

            for (int count = 0; juce::CharacterFunctions::isDigit (*digit); ++digit)
                if (++count > maxExponentDigits)
                    return true;
        }

        previous = c;
    }

    return false;
}
} // namespace

ZarvoModulatorProcessor::ZarvoModulatorProcessor (ZarvoModulator& ownerModulator)
    : owner (ownerModulator),
      mainMessage (std::make_unique<ZarvoOwnedMidiMessage> (*this))
{
}

ZarvoModulatorProcessor::~ZarvoModulatorProcessor()
{
    // An update still queued would otherwise call into a destroyed object.
    cancelPendingUpdate();
}

ZarvoModulatorPanel& ZarvoModulatorProcessor::getPanel() const
{
    return owner.getOwnerPanel();
}

// Brings the value to the panel now instead of when the message loop gets to it. It also delivers
// updates that setValue held back, for which no message was queued.
void ZarvoModulatorProcessor::deliverPendingUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! updateHeld.load() && ! isUpdatePending())
        return;

    // Cancelled first, so that the queued message does not deliver the same update again.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

// With force an unchanged value is sent again, though its source is kept and the host is not told.
// With mute no MIDI is prepared, but the update, and the host's notice of a change, still go out.
void ZarvoModulatorProcessor::setValue (ZarvoValueChange change, bool force, bool mute, Update update)
{
    // The value is atomic: an unchanged one is told without the lock, which the change below
    // takes and where it looks again.
    if (change.value == currentValue.load() && ! force)
        return;

    // Made before the lock is taken and so destroyed after it is released; the other methods that
    // evaluate expressions keep the same order.
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    PendingSend pending;
    bool changed = false;
    float hostValue = 0.0f;

    {
        const juce::ScopedWriteLock lock (processorLock);
        // Another thread may have stored the same value since the test above. The value is then
        // not stored twice, but the send and the update still go ahead.
        changed = change.value != currentValue.load();

        if (changed)
            store (change.value, change.source);

        if (! mute)
            pending = prepareSend();

        // Worked out under the lock, so that the value and the range it is scaled by belong
        // together; the host is told after the lock is released.
        if (changed)
            hostValue = normalisedValueForHost();
    }

    // A held update queues no message: it waits for deliverPendingUpdate, or goes along with the
    // next update that is triggered.
    if (update == Update::held)
        updateHeld = true;
    else
        triggerAsyncUpdate();

    // Needs the lock released, since it may call Lua and then takes the write lock itself.
    finishSend (pending);

    if (changed)
        notifyHost (hostValue);
}

// Takes a value from the map and stores its index: if the map holds 127 at index 1, passing 127
// sets the modulator to 1.
void ZarvoModulatorProcessor::setValueMapped (ZarvoValueChange change, bool force, bool mute)
{
    int index = -1;

    {
        const juce::ScopedReadLock lock (processorLock);
        index = valueMap.getIndexForValue (change.value);
    }

    // A value the map does not hold names no entry: nothing changes and nothing is sent.
    if (index < 0)
    {
        ZarvoLog::logToGlobal ("ZarvoModulatorProcessor::setValueMapped the value " + juce::String (change.value)
                                   + " is not in the value map of " + owner.getName() + ", ignored", LogWarn);
        return;
    }

    setValue ({ index, change.source }, force, mute);
}

// Turns the host's normalised value into one of the modulator's range, stores it and sends it as
// MIDI. The host is not notified, since the change came from there.
void ZarvoModulatorProcessor::setValueFromHost (double normalisedValue)
{
    // A host's parameter change never waits for the user in the Lua debugger.
    const ZarvoLuaDebugger::NoWaitScope noDebuggerWait;
    // Worked out once for the test and again under the write lock, because the range may change
    // between the two.
    const auto valueFor = [this, normalisedValue]
    {
        return (int) denormalizeValue ((float) normalisedValue, minimumValue.load(), maximumValue.load());
    };

    {
        const juce::ScopedReadLock lock (processorLock);

        // The cast drops fractions, so a small move of the host's parameter that ends on the same
        // whole number sends nothing.
        if (valueFor() == currentValue.load())
            return;
    }

    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    PendingSend pending;

    {
        const juce::ScopedWriteLock lock (processorLock);
        store (valueFor(), ZarvoModulatorValue::changedByHost);
        pending = prepareSend();
    }

    finishSend (pending);
    triggerAsyncUpdate();
}

// Merges the message into the one kept for the device type and derives the modulator's value from
// it. The value is not sent out again as MIDI.
void ZarvoModulatorProcessor::setValueFromMIDI (const ZarvoMidiMessage& message, int deviceType)
{
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    bool viaLua = false;
    bool changed = false;
    float hostValue = 0.0f;
    juce::MemoryBlock receivedData;
    int value = 0;

    {
        const juce::ScopedWriteLock lock (processorLock);
        auto& target = *getMidiMessage (deviceType);
        // Writes into the kept message, which is why this block needs the write lock and not just
        // the read lock.
        mergeMidiData (message, target);
        value = evaluateReverseAndMap (target.getValue());
        viaLua = hasMethod (valueFromMidiMethod);

        // With a Lua method the value is not stored yet. The bytes are copied so that the method
        // can work on them without the lock.
        if (viaLua)
            receivedData = target.getData();
        else if ((changed = storeFromMidi (value)))
            hostValue = normalisedValueForHost();
    }

    if (viaLua)
    {
        // The method gets the value found so far and may replace it; its answer goes through the
        // same range check in storeFromMidi as a value without Lua.
        value = callValueFromMidiMethod (receivedData, value);
        const juce::ScopedWriteLock lock (processorLock);

        if ((changed = storeFromMidi (value)))
            hostValue = normalisedValueForHost();
    }

    if (changed)
    {
        triggerAsyncUpdate();
        notifyHost (hostValue);
    }
}

// Changes made before the message loop gets here are merged: the tree, the Lua method and the
// linked global see only the latest value.
void ZarvoModulatorProcessor::handleAsyncUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    updateHeld = false;
    // The held flag is cleared before the value is read, so a change held from now on sets it
    // again and is not lost.
    int value = 0;
    int source = 0;
    bool linked = false;
    int globalIndex = -1;

    {
        const juce::ScopedReadLock lock (processorLock);
        value = currentValue.load();
        source = currentSource.load();
        linked = linkedToGlobal;
        globalIndex = globalVariableIndex;
    }

    // Removed so that the write below is heard as a change; without undo, since together the two
    // writes change nothing the user could undo.
    if ((double) owner.getProperty (Ids::modulatorValue) == (double) value)
        owner.getObjectTree().removeProperty (Ids::modulatorValue, nullptr);

    owner.setProperty (Ids::modulatorValue, value, false);

    auto& panel = getPanel();
    auto* manager = panel.getMethodManager();

    // While the modulator or the panel is being restored or started up, the method is not called;
    // the property and a linked global are written all the same.
    if (manager != nullptr && ! owner.getRestoreState() && ! panel.getRestoreState() && ! panel.getBootstrapState())
    {
        const ZarvoLuaMethodManager::ScopedEntry entry (*manager, "a modulator's value change method");
        // The method is looked up only once the manager has been entered. Without entry the
        // reference stays empty and the call is skipped.
        const auto method = entry.isEntered() ? getMethod (valueChangedMethod) : juce::WeakReference<ZarvoLuaMethod>();

        if (method != nullptr && method->isValid())
            manager->call (*method.get(), &owner, value, source);
    }

    if (linked)
        panel.setGlobalVariable (globalIndex, value);
}

// Works out the MIDI value for a modulator value without storing or sending anything. Without a
// bound Lua method the mapped and evaluated value is returned as it is.
int ZarvoModulatorProcessor::getValueForMidiMessage (int modulatorValue)
{
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    int midiValue = 0;

    {
        const juce::ScopedReadLock lock (processorLock);
        midiValue = mapAndEvaluateForward (modulatorValue);
    }

    return callValueForMidiMethod (midiValue);
}

// Derives a value from the message already kept for the device type, as setValueFromMIDI does, but
// leaves the current value alone.
int ZarvoModulatorProcessor::getValueFromMidiMessage (int deviceType)
{
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    juce::MemoryBlock data;
    int value = 0;
    bool viaLua = false;

    {
        const juce::ScopedReadLock lock (processorLock);
        auto& message = *getMidiMessage (deviceType);
        value = evaluateReverseAndMap (message.getValue());
        viaLua = hasMethod (valueFromMidiMethod);

        if (viaLua)
            data = message.getData();
    }

    return viaLua ? callValueFromMidiMethod (data, value) : value;
}

// Applies the expression only: neither the value map nor a Lua method takes part.
int ZarvoModulatorProcessor::evaluateForward (int value) const
{
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    const juce::ScopedReadLock lock (processorLock);
    return evaluate (Direction::forward, value);
}

int ZarvoModulatorProcessor::evaluateReverse (int value) const
{
    const ZarvoModulatorPanel::DeferredGlobalChanges deferred (getPanel());
    const juce::ScopedReadLock lock (processorLock);
    return evaluate (Direction::reverse, value);
}

bool ZarvoModulatorProcessor::isValueInRange (int value) const
{
    // storeFromMidi calls this with the write lock held; the framework's lock lets the writing
    // thread read as well.
    const juce::ScopedReadLock lock (processorLock);

    // With a map the value is an index, so a map of 3 entries accepts 0 to 2. Without one, both
    // ends of the range are included.
    if (usingValueMap)
        return juce::isPositiveAndBelow (value, valueMap.getNumValues());

    return value >= minimumValue.load() && value <= maximumValue.load();
}

int ZarvoModulatorProcessor::getValueMapped() const
{
    const juce::ScopedReadLock lock (processorLock);
    return valueMap.getMappedValue (currentValue.load());
}

float ZarvoModulatorProcessor::getValueNormalised() const
{
    const juce::ScopedReadLock lock (processorLock);
    return normalisedValueForHost();
}

ZarvoMidiMessage* ZarvoModulatorProcessor::getMidiMessage (int deviceType) const
{
    if (deviceType != ZarvoMIDIDeviceType::controllerDevice)
        return mainMessage.get();

    // The acquire pairs with the release below: a thread that sees the pointer also sees the
    // finished message, and needs no lock.
    if (auto* made = madeControllerMessage.load (std::memory_order_acquire))
        return made;

    // Any thread may be the first to ask; the message, once made, stays until the processor goes.
    const juce::SpinLock::ScopedLockType lock (controllerMessageLock);

    // Two threads may both have found no message above; the second to get the lock finds the one
    // the first has made.
    if (controllerMessage == nullptr)
    {
        // The message's owner is this processor, which it only asks for the channel and globals.
        controllerMessage = std::make_unique<ZarvoOwnedMidiMessage> (const_cast<ZarvoModulatorProcessor&> (*this), Ids::controllerMIDI);
        madeControllerMessage.store (controllerMessage.get(), std::memory_order_release);
    }

    return controllerMessage.get();
}

// Unlike getMidiMessage this makes nothing: the controller message is null until it has been asked
// for there.
ZarvoMidiMessage* ZarvoModulatorProcessor::findMidiMessage (int deviceType) const noexcept
{
    if (deviceType == ZarvoMIDIDeviceType::controllerDevice)
        return madeControllerMessage.load (std::memory_order_acquire);

    return mainMessage.get();
}

// The function runs inside the write lock, so other threads that need the processor wait until it
// returns.
void ZarvoModulatorProcessor::changeMidiMessage (const std::function<void (ZarvoMidiMessage&)>& change)
{
    const juce::ScopedWriteLock lock (processorLock);
    change (*mainMessage);
}

void ZarvoModulatorProcessor::addMidiMessagesToBuffer (juce::MidiBuffer& buffer) const
{
    const juce::ScopedReadLock lock (processorLock);
    ::addMidiMessagesToBuffer (buffer, *mainMessage);
}

bool ZarvoModulatorProcessor::getLinkedToGlobal() const
{
    const juce::ScopedReadLock lock (processorLock);
    return linkedToGlobal;
}

int ZarvoModulatorProcessor::getGlobalVariableIndex() const
{
    const juce::ScopedReadLock lock (processorLock);
    return globalVariableIndex;
}

// The current value is left as it is, even when it falls outside the new range. The write takes
// the lock so that the range stays the same for code that holds it.
void ZarvoModulatorProcessor::setMax (int newMaximum)
{
    if (maximumValue.load() == newMaximum)
        return;

    const juce::ScopedWriteLock lock (processorLock);
    maximumValue = newMaximum;
}

void ZarvoModulatorProcessor::setMin (int newMinimum)
{
    if (minimumValue.load() == newMinimum)
        return;

    const juce::ScopedWriteLock lock (processorLock);
    minimumValue = newMinimum;
}

void ZarvoModulatorProcessor::setForwardExpression (const juce::String& expressionText)
{
    setExpression (Direction::forward, expressionText);
}

void ZarvoModulatorProcessor::setReverseExpression (const juce::String& expressionText)
{
    setExpression (Direction::reverse, expressionText);
}

void ZarvoModulatorProcessor::setLinkedToGlobal (bool shouldBeLinked, int globalIndex)
{
    // Only the message thread writes the link, so it reads it without the lock.
    if (linkedToGlobal == shouldBeLinked && globalVariableIndex == globalIndex)
        return;

    // Both fields change under one lock, so handleAsyncUpdate cannot pair a new link with an old
    // index.
    const juce::ScopedWriteLock lock (processorLock);
    linkedToGlobal = shouldBeLinked;
    globalVariableIndex = globalIndex;
}

void ZarvoModulatorProcessor::setMidiMute (bool shouldBeMuted)
{
    if (midiMute.load() == shouldBeMuted)
        return;

    const juce::ScopedWriteLock lock (processorLock);
    midiMute = shouldBeMuted;
}

void ZarvoModulatorProcessor::setValueChangedCallback (const juce::String& methodName)
{
    bindMethod (valueChangedMethod, methodName);
}

void ZarvoModulatorProcessor::setGetValueForMidiCallback (const juce::String& methodName)
{
    bindMethod (valueForMidiMethod, methodName);
}

void ZarvoModulatorProcessor::setGetValueFromMidiCallback (const juce::String& methodName)
{
    bindMethod (valueFromMidiMethod, methodName);
}

void ZarvoModulatorProcessor::setValueMap (const juce::String& mapText)
{
    {
        const juce::ScopedWriteLock lock (processorLock);
        valueMap.parseString (mapText);
        usingValueMap = true;
    }

    // Takes the read lock itself and sets properties of the owner, so it runs after the write lock
    // is released.
    applyValueMapRange();
}

void ZarvoModulatorProcessor::setValueMap (const ZarvoValueMap& mapToCopy)
{
    {
        const juce::ScopedWriteLock lock (processorLock);
        valueMap.copyFrom (mapToCopy);
        usingValueMap = true;
    }

    applyValueMapRange();
}

juce::String ZarvoModulatorProcessor::getScopeUID() const
{
    return "mProcessor";
}

// Supplies the symbols of an expression while evaluate runs. It takes no lock, as the callers of
// evaluate already hold it. An unknown symbol counts as 1 and reports no error.
juce::Expression ZarvoModulatorProcessor::getSymbolValue (const juce::String& symbol) const
{
    const auto value = [&]() -> double
    {
        if (symbol == "modulatorValue")         return currentValue.load();
        if (symbol == "modulatorMappedValue")   return valueMap.getMappedValue (currentValue.load());
        if (symbol == "modulatorMax")           return maximumValue.load();
        if (symbol == "modulatorMin")           return minimumValue.load();
        if (symbol == "modulatorMappedMax")     return valueMap.getMappedMax();
        if (symbol == "modulatorMappedMin")     return valueMap.getMappedMin();
        if (symbol == "vstIndex")               return owner.getVstIndex();
        if (symbol == "midiValue")              return mainMessage->getValue();
        if (symbol == "midiNumber")             return mainMessage->getNumber();
        return 1.0;
    };

    return juce::Expression (value());
}

double ZarvoModulatorProcessor::evaluateFunction (const juce::String& functionName, const double* parameters, int numParameters) const
{
    return getPanel().evaluateFunction (functionName, parameters, numParameters);
}

// A scope name other than these two visits nothing.
void ZarvoModulatorProcessor::visitRelativeScope (const juce::String& scopeName, Visitor& visitor) const
{
    if (scopeName == "panel")
        visitor.visit (getPanel().getPanelEvaluationScope());
    else if (scopeName == "global")
        visitor.visit (getPanel().getGlobalEvaluationScope());
}

int ZarvoModulatorProcessor::getMidiChannelForOwnedMidiMessages()
{
    return getPanel().getMidiChannelForOwnedMidiMessages();
}

ZarvoSysexProcessor* ZarvoModulatorProcessor::getOwnedSysexProcessor()
{
    return getPanel().getOwnedSysexProcessor();
}

ZarvoGlobalVariables& ZarvoModulatorProcessor::getGlobalVariables()
{
    return getPanel().getGlobalVariables();
}

// Called with the write lock held. Raising the generation makes a send that still waits for its
// Lua answer stale.
void ZarvoModulatorProcessor::store (int value, int source)
{
    currentValue = value;
    currentSource = source;
    ++sendGeneration;
}

// Called with the write lock held and after store, since the expression's symbols read the current
// value. Without a Lua method the message goes out here; otherwise the caller passes the result to
// finishSend once the lock is released.
ZarvoModulatorProcessor::PendingSend ZarvoModulatorProcessor::prepareSend()
{
    // Needed for a forced send too, which does not go through store. From generation 5 a changed
    // value reaches 6 in store and 7 here; if another change makes it 8, the answer for 7 is
    // dropped.
    ++sendGeneration;

    if (mainMessage->getMidiMessageType() == ZarvoMidiMessageType::None)
        return {};

    const auto midiValue = mapAndEvaluateForward (currentValue.load());

    if (! hasMethod (valueForMidiMethod))
    {
        commitSend (midiValue);
        return {};
    }

    return { true, sendGeneration, midiValue };
}

void ZarvoModulatorProcessor::finishSend (const PendingSend& pending)
{
    if (! pending.needed)
        return;

    const auto midiValue = callValueForMidiMethod (pending.midiValue);
    const juce::ScopedWriteLock lock (processorLock);

    // A newer value has been sent (or is on its way) meanwhile; this answer is stale.
    if (pending.generation == sendGeneration)
        commitSend (midiValue);
}

// Called with the write lock held. The message takes the new value even when muted or restoring,
// so it stays up to date; only the sending is left out.
void ZarvoModulatorProcessor::commitSend (int midiValue)
{
    mainMessage->setValue (midiValue);

    if (! midiMute && ! owner.getRestoreState())
        getPanel().sendMidi (*mainMessage, -1.0);
}

// The map comes before the expression here; evaluateReverseAndMap undoes the steps in the opposite
// order.
int ZarvoModulatorProcessor::mapAndEvaluateForward (int modulatorValue) const
{
    return evaluate (Direction::forward, usingValueMap ? valueMap.getMappedValue (modulatorValue) : modulatorValue);
}

int ZarvoModulatorProcessor::evaluateReverseAndMap (int midiValue) const
{
    const auto value = evaluate (Direction::reverse, midiValue);

    if (! usingValueMap)
        return value;

    const auto index = valueMap.getIndexForValue (value);
    // A value the map does not hold becomes the current value, which storeFromMidi then treats as
    // no change.
    return index >= 0 ? index : currentValue.load();
}

// Called with the write lock held. A value out of range is dropped, not clamped: 200 leaves a
// range of 0 to 127 untouched.
bool ZarvoModulatorProcessor::storeFromMidi (int value)
{
    if (value == currentValue.load() || ! isValueInRange (value))
        return false;

    store (value, ZarvoModulatorValue::changedByMidiIn);
    return true;
}

int ZarvoModulatorProcessor::evaluate (Direction direction, int value) const
{
    const auto forward = direction == Direction::forward;

    // Without an expression in use the value passes unchanged, also after setExpression has
    // refused a text.
    if (! (forward ? useForwardExpression : useReverseExpression))
        return value;

    const juce::String context (forward ? "ZarvoModulatorProcessor::evaluateForward " : "ZarvoModulatorProcessor::evaluateReverse ");
    juce::String error;
    const auto result = (forward ? forwardExpression : reverseExpression)->evaluate (*this, error);

    if (error.isNotEmpty())
    {
        ZarvoLog::logToGlobal (context + error, LogError);
        return 0;
    }

    // A division by zero, for example, gives no finite number, and converting that to int would be
    // undefined.
    if (! std::isfinite (result))
    {
        ZarvoLog::logToGlobal (context + "result is not a finite number", LogError);
        return 0;
    }

    // Limited before the cast, since a double beyond int's range cannot be converted. Fractions
    // are cut towards zero: 2.9 gives 2, -2.9 gives -2, and 1e12 gives 2147483647.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), std::trunc (result));
}

void ZarvoModulatorProcessor::setExpression (Direction direction, const juce::String& expressionText)
{
    const auto forward = direction == Direction::forward;
    auto& use = forward ? useForwardExpression : useReverseExpression;
    // An expression that only names its own input would change nothing, so it is switched off like
    // an empty one and costs no evaluation.
    const auto switchesOff = expressionText.isEmpty() || expressionText == (forward ? "modulatorValue" : "midiValue");

    if (switchesOff && ! use.load())
        return;

    const juce::ScopedWriteLock lock (processorLock);
    auto& expression = forward ? forwardExpression : reverseExpression;

    if (switchesOff)
    {
        use = false;
        return;
    }

    // The checks run before the parser sees the text, and the UTF-8 check comes first because the
    // scans after it decode the text character by character. A text that fails is replaced by an
    // empty expression and its reason is logged below.
    juce::String parseError;

    // The framework's parser decodes the text as it goes and copies what is left of it byte by
    // byte: an overlong zero, or any other byte that is no UTF-8, makes it copy past the end.
    if (! ZarvoUTF8::isValid (expressionText.toRawUTF8()))
    {
        parseError = "the expression is not valid UTF-8 text";
        expression = {};
    }
    else if (isNestedTooDeeply (expressionText))
    {
        parseError = "the expression is nested more than " + juce::String (maxExpressionNesting) + " levels deep";
        expression = {};
    }
    else if (hasTooManyOperators (expressionText))
    {
        parseError = "the expression has more than " + juce::String (maxExpressionOperators) + " operators";
        expression = {};
    }
    else if (hasOverlongExponent (expressionText))
    {
        parseError = "a number's exponent has more than " + juce::String (maxExponentDigits) + " digits";
        expression = {};
    }
    else
    {
        expression = juce::Expression (expressionText, parseError);
    }

    // Set last, so an expression counts as usable only after it has been parsed without an error.
    use = parseError.isEmpty();

    if (! use)
        ZarvoLog::logToGlobal (juce::String (forward ? "ZarvoModulatorProcessor::setForwardExpression parse error: "
                                                     : "ZarvoModulatorProcessor::setReverseExpression parse error: ") + parseError,
                               LogError);
}

// With a map the modulator's value is an index, so its range follows from the number of entries: 5
// entries give 0 to 4.
void ZarvoModulatorProcessor::applyValueMapRange()
{
    int largestIndex = 0;

    {
        const juce::ScopedReadLock lock (processorLock);
        largestIndex = valueMap.getNumValues() - 1;
    }

    owner.setProperty (Ids::modulatorMax, largestIndex, false);
    owner.setProperty (Ids::modulatorMin, 0, false);
}

// Copies the reference under the spin lock, as bindMethod may replace it from another thread
// meanwhile.
juce::WeakReference<ZarvoLuaMethod> ZarvoModulatorProcessor::getMethod (const BoundMethod& method) const
{
    const juce::SpinLock::ScopedLockType lock (methodLock);
    return method.reference;
}

void ZarvoModulatorProcessor::bindMethod (BoundMethod& method, const juce::String& methodName)
{
    // An empty name keeps the method bound so far; "-- None", or a name that is not found, unbinds
    // it.
    if (methodName.isEmpty())
        return;

    // "-- None" names no method, so it takes no search through the panel's methods.
    auto* manager = isNoneOrEmpty (methodName) ? nullptr : getPanel().getMethodManager();
    // The search is done before the spin lock is taken, so that threads asking for a method do not
    // spin while it runs.
    juce::WeakReference<ZarvoLuaMethod> found (manager != nullptr ? manager->getMethodByName (methodName) : nullptr);
    const juce::SpinLock::ScopedLockType lock (methodLock);
    method.isBound = found != nullptr;
    method.reference = found;
}

bool ZarvoModulatorProcessor::hasMethod (const BoundMethod& method) const
{
    // A method deleted since is found missing by the call, under the method manager's lock.
    return method.isBound.load();
}

// Called without processorLock. Whenever no method can run, because there is no manager, no entry
// or no valid method, the value passed in is returned.
int ZarvoModulatorProcessor::callValueForMidiMethod (int midiValue)
{
    auto* manager = getPanel().getMethodManager();

    if (manager == nullptr)
        return midiValue;

    const ZarvoLuaMethodManager::ScopedEntry entry (*manager, "a modulator's value for MIDI method");
    const auto method = entry.isEntered() ? getMethod (valueForMidiMethod) : juce::WeakReference<ZarvoLuaMethod>();

    if (method == nullptr || ! method->isValid())
        return midiValue;

    return manager->call (ZarvoLuaMethodManager::midiValueAnswer (midiValue), *method.get(), &owner, midiValue);
}

// Falls back to the value passed in, as callValueForMidiMethod does. The bytes are the caller's
// copy, so the kept message may change while the method runs.
int ZarvoModulatorProcessor::callValueFromMidiMethod (const juce::MemoryBlock& messageData, int value)
{
    auto* manager = getPanel().getMethodManager();

    if (manager == nullptr)
        return value;

    const ZarvoLuaMethodManager::ScopedEntry entry (*manager, "a modulator's value from MIDI method");
    const auto method = entry.isEntered() ? getMethod (valueFromMidiMethod) : juce::WeakReference<ZarvoLuaMethod>();

    if (method == nullptr || ! method->isValid())
        return value;

    // Made from the bytes: a copy of the modulator's own message would write into the modulator's tree.
    ZarvoMidiMessage received (messageData);
    return manager->call (ZarvoLuaMethodManager::midiValueAnswer (value), *method.get(), &owner, received, value);
}

void ZarvoModulatorProcessor::notifyHost (float normalisedValue)
{
    const auto index = owner.getVstIndex();

    // A modulator without a host index, or one not exported, has no parameter to report.
    if (index < 0 || ! owner.isExportedToHost())
        return;

    getPanel().notifyHostParameter (index, normalisedValue);
}

// Called with processorLock held, so that the value and both limits match.
float ZarvoModulatorProcessor::normalisedValueForHost() const
{
    return normalizeValue (currentValue.load(), minimumValue.load(), maximumValue.load());
}
