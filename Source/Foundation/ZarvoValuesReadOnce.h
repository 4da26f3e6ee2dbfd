#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <utility>
#include <vector>

/** Returns the Values made from the tree (Values has a constructor taking the tree), made the
    first time a tree is asked for and kept for the rest of the process; trees are told apart by
    identity. For the few trees of defaults that never change after they are made, so that what
    is read from one is read once for everything made from it. Message thread, or under its lock. */
template <typename Values>
const Values& getValuesReadOnce (const juce::ValueTree& tree)
{
    static std::vector<std::pair<juce::ValueTree, std::unique_ptr<const Values>>> read;

    for (const auto& [known, values] : read)
        if (known == tree)
            return *values;

    read.emplace_back (tree, std::make_unique<const Values> (tree));
    return *read.back().second;
}
