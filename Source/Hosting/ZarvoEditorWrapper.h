#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZarvoEditor;
class ZarvoManager;
class ZarvoProcessor;

/** The window that holds the real editor when a host gets only the thin strip of
    ZarvoProcessorEditorForLive: a title-less, always-on-top window of its own on the desktop,
    which the strip keeps glued below itself. It keeps its editor. Message thread only.
*/
class ZarvoEditorWrapper final : public juce::DocumentWindow
{
public:
    /** Puts a new editor of the processor into a window on the desktop, centred at the editor's size;
        the strip follows the window's width. */
    ZarvoEditorWrapper (juce::Component& liveEditor, ZarvoProcessor& processor, ZarvoManager& manager);

    /** Takes the editor out of the window, then deletes it. */
    ~ZarvoEditorWrapper() override;

    /** Lays out the editor, and gives the strip the window's width and a height of 16. */
    void resized() override;

private:
    juce::Component& liveEditor;
    // The window shows the editor without owning it: a deleted editor gives the process's
    // look-and-feel back, which lays out every window, so it must no longer be this one's content.
    std::unique_ptr<ZarvoEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoEditorWrapper)
};
