/*
 * Sets the rectangle property of several component trees as one undo step and can put the old
 * values back. The old values are read when the action is constructed, so it has to be made before
 * the trees change. Within a transaction the undo manager offers the next action for merging, and
 * a merged action stands for both.
 */
#include "Editor/Canvas/ZarvoComponentMoveAction.h"

#include "Foundation/ZarvoIDs.h"

ZarvoComponentMoveAction::ZarvoComponentMoveAction (std::vector<Move> moves)
{
    entries.reserve (moves.size());

    for (auto& move : moves)
        entries.push_back ({ move.componentTree, move.componentTree.hasProperty (Ids::componentRectangle),
                             move.componentTree[Ids::componentRectangle], std::move (move.rectangle) });
}

ZarvoComponentMoveAction::ZarvoComponentMoveAction (std::vector<Entry> coalesced)
    : entries (std::move (coalesced))
{
}

void ZarvoComponentMoveAction::apply (bool forwards)
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (auto& entry : entries)
    {
        // A tree that had no rectangle loses the property again on undo.
        if (forwards || entry.hadRectangle)
            entry.componentTree.setProperty (Ids::componentRectangle, forwards ? entry.after : entry.before, nullptr);
        else
            entry.componentTree.removeProperty (Ids::componentRectangle, nullptr);
    }
}

bool ZarvoComponentMoveAction::perform()
{
    apply (true);
    return true;
}

bool ZarvoComponentMoveAction::undo()
{
    apply (false);
    return true;
}

int ZarvoComponentMoveAction::getSizeInUnits()
{
    return (int) (sizeof (*this) + entries.size() * sizeof (Entry));
}

juce::UndoableAction* ZarvoComponentMoveAction::createCoalescedAction (juce::UndoableAction* nextAction)
{
    auto* next = dynamic_cast<ZarvoComponentMoveAction*> (nextAction);

    if (next == nullptr || next->entries.size() != entries.size())
        return nullptr;

    std::vector<Entry> coalesced;
    coalesced.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Trees compare equal when they are the same shared object, not when their contents match.
        if (next->entries[i].componentTree != entries[i].componentTree)
            return nullptr;

        // Steps from 10 to 14 and from 14 to 20 merge into one from 10 to 20.
        coalesced.push_back ({ entries[i].componentTree, entries[i].hadRectangle, entries[i].before, next->entries[i].after });
    }

    return new ZarvoComponentMoveAction (std::move (coalesced));
}
