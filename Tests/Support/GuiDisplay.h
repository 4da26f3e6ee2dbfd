#pragma once

namespace ZarvoTest
{
/** Makes sure framework windows can open in this process: on the display the process was started
    with, or else on a private Xvfb started for it (DISPLAY then names it). The window-manager atoms
    the framework looks up are interned, so top-level windows open without a window manager. Call
    it before the first window opens; false when no display could be reached. */
bool ensureGuiDisplay();
} // namespace ZarvoTest
