#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoChildWindow;
class ZarvoManager;

/** The owner of tool windows: it makes them, titles them, keeps their saved state and deletes
    them. The windows tell it of every move, resize and press of their close button. Message
    thread only.
*/
class ZarvoWindowManager
{
public:
    /** Keeps the manager, which owns everything; not owned. */
    explicit ZarvoWindowManager (ZarvoManager& owningManager) : manager (owningManager)  {}
    virtual ~ZarvoWindowManager() = default;

    /** A window moved, was resized or is about to close. */
    virtual void windowChanged (ZarvoChildWindow& window) = 0;

    /** A window's close button was pressed and its content agreed to close. */
    virtual void windowClosedButtonPressed (ZarvoChildWindow& window) = 0;

    /** Returns the manager. */
    ZarvoManager& getManager() const noexcept  { return manager; }

    /** Shows a component, not owned, in a modal dialog through the manager's dialogs until the
        user closes it, 400 wide and 500 high where it has no size of its own; the modal result.
        The caller keeps and deletes the component. */
    static int showModalDialog (ZarvoManager& manager, const juce::String& title, juce::Component& content,
                                bool isResizable, juce::Component* centreAround);

private:
    ZarvoManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoWindowManager)
};
