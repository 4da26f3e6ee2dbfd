/*
 * Joins a container and its content into one native window and passes events between them and the
 * window manager. Moves and resizes are reported only while the reporting flag is set, which
 * leaves out construction and destruction. Key presses go the other way, to the content.
 */
#include "Windows/ZarvoChildWindow.h"

#include "Editor/ZarvoChildWindowContent.h"
#include "Windows/ZarvoChildWindowContainer.h"
#include "Windows/ZarvoWindowManager.h"

ZarvoChildWindow::ZarvoChildWindow (ZarvoWindowManager& windowOwner)
    : juce::DocumentWindow ("Child window", juce::Colour (0xffd3d3d3), juce::DocumentWindow::allButtons, true),
      owner (windowOwner)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);

    container = std::make_unique<ZarvoChildWindowContainer> (owner);
    // Passing true fits the window to the container's 600 by 400; setSize below then gives the
    // final size.
    setContentNonOwned (container.get(), true);

    if (! juce::JUCEApplicationBase::isStandaloneApp())
        setAlwaysOnTop (true);

    addKeyListener (this);
    setSize (800, 500);

    // From here on the manager hears of moves and resizes; those of the building stay unheard.
    reporting = true;
}

ZarvoChildWindow::~ZarvoChildWindow()
{
    reporting = false;
    removeKeyListener (this);
    clearContentComponent();
    // The container's destructor detaches the content, so the content has to stay alive until that
    // is done.
    container.reset();
    content.reset();
}

void ZarvoChildWindow::setContent (std::unique_ptr<ZarvoChildWindowContent> newContent)
{
    content = std::move (newContent);

    if (content != nullptr)
    {
        setName (content->getName());
        container->setContent (content.get());
    }
}

int ZarvoChildWindow::getType() const
{
    return content != nullptr ? (int) content->getType() : 0;
}

void ZarvoChildWindow::resized()
{
    juce::DocumentWindow::resized();

    if (reporting)
        owner.windowChanged (*this);
}

void ZarvoChildWindow::moved()
{
    juce::DocumentWindow::moved();

    if (reporting)
        owner.windowChanged (*this);
}

void ZarvoChildWindow::closeButtonPressed()
{
    if (content != nullptr && ! content->canCloseWindow())
        return;

    // The manager deletes this window, so nothing after this call may touch a member.
    owner.windowClosedButtonPressed (*this);
}

bool ZarvoChildWindow::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    return content != nullptr && content->keyPressed (key, originatingComponent);
}
