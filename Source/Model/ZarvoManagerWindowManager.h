#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The state of the application's tool windows: a `uiWindowManager` tree that the manager hangs
    below its settings tree. */
class ZarvoManagerWindowManager final
{
public:
    /** Makes an empty `uiWindowManager` tree. */
    ZarvoManagerWindowManager();

    /** Returns the `uiWindowManager` tree. */
    juce::ValueTree getManagerTree() const  { return managerTree; }

    /** Copies the saved tree's properties and a copy of each of its children into the tree; opens no window. */
    void restoreState (const juce::ValueTree& savedTree);

private:
    juce::ValueTree managerTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoManagerWindowManager)
};
