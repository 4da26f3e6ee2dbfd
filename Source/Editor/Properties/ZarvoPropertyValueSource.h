#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The value behind a property row: one property of one tree, written through the panel's undo
    manager when there is one. Each write that changes the property is an undo step of its own,
    except that the writes of one mouse gesture on the row (a slider drag) make one step together.
    Changes of the property from anywhere reach the value's listeners asynchronously.
    Message thread only.
*/
class ZarvoPropertyValueSource final : public juce::Value::ValueSource,
                                       private juce::ValueTree::Listener
{
public:
    /** Refers to the property of the tree; the undo manager may be null (no undo). */
    ZarvoPropertyValueSource (const juce::ValueTree& tree, const juce::Identifier& property, juce::UndoManager* undoManager);
    ~ZarvoPropertyValueSource() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

    /** A mouse gesture on the row begins: its writes go into one undo step. */
    void beginGesture();

    /** The gesture ends: the next write begins a step of its own. */
    void endGesture();

private:
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty) override;

    juce::ValueTree tree;
    const juce::Identifier property;
    juce::UndoManager* const undoManager;
    bool inGesture = false;
    bool gestureStepBegun = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPropertyValueSource)
};
