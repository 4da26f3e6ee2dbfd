/*
 * Shows the editor in an always-on-top desktop window and, on each resize, passes the window's
 * width on to the strip that stays inside the host.
 */
#include "Hosting/ZarvoEditorWrapper.h"
#include "Hosting/ZarvoEditor.h"

ZarvoEditorWrapper::ZarvoEditorWrapper (juce::Component& live, ZarvoProcessor& processor, ZarvoManager& manager)
    : juce::DocumentWindow ("Zarvo", juce::Colour (0xffd3d3d3), 0, true),
      liveEditor (live),
      editor (std::make_unique<ZarvoEditor> (processor, manager))
{
    setTitleBarHeight (1);
    // The window fits itself around the editor here, so the centring below works with the final
    // size.
    setContentNonOwned (editor.get(), true);
    setAlwaysOnTop (true);
    centreWithSize (getWidth(), getHeight());
}

ZarvoEditorWrapper::~ZarvoEditorWrapper()
{
    setContentNonOwned (nullptr, false);
    editor.reset();
}

void ZarvoEditorWrapper::resized()
{
    juce::DocumentWindow::resized();
    liveEditor.setSize (getWidth(), 16);
}
