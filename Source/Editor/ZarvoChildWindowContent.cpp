/*
 * Gives the neutral answers of a content that overrides nothing, and holds its state tree, which
 * starts with a type alone.
 */
#include "Editor/ZarvoChildWindowContent.h"

#include "Foundation/ZarvoIDs.h"

ZarvoChildWindowContent::ZarvoChildWindowContent()
    : contentState (Ids::uiChildWindowContentState)
{
}

juce::String ZarvoChildWindowContent::getContentName()
{
    return "Unknown";
}

juce::ValueTree& ZarvoChildWindowContent::getContentState()
{
    return contentState;
}

void ZarvoChildWindowContent::restoreState (const juce::ValueTree&)
{
}

bool ZarvoChildWindowContent::canCloseWindow()
{
    return true;
}

// A content that returns names here needs its own getMenuForIndex and menuItemSelected too, as the
// base ones show and do nothing.
juce::StringArray ZarvoChildWindowContent::getMenuBarNames()
{
    return {};
}

juce::PopupMenu ZarvoChildWindowContent::getMenuForIndex (int, const juce::String&)
{
    return {};
}

void ZarvoChildWindowContent::menuItemSelected (int, int)
{
}

bool ZarvoChildWindowContent::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}
