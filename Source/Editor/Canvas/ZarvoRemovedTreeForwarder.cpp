/*
 * Copies property changes that undo or redo makes in a removed tree to the tree made in its place.
 * The matching node is found by its child indices, so both trees must have the same shape along
 * that path.
 */
#include "Editor/Canvas/ZarvoRemovedTreeForwarder.h"

ZarvoRemovedTreeForwarder::ZarvoRemovedTreeForwarder (const juce::UndoManager& history, juce::ValueTree removedTree,
                                                      std::function<juce::ValueTree()> findRemade)
    : undoManager (history), removed (std::move (removedTree)), remade (std::move (findRemade))
{
    removed.addListener (this);
}

ZarvoRemovedTreeForwarder::~ZarvoRemovedTreeForwarder()
{
    removed.removeListener (this);
}

void ZarvoRemovedTreeForwarder::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (! undoManager.isPerformingUndoRedo())
        return;

    auto target = remade();
    juce::Array<int> path;

    // Builds the path from the top down: for child 2 of child 0 of `removed`, 2 goes in first,
    // then 0 before it, giving {0, 2}.
    for (auto node = changed; node != removed; node = node.getParent())
    {
        if (! node.getParent().isValid())
            return;

        path.insert (0, node.getParent().indexOf (node));
    }

    // getChild gives an invalid tree for a missing index or an invalid parent, so one check after
    // the loop covers both.
    for (const auto index : path)
        target = target.getChild (index);

    if (! target.isValid())
        return;

    // Removing a property is reported by this callback as well. The null undo manager keeps the
    // copy out of the history being replayed.
    if (changed.hasProperty (property))
        target.setProperty (property, changed[property], nullptr);
    else
        target.removeProperty (property, nullptr);
}
