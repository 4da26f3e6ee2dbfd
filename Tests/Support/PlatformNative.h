#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include "Native/ZarvoWindows.h"
#else
 #include "Native/ZarvoLinux.h"
#endif

namespace ZarvoTest
{
/** The native layer of the platform the tests run on. */
#if JUCE_WINDOWS
using PlatformNative = ZarvoWindows;
#else
using PlatformNative = ZarvoLinux;
#endif
} // namespace ZarvoTest
