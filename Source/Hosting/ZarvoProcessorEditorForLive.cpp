/*
 * Ties a wrapper window to a strip in the host's window by polling: each timer tick copies the
 * strip's visibility and screen position to the wrapper.
 */
#include "Hosting/ZarvoProcessorEditorForLive.h"
#include "Hosting/ZarvoProcessor.h"

ZarvoProcessorEditorForLive::ZarvoProcessorEditorForLive (ZarvoProcessor& processor, ZarvoManager& manager)
    : juce::AudioProcessorEditor (processor),
      wrapper (*this, processor, manager)
{
    wrapper.setVisible (true);
    setSize (wrapper.getWidth(), 16);
    startTimer (50);
}

ZarvoProcessorEditorForLive::~ZarvoProcessorEditorForLive()
{
    stopTimer();
}

void ZarvoProcessorEditorForLive::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff808080), 0.0f, juce::Colour (0xff555555), (float) getHeight()));
    g.fillAll();
}

void ZarvoProcessorEditorForLive::timerCallback()
{
    // A strip without a peer is in no window; the wrapper then keeps the visibility it had.
    if (auto* peer = getPeer())
        wrapper.setVisible (peer->getComponent().isShowing() && ! peer->isMinimised());

    const auto position = getScreenPosition();

    if (position != lastPosition)
    {
        // A strip at (100, 200) puts the wrapper at (100, 224), which is the strip's 16 pixels and
        // 8 more.
        wrapper.setTopLeftPosition (position.x, position.y + 24);
        lastPosition = position;
    }
}
