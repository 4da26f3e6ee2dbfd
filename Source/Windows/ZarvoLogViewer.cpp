/*
 * Inserts log messages into a code document as they arrive and lets a code editor display it, with
 * the tokeniser choosing the colours. Messages pass two filters, the window's visibility and the
 * message's level, and what is filtered out is not kept for later. Menu ids are matched without
 * the menu index, so they have to differ across menus.
 */
#include "Windows/ZarvoLogViewer.h"

#include "Model/ZarvoManager.h"
#include "Windows/ZarvoChildWindowContainer.h"

namespace
{
enum MenuItem
{
    closeItem = 1,
    clearItem = 2
};
} // namespace

ZarvoLogViewer::ZarvoLogViewer (ZarvoManager& manager)
    : owner (manager),
      editor (std::make_unique<juce::CodeEditorComponent> (document, &tokeniser))
{
    addAndMakeVisible (*editor);
    editor->setName ("logEditor");
    editor->setFont (juce::Font (owner.getFontManager().getDefaultMonoFontName(), 14.0f, juce::Font::plain));
    editor->setWantsKeyboardFocus (false);
    editor->setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colour (0xffffffff));
    // From here on messageLogged can run, and it needs the editor; the destructor unregisters
    // before it deletes the editor.
    owner.getLog().addListener (this);
    setSize (600, 400);
}

ZarvoLogViewer::~ZarvoLogViewer()
{
    owner.getLog().removeListener (this);
    editor.reset();
}

juce::StringArray ZarvoLogViewer::getMenuBarNames()
{
    return { "File", "View" };
}

juce::PopupMenu ZarvoLogViewer::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
        menu.addItem (closeItem, "Close");
    else if (topLevelMenuIndex == 1)
        menu.addItem (clearItem, "Clear window");

    return menu;
}

void ZarvoLogViewer::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == clearItem)
        document.replaceAllContent ({});
    else if (menuItemID == closeItem)
        owner.getWindowManager().toggle (getType(), false);
}

void ZarvoLogViewer::resized()
{
    editor->setBounds (getLocalBounds());
}

void ZarvoLogViewer::messageLogged (ZarvoLogMessage message)
{
    // The container's parent is the window; with no container or no parent yet, the message is
    // dropped.
    auto* container = getContainer();
    auto* window = container != nullptr ? container->getParentComponent() : nullptr;

    if (window == nullptr || ! window->isVisible())
        return;

    if (message.level == LogLua || message.level == LogMidiIn || message.level == LogMidiOut)
        return;

    editor->insertTextAtCaret (ZarvoLog::formatMessage (message, true, true) + "\n");
}
