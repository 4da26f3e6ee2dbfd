#include "Windows/ZarvoMenuBarComponent.h"

#include <utility>

namespace
{
// The longest time from the press to the close that counts as the window system's: a person
// does not choose, escape or click elsewhere sooner.
constexpr juce::uint32 windowSystemCloseMs = 500;
} // namespace

ZarvoMenuBarComponent::ZarvoMenuBarComponent (juce::MenuBarModel* menus)
    : juce::MenuBarComponent (menus)
{
}

void ZarvoMenuBarComponent::mouseDown (const juce::MouseEvent& e)
{
    // The press that opens a menu reaches the bar once more while that menu is up; a press on a
    // title of an open menu closes it, and is no press that opened one.
    const auto menuWasUp = juce::Component::getCurrentlyModalComponent() != nullptr;
    juce::MenuBarComponent::mouseDown (e);

    if (! menuWasUp && juce::Component::getCurrentlyModalComponent() != nullptr)
    {
        pressedTitle = getTitleAt (e.getPosition());
        pressTime = e.eventTime;
        pressedAt = juce::Time::getMillisecondCounter();
    }
    else if (e.eventTime != pressTime)
    {
        pressedTitle = -1;
    }
}

void ZarvoMenuBarComponent::handleCommandMessage (int commandId)
{
    // A picked item may delete the window and this bar with it (a tool window's "Close"): the
    // bar takes its state before it hands the item on and touches nothing of itself after that.
    const auto title = std::exchange (pressedTitle, -1);
    juce::MenuBarComponent::handleCommandMessage (commandId);

    if (commandId != 0 || title < 0)
        return;

    const auto closedSoon = juce::Time::getMillisecondCounter() - pressedAt < windowSystemCloseMs;
    const auto noPressSince = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime() == pressTime;

    if (closedSoon && noPressSince && getTitleAt (getMouseXYRelative()) == title
        && juce::Component::getCurrentlyModalComponent() == nullptr)
        showMenu (title);
}

int ZarvoMenuBarComponent::getTitleAt (juce::Point<int> position) const
{
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (getChildComponent (i)->getBounds().contains (position))
            return i;

    return -1;
}
