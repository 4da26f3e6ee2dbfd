#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ZarvoPanel;

/** A panel's undo manager: undo and redo of the panel's edits, with the panel's change count kept
    in step, so that the panel knows whether it differs from its last save point. Message thread.
*/
class ZarvoPanelUndoManager final : public juce::UndoManager,
                                    private juce::ChangeListener
{
public:
    /** Keeps 30000 units and at least 30 transactions, and counts the panel's edits. */
    explicit ZarvoPanelUndoManager (ZarvoPanel& owner);
    ~ZarvoPanelUndoManager() override;

    /** A mouse edit on the canvas begins; its actions count once, when it ends. */
    void beginMouseChange();

    /** The mouse edit ends: one change counted when the current transaction holds an action. */
    void endMouseChange();

    /** Undoes the last transaction and counts the change undone; false when nothing was undone. */
    bool undo();

    /** Redoes the next transaction and counts the change again; false when nothing was redone. */
    bool redo();

    /** Clears the history and takes the panel's save point; the clearing counts as no change. */
    void clearUndoHistory();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    ZarvoPanel& owner;
    bool mouseChange = false;
    bool undoing = false;
    bool redoing = false;
    bool clearing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelUndoManager)
};
