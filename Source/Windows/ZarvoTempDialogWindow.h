#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame of one-off modal dialogs: it shows a component that it does not own until it is
    closed by its close button or the escape key. Always on top inside a plug-in host. */
class ZarvoTempDialogWindow final : public juce::DialogWindow
{
public:
    /** Shows the component, sized to fit it, centred around the other one (the screen when null). */
    ZarvoTempDialogWindow (const juce::String& title, juce::Component& content, juce::Component* centreAround,
                           juce::Colour backgroundColour, bool escapeKeyCloses, bool isResizable,
                           bool useCornerResizer);

    /** Hides the window, which ends its modal loop. */
    void closeButtonPressed() override;

    /** Shows the component in a light grey dialog that escape closes, until it is closed; the
        modal result. The component survives the dialog. */
    static int runModal (const juce::String& title, juce::Component& content, bool isResizable,
                         juce::Component* centreAround);

private:
    juce::TooltipWindow tooltipWindow { nullptr, 700 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTempDialogWindow)
};
