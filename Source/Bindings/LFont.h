#pragma once

#include <juce_core/juce_core.h>

/** The memberless Lua class "LFont". The framework's font cannot be derived from, so "LFont"
    stands beside "Font" instead of being its declared base; "Font" has the framework's members.
*/
class LFont final
{
public:
    LFont() = delete;

private:
    JUCE_LEAK_DETECTOR (LFont)
};
