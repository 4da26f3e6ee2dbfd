#include "Windows/ZarvoProgramUserInterface.h"

#include "Windows/ZarvoTempDialogWindow.h"

ZarvoProgramUserInterface::ZarvoProgramUserInterface (ZarvoPanelWindowManager::ContentMakers contents)
    : panelContents (std::move (contents))
{
    Dialogs dialogs;
    dialogs.runModalDialog = &ZarvoTempDialogWindow::runModal;
    setDialogs (std::move (dialogs));
}

std::unique_ptr<ZarvoPanelWindows> ZarvoProgramUserInterface::createPanelWindows (ZarvoPanel& panel)
{
    return std::make_unique<ZarvoPanelWindowManager> (panel, panelContents);
}

ZarvoPanelWindowManager::ContentMakers ZarvoProgramUserInterface::getPanelContents()
{
    // The Lua console, the Lua method editor, the modulator list, the layer list and the MIDI
    // settings join this table as their windows are built.
    return {};
}
