#pragma once

#include <juce_events/juce_events.h>
#include <functional>

namespace ZarvoTest
{
/** Runs the message loop until the condition holds or the timeout passes; returns the condition. */
inline bool runMessageLoopUntil (std::function<bool()> condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Runs the message loop for the given time, delivering whatever is pending. */
inline void runMessageLoopFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace ZarvoTest
