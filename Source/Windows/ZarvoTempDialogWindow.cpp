/*
 * Wraps a caller's component in a dialog and blocks in a modal loop until the dialog is hidden, by
 * the close button or by escape.
 */
#include "Windows/ZarvoTempDialogWindow.h"

ZarvoTempDialogWindow::ZarvoTempDialogWindow (const juce::String& title, juce::Component& content,
                                              juce::Component* centreAround, juce::Colour backgroundColour,
                                              bool escapeKeyCloses, bool isResizable, bool useCornerResizer)
    : juce::DialogWindow (title, backgroundColour, escapeKeyCloses, true)
{
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        setAlwaysOnTop (true);

    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    // The width and height are right only now, as setting the content has fitted the window to it.
    centreAroundComponent (centreAround, getWidth(), getHeight());
    setResizable (isResizable, useCornerResizer);
}

void ZarvoTempDialogWindow::closeButtonPressed()
{
    setVisible (false);
}

int ZarvoTempDialogWindow::runModal (const juce::String& title, juce::Component& content, bool isResizable,
                                     juce::Component* centreAround)
{
    ZarvoTempDialogWindow dialog (title, content, centreAround, juce::Colour (0xffd3d3d3), true, isResizable, false);
    dialog.setVisible (true);
    const auto result = dialog.runModalLoop();
    // Detaches the caller's component while the dialog on the stack still exists.
    dialog.clearContentComponent();
    return result;
}
