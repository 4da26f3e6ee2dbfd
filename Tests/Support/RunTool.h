#pragma once

#include <juce_core/juce_core.h>

namespace ZarvoTest
{
/** Runs a program of the system (xdotool and the X tools) to its end: true when it started and
    ended with exit code 0 within the timeout. What it wrote goes to the output when one is given. */
inline bool runTool (const juce::StringArray& commandLine, juce::String* output = nullptr, int timeoutMs = 10000)
{
    juce::ChildProcess tool;

    if (! tool.start (commandLine, juce::ChildProcess::wantStdOut))
        return false;

    const auto text = tool.readAllProcessOutput();

    if (output != nullptr)
        *output = text;

    return tool.waitForProcessToFinish (timeoutMs) && tool.getExitCode() == 0;
}
} // namespace ZarvoTest
