#pragma once

#include "Hosting/ZarvoEditorWrapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The editor a host gets when the processor uses the editor wrapper (Ableton Live on Windows):
    a thin strip in the host's window, whose ZarvoEditorWrapper holds the real editor in a window
    of its own. Every 50 ms the wrapper is shown while the strip's window is, and moved to stay
    24 pixels below the strip. Deleting the strip deletes the wrapper and the editor. Message
    thread only.
*/
class ZarvoProcessorEditorForLive final : public juce::AudioProcessorEditor,
                                          private juce::Timer
{
public:
    /** Shows the wrapper with a new editor of the processor and takes the wrapper's width. */
    ZarvoProcessorEditorForLive (ZarvoProcessor& processor, ZarvoManager& manager);

    ~ZarvoProcessorEditorForLive() override;

    /** The window that holds the real editor. */
    ZarvoEditorWrapper& getWrapper() noexcept  { return wrapper; }

    /** A grey gradient from top to bottom. */
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    ZarvoEditorWrapper wrapper;
    juce::Point<int> lastPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoProcessorEditorForLive)
};
