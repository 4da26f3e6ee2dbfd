#pragma once

#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
/** Clicks the centre of the area of the component (the whole component by default) and returns
    the popup window that opens, waited for; a click that a busy display lost is given again. Null
    when no popup opened. */
inline juce::Component* clickToOpenPopup (juce::Component& target, juce::Rectangle<int> area = {})
{
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    const auto centre = (area.isEmpty() ? target.getLocalBounds() : area).getCentre();

    for (int attempt = 0; attempt < 3 && desktop.getNumComponents() <= before; ++attempt)
    {
        PeerInput::click (target, centre);
        runMessageLoopUntil ([&desktop, before] { return desktop.getNumComponents() > before; }, 5000);
    }

    runMessageLoopFor (50);
    return desktop.getNumComponents() > before ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
}

/** True when a user can point at the row: the popup shows all its rows, or the row lies in its
    view clear of the bands at the top and bottom that scroll a popup longer than the screen
    while the pointer is over them. */
inline bool isPopupRowInView (juce::Component& popup, juce::Component& row)
{
    constexpr int scrollBand = 24;
    const auto area = popup.getLocalBounds();
    bool scrolls = false;

    for (auto* child : popup.getChildren())
        scrolls = scrolls || ! area.contains (child->getBounds());

    return ! scrolls || area.reduced (0, scrollBand).contains (row.getBounds());
}

/** Turns the wheel over the middle of a popup that scrolls, a notch at a time, until the row
    lies in its view or the popup moves no further. */
inline void scrollPopupRowIntoView (juce::Component& popup, juce::Component& row)
{
    const auto notch = 1.0f / 8.0f;

    for (int turns = 0; turns < 1000 && ! isPopupRowInView (popup, row); ++turns)
    {
        const auto before = row.getY();
        const auto below = row.getBounds().getCentreY() > popup.getHeight() / 2;
        PeerInput::wheel (popup, popup.getLocalBounds().getCentre(), 0.0f, below ? -notch : notch);
        runMessageLoopFor (20);

        if (row.getY() == before)
            return;
    }
}

/** Clicks the popup's row at the index (rows in menu order, separators and headings included),
    scrolling the popup first when the row is out of view. */
inline void clickPopupRow (juce::Component& popup, int index)
{
    auto* row = popup.getChildComponent (index);

    if (row == nullptr)
        return;

    scrollPopupRowIntoView (popup, *row);
    const auto centre = popup.getLocalPoint (row, row->getLocalBounds().getCentre());
    // The popup takes no release in the first moments after it opens.
    PeerInput::move (popup, centre);
    runMessageLoopFor (400);
    PeerInput::click (popup, centre);
}
} // namespace ZarvoTest
