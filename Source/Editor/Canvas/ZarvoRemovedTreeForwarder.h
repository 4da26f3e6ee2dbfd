#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** Keeps a tree that left the panel (a removed modulator's, a replaced component's) in step with
    the one made again in its place. The undo history's edits of it hold the tree as it was; once
    its object is made again, their undo and redo reach the new tree at the same place through
    this. Only what the undo manager undoes or redoes is passed on. Message thread only.
*/
class ZarvoRemovedTreeForwarder final : private juce::ValueTree::Listener
{
public:
    /** Listens to the removed tree; findRemade gives the tree made in its place (invalid while
        there is none). The undo manager must outlive the forwarder. */
    ZarvoRemovedTreeForwarder (const juce::UndoManager& history, juce::ValueTree removedTree, std::function<juce::ValueTree()> findRemade);
    ~ZarvoRemovedTreeForwarder() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;

    const juce::UndoManager& undoManager;
    juce::ValueTree removed;
    std::function<juce::ValueTree()> remade;

    JUCE_DECLARE_NON_COPYABLE (ZarvoRemovedTreeForwarder)
};
