#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoChildWindowContainer;
class ZarvoChildWindowContent;
class ZarvoWindowManager;

/** A tool window: a document window that owns its container and its content and reports every
    move, resize and press of its close button to the window manager that made it. It is not
    shown until the manager shows it. Message thread only.
*/
class ZarvoChildWindow final : public juce::DocumentWindow,
                               private juce::KeyListener
{
public:
    /** Makes a light grey, resizable window of 800 by 500 with the native title bar, always on
        top inside a plug-in host. */
    explicit ZarvoChildWindow (ZarvoWindowManager& owner);

    /** Deletes the container, then the content. */
    ~ZarvoChildWindow() override;

    /** Takes the content (the window owns it), names the window after it and shows it. */
    void setContent (std::unique_ptr<ZarvoChildWindowContent> newContent);

    /** Returns the content, or null. */
    ZarvoChildWindowContent* getContent() const noexcept  { return content.get(); }

    /** The content's window id, 0 without a content. */
    int getType() const;

    /** Returns the window manager that made the window. */
    ZarvoWindowManager& getOwner() const noexcept          { return owner; }

    /** Lays out and tells the manager. */
    void resized() override;

    /** Tells the manager. */
    void moved() override;

    /** Unless the content refuses, hands the window to its manager, which deletes it. */
    void closeButtonPressed() override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    ZarvoWindowManager& owner;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<ZarvoChildWindowContent> content;
    std::unique_ptr<ZarvoChildWindowContainer> container;
    bool reporting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoChildWindow)
};
