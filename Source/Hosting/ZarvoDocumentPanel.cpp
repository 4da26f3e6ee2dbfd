/*
 * Hosts the open panels' editors as tabs and passes a change of active document on to the manager,
 * so the tab in front and the manager's active panel stay in step.
 */
#include "Hosting/ZarvoDocumentPanel.h"

#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"

ZarvoDocumentPanel::ZarvoDocumentPanel (ZarvoManager& owner) : manager (owner)
{
    setSize (600, 400);
}

ZarvoPanelEditor* ZarvoDocumentPanel::getEditorOf (const ZarvoPanel& panel) const
{
    for (int i = 0; i < getNumDocuments(); ++i)
        if (auto* editor = dynamic_cast<ZarvoPanelEditor*> (getDocument (i)))
            if (&editor->getOwnerPanel() == &panel)
                return editor;

    return nullptr;
}

bool ZarvoDocumentPanel::tryToCloseDocument (juce::Component*)
{
    return true;
}

void ZarvoDocumentPanel::tryToCloseDocumentAsync (juce::Component*, std::function<void (bool)> callback)
{
    callback (true);
}

void ZarvoDocumentPanel::activeDocumentChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* editor = dynamic_cast<ZarvoPanelEditor*> (getActiveDocument()))
        manager.setActivePanel (&editor->getOwnerPanel());

    // There is no tab component until the framework shows tabs, so the depth is applied at each
    // change of active document and not in the constructor.
    if (auto* tabs = getCurrentTabbedComponent())
        tabs->setTabBarDepth ((int) manager.getProperty (Ids::zarvoTabBarDepth));
}
