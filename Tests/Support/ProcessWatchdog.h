#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace ZarvoTest
{
/** Ends the test process with the message unless it is stopped within 30 seconds: for a call
    that, when it goes wrong, waits for ever and cannot be stopped (a host thread waiting for a
    message thread that waits for it). Stopping it, or its end, waits for its thread. */
class ProcessWatchdog final
{
public:
    explicit ProcessWatchdog (const char* neverReturned)
        : thread ([this, neverReturned]
                  {
                      for (int i = 0; i < 300 && ! stopped; ++i)
                          juce::Thread::sleep (100);

                      if (! stopped)
                      {
                          std::fprintf (stderr, "%s\n", neverReturned);
                          std::fflush (nullptr);
                          std::_Exit (1);
                      }
                  })
    {
    }

    ~ProcessWatchdog()
    {
        stop();
    }

    /** Stops the watchdog: the call it watched has returned. */
    void stop()
    {
        stopped = true;

        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool> stopped { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (ProcessWatchdog)
};
} // namespace ZarvoTest
