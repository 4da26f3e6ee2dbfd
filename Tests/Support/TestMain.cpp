#include "Support/GuiDisplay.h"
#include "Support/ScopedTemporaryFolder.h"
#include "Support/ScopedUserDataFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every test runs with a message manager on the main thread, as the program does, and with the
// user's application data folder in a temporary folder, so settings files and panel resource
// folders never reach the real ones.
// The display is made ready for windows before the framework first connects to it, and an
// animation still running at the end (a refused drag's image flying back) is ended while the
// display is open: the framework closes the display before the desktop that holds the animation.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const ZarvoTest::ScopedTemporaryFolder home;
    const ZarvoTest::ScopedUserDataFolder userData { home.getFolder() };
    ZarvoTest::ensureGuiDisplay();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    return result;
}
