#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

/** Modulator trees that come into a panel from outside it (the clipboard, component files) and the
    copies the canvas makes of them: the checks such a tree must pass before it is made into a
    component, and the copies that place it or free it of its source.
*/
class ZarvoCopiedComponentTrees final
{
public:
    ZarvoCopiedComponentTrees() = delete;

    /** Why a modulator tree from outside can't be made into a component (not a modulator, nested
        too deeply, no component, a component type the registry does not know); empty when it can. */
    static juce::String findModulatorTreeProblem (const juce::ValueTree& tree);

    /** Why a tree read from the clipboard can't be pasted (neither a clipboard tree nor a group
        tree, too many components, or a problem of one of its modulators); empty when it can. */
    static juce::String findClipboardTreeProblem (const juce::ValueTree& root);

    /** A copy that belongs to no group or tabs: what tied it to its source's group goes. */
    static juce::ValueTree withoutGroupMembership (const juce::ValueTree& modulatorTree);

    /** A copy that records itself as inside the holder of that name: the holder's name in the
        property (`componentGroupName` or `componentTabName`), the other kind's cleared. */
    static juce::ValueTree heldBy (const juce::ValueTree& modulatorTree, const juce::Identifier& nameProperty, const juce::String& holderName);

    /** A copy without its host parameter index, so that the panel gives it one of its own. */
    static juce::ValueTree withoutVstIndex (const juce::ValueTree& modulatorTree);

    /** The bounds the tree's component records ("0 0 32 32" when it records none). */
    static juce::Rectangle<int> savedBoundsOf (const juce::ValueTree& modulatorTree);

    /** A copy whose component lies with its top-left at the position. Components are made where
        they belong, so that each addition is one undoable action that its redo repeats exactly. */
    static juce::ValueTree movedTo (const juce::ValueTree& modulatorTree, juce::Point<int> topLeft);

    /** Where a pasted copy lands: moved by half its size, so that it does not hide what it copies. */
    static juce::ValueTree movedByHalfItsSize (const juce::ValueTree& modulatorTree);
};
