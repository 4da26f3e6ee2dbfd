#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu bar of the editor and of the tool windows: the framework's bar, whose menus also
    open when the click on a title brings the window to the front. The window manager answers
    the raise with a configure event, and the framework's X11 window takes any configure event of
    a window with a native title bar for a drag of that bar and closes the menu that is up, so the
    menu vanished as it opened. A menu that closes without a choice within moments of the press
    that opened it, with no other press since and the pointer still over its title, opens once
    more; a press on the title of an open menu still closes it. Message thread only.
*/
class ZarvoMenuBarComponent final : public juce::MenuBarComponent
{
public:
    /** The bar shows the model's menus; the model must outlive the bar. */
    explicit ZarvoMenuBarComponent (juce::MenuBarModel* menus);

    /** Opens the menu of the title pressed, as the framework's bar does, and notes the press. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Runs the choice of a closed menu; opens a menu closed by the window system again. */
    void handleCommandMessage (int commandId) override;

private:
    int getTitleAt (juce::Point<int> position) const;

    int pressedTitle = -1;
    juce::Time pressTime;
    juce::uint32 pressedAt = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMenuBarComponent)
};
