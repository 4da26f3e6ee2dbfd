/*
 * Puts the device page and the routing page of one panel into a tabbed component that fills the
 * whole content. The same class serves as tool window content and as the body of a modal dialog.
 */
#include "Windows/ZarvoMIDISettingsDialog.h"

#include "Editor/ZarvoPanelEditor.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "Windows/ZarvoMIDISettingsDevices.h"
#include "Windows/ZarvoMIDISettingsRouting.h"

ZarvoMIDISettingsDialog::ZarvoMIDISettingsDialog (ZarvoPanel& owner)
    : panel (owner)
{
    addAndMakeVisible (tabs);
    tabs.setTabBarDepth (30);
    // The final `true` makes the tab component own the page and delete it.
    tabs.addTab ("Devices", juce::Colour (0xa2d2d2d2), new ZarvoMIDISettingsDevices (panel), true);
    tabs.addTab ("Routing", juce::Colour (0xa1d2d2d2), new ZarvoMIDISettingsRouting (panel), true);
    tabs.setCurrentTabIndex (0, true);
    setSize (500, 500);
}

void ZarvoMIDISettingsDialog::resized()
{
    tabs.setBounds (getLocalBounds());
}

void ZarvoMIDISettingsDialog::showDialog (ZarvoPanel& panel)
{
    // Lives on the stack, so `runModalDialog` must not return before the dialog is closed.
    ZarvoMIDISettingsDialog dialog (panel);
    panel.getOwner().getUserInterface().getDialogs().runModalDialog ("MIDI Settings", dialog, true,
                                                                     ZarvoPanelEditor::findEditorOf (panel));
}
