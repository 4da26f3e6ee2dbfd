#pragma once

#include "Foundation/ZarvoLog.h"
#include "Hosting/ZarvoEditor.h"
#include "Hosting/ZarvoProcessor.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"
#include "Support/PopupMenuInput.h"

#include <memory>

namespace ZarvoTest
{
/** A processor on loopback ports "In" and "Out" with its editor in a window of its own, as a
    host shows it: keys go through the window, menus are opened by clicks on the menu bar and
    their items clicked in the popup windows. The log's boxes are not shown. */
class EditorSession final
{
public:
    /** Makes the processor; the editor comes with openEditor. */
    explicit EditorSession (int instanceMode = InstanceMulti)
    {
        // The display comes first: the framework reads its screens once, when it first needs them.
        ensureGuiDisplay();

        for (auto name : { "In", "Out" })
            ports->addPort (name);

        processor = std::make_unique<ZarvoProcessor> (ports);
        processor->getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
        manager().setInstanceMode (instanceMode);
        manager().getMIDIDeviceManager().refreshDevices();
    }

    ~EditorSession()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (50);
        closeEditor();
    }

    ZarvoManager& manager() const  { return *processor->getManager(); }

    /** Builds the editor and shows it on the desktop. */
    ZarvoEditor& openEditor()
    {
        editor.reset (dynamic_cast<ZarvoEditor*> (processor->createEditor()));
        window = std::make_unique<DesktopWindow> (*editor);
        editor->grabKeyboardFocus();
        runMessageLoopFor (20);
        return *editor;
    }

    /** Deletes the editor, as a host closing its window does. */
    void closeEditor()
    {
        window.reset();
        editor.reset();
    }

    /** Answers the manager's dialogs; members left empty are the framework's. */
    void setDialogs (ZarvoUserInterface::Dialogs dialogs)
    {
        manager().getUserInterface().setDialogs (std::move (dialogs));
    }

    /** Types a key into the editor's window, after the time two commands need between them. */
    bool key (const juce::KeyPress& keyPress)
    {
        runMessageLoopFor (25);
        const auto used = PeerInput::key (*editor, keyPress);
        runMessageLoopFor (20);
        return used;
    }

    /** Opens the top-level menu of that index from the menu bar, then clicks the items of the
        path (submenus open on the way); the texts are the items' as the menu shows them, and a
        text beginning with "#" names the section header after which the next item is looked
        for. False when a menu or an item was not found. */
    bool pickMenuItem (int topLevelMenuIndex, const juce::StringArray& path)
    {
        runMessageLoopFor (25);
        auto* menuBar = findMenuBar();
        return menuBar != nullptr && pickMenuItem (*menuBar, topLevelMenuIndex, path);
    }

    /** Picks a menu item as above from the menu bar of any window (a tool window's, say). */
    static bool pickMenuItem (juce::MenuBarComponent& bar, int topLevelMenuIndex, const juce::StringArray& path)
    {
        runMessageLoopFor (25);
        auto* menuBar = &bar;
        auto* model = bar.getModel();

        if (model == nullptr)
            return false;

        auto& desktop = juce::Desktop::getInstance();
        const auto before = desktop.getNumComponents();
        const auto names = model->getMenuBarNames();
        int x = 0;

        for (int i = 0; i < topLevelMenuIndex; ++i)
            x += menuBar->getLookAndFeel().getMenuBarItemWidth (*menuBar, i, names[i]);

        const juce::Point<int> title (x + menuBar->getLookAndFeel().getMenuBarItemWidth (*menuBar, topLevelMenuIndex, names[topLevelMenuIndex]) / 2,
                                      menuBar->getHeight() / 2);

        for (int attempt = 0; attempt < 3 && desktop.getNumComponents() <= before; ++attempt)
        {
            PeerInput::click (*menuBar, title);
            runMessageLoopUntil ([&] { return desktop.getNumComponents() > before; }, 3000);
        }

        auto menu = model->getMenuForIndex (topLevelMenuIndex, names[topLevelMenuIndex]);
        int level = 0, searchFrom = 0;

        for (const auto& text : path)
        {
            if (text.startsWithChar ('#'))
            {
                searchFrom = findItem (menu, text.substring (1), 0, true) + 1;
                continue;
            }

            if (desktop.getNumComponents() <= before + level)
                return false;

            auto* popup = desktop.getComponent (desktop.getNumComponents() - 1);
            const auto index = findItem (menu, text, searchFrom, false);
            searchFrom = 0;

            if (index < 0 || index >= popup->getNumChildComponents())
                return false;

            auto* row = popup->getChildComponent (index);

            // A menu longer than the screen scrolls while the pointer rests over its top or
            // bottom band: a row out of view, or under a band, is first turned into view with
            // the wheel, the pointer resting over the middle of the menu.
            if (! isPopupRowInView (*popup, *row))
            {
                movePointer (popup->localPointToGlobal (popup->getLocalBounds().getCentre()));
                scrollPopupRowIntoView (*popup, *row);
            }

            const auto centre = popup->getLocalPoint (row, row->getLocalBounds().getCentre());
            const auto count = desktop.getNumComponents();

            // A popup follows the X server's pointer to open submenus, and takes no release in
            // the first moments after it opens.
            movePointer (popup->localPointToGlobal (centre));
            PeerInput::move (*popup, centre);
            runMessageLoopFor (300);

            if (auto* subMenu = findSubMenu (menu, index))
            {
                runMessageLoopUntil ([&] { return desktop.getNumComponents() > count; }, 3000);
                const juce::PopupMenu next (*subMenu);
                menu = next;
                ++level;
                continue;
            }

            PeerInput::click (*popup, centre);
        }

        runMessageLoopUntil ([&] { return desktop.getNumComponents() <= before; }, 3000);
        runMessageLoopFor (50);
        return true;
    }

    /** The items of a menu in order, joined by " | ": "-" for a separator, "#" and the text for
        a header, and the text with "[x]" for a tick, "(off)" for a disabled item and ">" for a
        submenu. */
    static juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                items.add ("-");
            else if (item.isSectionHeader)
                items.add ("#" + item.text);
            else
                items.add (item.text + (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)")
                           + (item.subMenu != nullptr ? " >" : ""));
        }

        return items.joinIntoString (" | ");
    }

    std::shared_ptr<ZarvoLoopbackMidiPortProvider> ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    std::unique_ptr<ZarvoProcessor> processor;
    std::unique_ptr<ZarvoEditor> editor;

private:
    /** Moves the X server's pointer to a point of the screen. */
    static void movePointer (juce::Point<int> screenPosition)
    {
        juce::ChildProcess tool;

        if (tool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (screenPosition.x), juce::String (screenPosition.y) }))
            tool.waitForProcessToFinish (5000);
    }

    juce::MenuBarComponent* findMenuBar() const
    {
        for (auto* child : editor->getChildren())
            if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (child))
                return bar;

        return nullptr;
    }

    static int findItem (const juce::PopupMenu& menu, const juce::String& text, int from, bool headerPrefix)
    {
        int index = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
        {
            const auto& item = it.getItem();

            if (index >= from && (headerPrefix ? item.isSectionHeader && item.text.startsWith (text) : item.text == text))
                return index;
        }

        return -1;
    }

    static const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, int itemIndex)
    {
        int index = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
            if (index == itemIndex)
                return it.getItem().subMenu.get();

        return nullptr;
    }

    std::unique_ptr<DesktopWindow> window;
};
} // namespace ZarvoTest
