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

/** Clicks the popup's row at the index (rows in menu order, separators and headings included). */
inline void clickPopupRow (juce::Component& popup, int index)
{
    auto* row = popup.getChildComponent (index);

    if (row == nullptr)
        return;

    const auto centre = popup.getLocalPoint (row, row->getLocalBounds().getCentre());
    // The popup takes no release in the first moments after it opens.
    PeerInput::move (popup, centre);
    runMessageLoopFor (400);
    PeerInput::click (popup, centre);
}
} // namespace ZarvoTest
