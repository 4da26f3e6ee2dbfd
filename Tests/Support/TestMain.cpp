#include "Support/GuiDisplay.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs with a message manager on the main thread, as the program does, and with HOME
// in a temporary folder, so settings files and panel resource folders never reach the real ones.
// The display is made ready for windows before the framework first connects to it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const ZarvoTest::ScopedTemporaryFolder home;
    const ZarvoTest::ScopedEnvironmentVariable homeVariable { "HOME", home.getFolder().getFullPathName() };
    const ZarvoTest::ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };
    ZarvoTest::ensureGuiDisplay();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
