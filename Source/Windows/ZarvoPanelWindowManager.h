#pragma once

#include "Model/ZarvoPanelWindows.h"
#include "Windows/ZarvoWindowManager.h"

#include <functional>
#include <map>
#include <memory>

class ZarvoChildWindowContent;
class ZarvoPanel;

/** A panel's tool windows (Lua console, Lua method editor, modulator list, layer list, MIDI
    settings): it opens, shows, toggles and closes them by window id, titles them with the
    panel's name, and keeps the bounds and the content state of every window it has shown in the
    panel's `uiWindowManager` tree, so that they are saved and restored with the panel. The panel
    owns it. Message thread only.
*/
class ZarvoPanelWindowManager final : public ZarvoWindowManager,
                                      public ZarvoPanelWindows,
                                      private juce::ValueTree::Listener
{
public:
    /** The window ids of a panel. */
    enum WindowId
    {
        luaConsole = 0,
        luaMethodEditor = 1,
        modulatorList = 2,
        layerEditor = 3,
        midiLibrary = 4,
        midiSettings = 5
    };

    /** Makes the content of one window id for a panel. */
    using ContentMaker = std::function<std::unique_ptr<ZarvoChildWindowContent> (ZarvoPanel&)>;

    /** The contents the program can make, by window id. */
    using ContentMakers = std::map<int, ContentMaker>;

    /** Works on the panel's `uiWindowManager` tree with the contents given. */
    ZarvoPanelWindowManager (ZarvoPanel& panel, ContentMakers contentMakers);

    /** Deletes every window with its content; the entries stay in the panel's tree. */
    ~ZarvoPanelWindowManager() override;

    /** Returns the panel. */
    ZarvoPanel& getOwner() const noexcept  { return owner; }

    /** The name of a window id ("LuaConsole" for an id it does not know). */
    static juce::String getWindowName (int windowId);

    /** The id of a window name, 0 for a name it does not know. */
    static int getWindowId (const juce::String& windowName);

    bool isCreated (int windowId) const override;
    bool hasContent (int windowId) const override;
    bool canCloseWindow (int windowId) override;
    void show (int windowId) override;
    void openMethod (const juce::String& methodName) override;
    void toggle (int windowId, bool alwaysShow) override;

    /** Stores the window's state, then deletes the window with its content. */
    void windowClosedButtonPressed (ZarvoChildWindow& window) override;

private:
    std::unique_ptr<ZarvoChildWindowContent> createContent (int windowId) override;
    juce::String getTitle (ZarvoChildWindowContent& content) const override;
    juce::String getEntryName (int windowId) const override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ZarvoPanel& owner;
    ContentMakers makers;
    juce::ValueTree panelTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelWindowManager)
};
