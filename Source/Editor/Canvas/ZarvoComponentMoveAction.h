#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** One undoable move of several components: the `componentRectangle` of each component tree
    before and after. The steps of one mouse drag coalesce into one such action, so a drag of
    any length keeps one action whose undo gives every tree its rectangle from before the drag.
    The trees' own listeners (the components) follow the property. Message thread only.
*/
class ZarvoComponentMoveAction final : public juce::UndoableAction
{
public:
    /** One component tree and the rectangle text it gets. */
    struct Move
    {
        juce::ValueTree componentTree;
        juce::var rectangle;
    };

    /** The moves to perform; each tree's rectangle before them is what undo gives back. */
    explicit ZarvoComponentMoveAction (std::vector<Move> moves);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    /** Another move of the same trees, in the same order, coalesces with this one: the result
        goes from this one's rectangles before to the other's after. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override;

private:
    struct Entry
    {
        juce::ValueTree componentTree;
        bool hadRectangle;
        juce::var before, after;
    };

    explicit ZarvoComponentMoveAction (std::vector<Entry> entries);
    void apply (bool forwards);

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComponentMoveAction)
};
