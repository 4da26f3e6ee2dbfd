#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ZarvoProcessor;

/** The standalone program's window, playing the host's part for the processor: it makes the
    processor through the plug-in entry, restores the processor's state and its own bounds from
    the settings file ("ZARVO_FILTER_STATE", "ZARVO_WINDOW_STATE"), shows the editor, hands keys
    typed anywhere in the window to the command keys, keeps the title current and saves both
    states on the manager's "save" message, on moving and resizing (the bounds) and when it goes.
    The first start after a crash asks whether to open the saved panels, as they may be what
    crashed the program. Message thread only.
*/
class ZarvoStandaloneWindow final : public juce::DocumentWindow,
                                    private juce::ActionListener,
                                    private juce::ChangeListener
{
public:
    /** Builds the processor, restores the states and shows the window. */
    ZarvoStandaloneWindow (const juce::String& title, juce::Colour backgroundColour);

    /** Saves the states, then deletes the editor and the processor. */
    ~ZarvoStandaloneWindow() override;

    /** Stores the window state and the processor state in the settings file. */
    void saveStateNow();

    /** Deletes the editor, then the processor. */
    void deleteProcessor();

    /** Opens a panel file in the processor's manager; a failure is logged and shown, and the
        program keeps its other panels. */
    void openFile (const juce::File& file);

    /** Returns the processor, or null when it is not a Zarvo processor. */
    ZarvoProcessor* getZarvoProcessor() const noexcept              { return zarvoProcessor; }

    /** Quits when every panel agrees to close. */
    void closeButtonPressed() override;

    /** Lays out and stores the bounds (not while the window is being built). */
    void resized() override;

    /** Stores the bounds (not while the window is being built). */
    void moved() override;

private:
    void actionListenerCallback (const juce::String& message) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void restoreState();
    bool shouldRestoreAfterCrash();
    bool restoreBounds (const juce::String& windowState);
    void keepRestoredPosition (juce::Point<int> position, int attemptsLeft);
    void storeWindowState();

    std::unique_ptr<juce::AudioProcessor> processor;
    ZarvoProcessor* zarvoProcessor = nullptr;
    juce::PropertiesFile* settings = nullptr;
    bool building = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoStandaloneWindow)
};
