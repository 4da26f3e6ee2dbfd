/*
 * Decides once per process whether windows can open. On Linux it takes the display named by
 * DISPLAY, or else starts a private server and points DISPLAY at it, and then creates the
 * window-manager atoms there over a connection of its own. On other platforms the answer is true
 * at once. The Linux result is cached, so later calls neither retry a failure nor notice a changed
 * DISPLAY.
 */
#include "Support/GuiDisplay.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include "Support/XvfbDisplay.h"

 #include <dlfcn.h>
 #include <X11/Xlib.h>
#endif

namespace ZarvoTest
{
#if JUCE_LINUX
namespace
{
// Atoms the framework uses only when they exist; a window manager would have made them.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",
    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ACTION_CLOSE"
};

bool internAtoms()
{
    // Loaded by name at run time, so a missing library gives false here.
    auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return false;

    auto openDisplay = reinterpret_cast<decltype (&::XOpenDisplay)> (::dlsym (library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype (&::XInternAtom)> (::dlsym (library, "XInternAtom"));
    auto sync = reinterpret_cast<decltype (&::XSync)> (::dlsym (library, "XSync"));

    if (openDisplay == nullptr || internAtom == nullptr || sync == nullptr)
        return false;

    // The connection stays open for the life of the process, so the server keeps the atoms.
    static Display* const display = openDisplay (nullptr);

    if (display == nullptr)
        return false;

    // False for only_if_exists makes the server create a missing atom; an existing one is just
    // looked up.
    for (const auto* name : windowManagerAtoms)
        internAtom (display, name, False);

    // Waits until the server has handled the requests, so the atoms exist before the caller opens
    // a window.
    sync (display, False);
    return true;
}
} // namespace

bool ensureGuiDisplay()
{
    static const bool available = []
    {
        // An unset and an empty DISPLAY both count as having no display.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            // Static, so the server object outlives this lambda and serves the windows opened
            // later.
            static XvfbDisplay privateDisplay;

            if (! privateDisplay.isRunning())
                return false;

            ::setenv ("DISPLAY", privateDisplay.getName().toRawUTF8(), 1);
        }

        return internAtoms();
    }();

    return available;
}
#else
bool ensureGuiDisplay()
{
    return true;
}
#endif
} // namespace ZarvoTest
