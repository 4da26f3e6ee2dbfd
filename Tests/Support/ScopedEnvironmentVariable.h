#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <optional>

namespace ZarvoTest
{
/** Sets (or, given no value, removes) an environment variable and restores it when it goes. */
class ScopedEnvironmentVariable final
{
public:
    ScopedEnvironmentVariable (const char* variableName, std::optional<juce::String> value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = juce::String::fromUTF8 (old);

        apply (value);
    }

    ~ScopedEnvironmentVariable()
    {
        apply (previous);
    }

private:
    void apply (const std::optional<juce::String>& value)
    {
       #if JUCE_WINDOWS
        // An empty value removes the variable from the environment.
        ::_wputenv_s (juce::String (name).toWideCharPointer(), value.has_value() ? value->toWideCharPointer() : L"");
       #else
        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
       #endif
    }

    const char* name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
} // namespace ZarvoTest
