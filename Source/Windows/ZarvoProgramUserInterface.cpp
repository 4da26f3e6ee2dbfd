/*
 * Connects the base user interface to the concrete window classes, so that callers receive them as
 * abstract panel or manager windows. The constructor keeps one map of content makers and installs
 * the modal dialog runner; each later request for panel windows builds a new manager from that
 * map.
 */
#include "Windows/ZarvoProgramUserInterface.h"

#include "Editor/Lists/ZarvoPanelLayerList.h"
#include "Editor/Lists/ZarvoPanelModulatorList.h"
#include "Editor/ZarvoLuaConsole.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"
#include "Model/ZarvoPanel.h"
#include "Windows/ZarvoApplicationWindowManager.h"
#include "Windows/ZarvoMIDISettingsDialog.h"
#include "Windows/ZarvoTempDialogWindow.h"

ZarvoProgramUserInterface::ZarvoProgramUserInterface (ZarvoPanelWindowManager::ContentMakers contents)
    : panelContents (std::move (contents))
{
    Dialogs windows;
    // Only this callback is set; the others keep whatever Dialogs gives them by default.
    windows.runModalDialog = &ZarvoTempDialogWindow::runModal;
    setDialogs (std::move (windows));
}

std::unique_ptr<ZarvoPanelWindows> ZarvoProgramUserInterface::createPanelWindows (ZarvoPanel& panel)
{
    // The manager takes the map by value, so each panel works on its own copy.
    return std::make_unique<ZarvoPanelWindowManager> (panel, panelContents);
}

void ZarvoProgramUserInterface::showMidiSettingsDialog (ZarvoPanel& panel)
{
    ZarvoMIDISettingsDialog::showDialog (panel);
}

std::unique_ptr<ZarvoManagerWindows> ZarvoProgramUserInterface::createManagerWindows (ZarvoManager& manager)
{
    return std::make_unique<ZarvoApplicationWindowManager> (manager);
}

ZarvoPanelWindowManager::ContentMakers ZarvoProgramUserInterface::getPanelContents()
{
    // A panel without a Lua manager has no Lua windows.
    ZarvoPanelWindowManager::ContentMakers contents;
    // midiLibrary gets no maker, so hasContent is false for it and show does nothing.
    contents[ZarvoPanelWindowManager::modulatorList] = [] (ZarvoPanel& panel) { return std::make_unique<ZarvoPanelModulatorList> (panel); };
    contents[ZarvoPanelWindowManager::midiSettings] = [] (ZarvoPanel& panel) { return std::make_unique<ZarvoMIDISettingsDialog> (panel); };
    contents[ZarvoPanelWindowManager::layerEditor] = [] (ZarvoPanel& panel) { return std::make_unique<ZarvoPanelLayerList> (panel); };

    contents[ZarvoPanelWindowManager::luaConsole] = [] (ZarvoPanel& panel) -> std::unique_ptr<ZarvoChildWindowContent>
    {
        // On null, createWindow makes no window, although hasContent still answers true because
        // the id has a maker.
        return panel.getLuaManager() != nullptr ? std::make_unique<ZarvoLuaConsole> (panel) : nullptr;
    };

    contents[ZarvoPanelWindowManager::luaMethodEditor] = [] (ZarvoPanel& panel) -> std::unique_ptr<ZarvoChildWindowContent>
    {
        return panel.getLuaManager() != nullptr ? std::make_unique<ZarvoLuaMethodEditor> (panel) : nullptr;
    };

    return contents;
}
