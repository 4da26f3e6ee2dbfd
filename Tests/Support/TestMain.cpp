#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs with a message manager on the main thread, as the program does.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
