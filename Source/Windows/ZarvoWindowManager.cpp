#include "Windows/ZarvoWindowManager.h"

#include "Model/ZarvoManager.h"
#include "Model/ZarvoUserInterface.h"

int ZarvoWindowManager::showModalDialog (ZarvoManager& manager, const juce::String& title, juce::Component& content,
                                         bool isResizable, juce::Component* centreAround)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (content.getWidth() == 0)
        content.setSize (400, content.getHeight());

    if (content.getHeight() == 0)
        content.setSize (content.getWidth(), 500);

    return manager.getUserInterface().getDialogs().runModalDialog (title, content, isResizable, centreAround);
}
