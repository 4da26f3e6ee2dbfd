#include "Support/GuiDisplay.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ScopedUserDataFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs with a message manager on the main thread, as the program does, and with the
// user's application data folder in a temporary folder, so settings files and panel resource
// folders never reach the real ones.
// The display is made ready for windows before the framework first connects to it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const ZarvoTest::ScopedTemporaryFolder home;
    const ZarvoTest::ScopedUserDataFolder userData { home.getFolder() };
    ZarvoTest::ensureGuiDisplay();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
