#include "Model/ZarvoPanelUndoManager.h"
#include "Model/ZarvoPanel.h"

ZarvoPanelUndoManager::ZarvoPanelUndoManager (ZarvoPanel& ownerPanel)
    : juce::UndoManager (30000, 30), owner (ownerPanel)
{
    addChangeListener (this);
}

ZarvoPanelUndoManager::~ZarvoPanelUndoManager()
{
    removeChangeListener (this);
}

void ZarvoPanelUndoManager::beginMouseChange()
{
    mouseChange = true;
}

void ZarvoPanelUndoManager::endMouseChange()
{
    // The change messages of the edit's last steps (a drop onto the canvas comes with the release)
    // are still on their way: they arrive now, while the edit counts them as its own.
    dispatchPendingMessages();

    if (mouseChange && getNumActionsInCurrentTransaction() > 0)
        owner.getFileOperations().panelChanged();

    mouseChange = false;
}

bool ZarvoPanelUndoManager::undo()
{
    undoing = true;
    const auto undone = juce::UndoManager::undo();

    if (undone)
        owner.getFileOperations().panelChangeUndone();
    else
        undoing = false;

    return undone;
}

bool ZarvoPanelUndoManager::redo()
{
    redoing = true;
    const auto redone = juce::UndoManager::redo();

    if (redone)
        owner.getFileOperations().panelChanged();
    else
        redoing = false;

    return redone;
}

void ZarvoPanelUndoManager::clearUndoHistory()
{
    clearing = true;
    juce::UndoManager::clearUndoHistory();
    owner.getFileOperations().setSavePoint();
}

void ZarvoPanelUndoManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Messages sent before the loop runs arrive as one callback; a flag set since the last one
    // says it came from an undo, a redo, a clearing or a mouse edit, which count themselves.
    if (! (mouseChange || undoing || redoing || clearing))
    {
        owner.getFileOperations().panelChanged();
        return;
    }

    undoing = false;
    redoing = false;
    clearing = false;
}
