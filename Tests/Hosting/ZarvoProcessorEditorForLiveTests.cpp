/*
 * Opens and closes the strip editor three times and checks that its wrapper window appears,
 * follows it and goes away with it. The strip is put in a window that stands for the host's, and
 * the wrappers are counted among the desktop's windows by their title.
 */
#include "Foundation/ZarvoLog.h"
#include "Hosting/ZarvoEditor.h"
#include "Hosting/ZarvoProcessor.h"
#include "Hosting/ZarvoProcessorEditorForLive.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"

#include <gtest/gtest.h>

namespace
{
// Counts top-level windows only, by exact title.
int numDesktopWindowsTitled (const juce::String& title)
{
    int count = 0;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (window->getName() == title)
                ++count;

    return count;
}
} // namespace

TEST (ZarvoProcessorEditorForLive, TheStripKeepsTheWrappedEditorBelowItAndTakesItAlongWhenItCloses)
{
    ZarvoProcessor processor;
    processor.getLog().setAlertFunction ([] (const juce::String&, const juce::String&) {});
    // Counting from here keeps windows that were already open out of the result.
    const auto windowsBefore = numDesktopWindowsTitled ("Zarvo");

    // The host opens and closes the strip again and again; each time one wrapper holds one editor.
    for (int round = 0; round < 3; ++round)
    {
        auto strip = std::make_unique<ZarvoProcessorEditorForLive> (processor, *processor.getManager());
        auto& wrapper = strip->getWrapper();

        {
            // The inner scope ends this window before the strip it refers to is deleted.
            ZarvoTest::DesktopWindow hostWindow (*strip);

            EXPECT_EQ (numDesktopWindowsTitled ("Zarvo"), windowsBefore + 1);
            EXPECT_TRUE (wrapper.isOnDesktop());
            EXPECT_TRUE (wrapper.isAlwaysOnTop());
            EXPECT_EQ (wrapper.getTitleBarHeight(), 1);
            EXPECT_NE (dynamic_cast<ZarvoEditor*> (wrapper.getContentComponent()), nullptr);
            EXPECT_EQ (strip->getWidth(), wrapper.getWidth());
            EXPECT_EQ (strip->getHeight(), 16);

            // Moving the host's window moves the wrapper to 24 pixels below the strip.
            strip->setTopLeftPosition (40 + 10 * round, 30);
            // Measured from the strip's top: its 16 pixels of height and a gap of 8. The position
            // differs in each round.
            const auto expected = strip->getScreenPosition() + juce::Point<int> (0, 24);
            // The wrapper may follow later than the move itself, so the message loop runs until it
            // arrives or the time is up.
            EXPECT_TRUE (ZarvoTest::runMessageLoopUntil ([&] { return wrapper.getScreenPosition() == expected; }, 3000))
                << wrapper.getScreenPosition().toString() << " instead of " << expected.toString();
            EXPECT_TRUE (wrapper.isVisible());

            // A wider wrapper widens the strip.
            wrapper.setSize (wrapper.getWidth() + 20, wrapper.getHeight());
            EXPECT_EQ (strip->getWidth(), wrapper.getWidth());
        }

        strip.reset();
        // Lets messages still waiting after the deletion run before the windows are counted.
        ZarvoTest::runMessageLoopFor (20);
        EXPECT_EQ (numDesktopWindowsTitled ("Zarvo"), windowsBefore);
    }
}
