#pragma once

#include "Components/Base/ZarvoComponentUserInterface.h"
#include "Windows/ZarvoPanelWindowManager.h"

/** The program's user interface: panel components through the component type registry, each
    panel's tool windows through a panel window manager with the contents the program has, the
    application's tool windows through the application window manager, and modal dialogs in the
    tool windows' dialog frame. The processor installs it on its manager.
*/
class ZarvoProgramUserInterface final : public ZarvoComponentUserInterface
{
public:
    /** The tool windows of every panel are made of these contents. */
    explicit ZarvoProgramUserInterface (ZarvoPanelWindowManager::ContentMakers panelContents);

    /** A panel window manager for the panel. */
    std::unique_ptr<ZarvoPanelWindows> createPanelWindows (ZarvoPanel& panel) override;

    /** The panel's MIDI settings dialog. */
    void showMidiSettingsDialog (ZarvoPanel& panel) override;

    /** The application window manager for the manager. */
    std::unique_ptr<ZarvoManagerWindows> createManagerWindows (ZarvoManager& manager) override;

    /** The contents of a panel's tool windows that the program has. */
    static ZarvoPanelWindowManager::ContentMakers getPanelContents();

private:
    ZarvoPanelWindowManager::ContentMakers panelContents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoProgramUserInterface)
};
