/*
 * Acts as an ordinary client of the private X server, through libX11 functions looked up at run
 * time. The constructor keeps a connection only if it opened, and createWindow, getKeyCode and
 * takeKeyEvents need it, so isRunning has to be true before they are called. createWindow hands
 * out indices into the connection's window list, and takeKeyEvents uses them to pick one window's
 * keys from the shared event list.
 */
#include "Support/XvfbDisplay.h"

#include <algorithm>
#include <dlfcn.h>
#include <X11/Xlib.h>

namespace ZarvoTest
{
struct XvfbDisplay::Connection
{
    // The decltypes take the signatures from the X11 header without linking to the library.
    decltype (&::XOpenDisplay) openDisplay = nullptr;
    decltype (&::XCloseDisplay) closeDisplay = nullptr;
    decltype (&::XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype (&::XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype (&::XStoreName) storeName = nullptr;
    decltype (&::XSelectInput) selectInput = nullptr;
    decltype (&::XMapRaised) mapRaised = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XPending) pending = nullptr;
    decltype (&::XNextEvent) nextEvent = nullptr;
    decltype (&::XKeysymToKeycode) keysymToKeycode = nullptr;

    Display* display = nullptr;
    juce::Array<Window> windows;
    juce::Array<std::pair<Window, KeyEvent>> events;

    explicit Connection (const juce::String& name)
    {
        auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;

        auto find = [library] (const char* symbol, auto& function)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (::dlsym (library, symbol));
            return function != nullptr;
        };

        // The chain stops at the first symbol not found, so a display that isn't null also means
        // that every function pointer is set.
        if (find ("XOpenDisplay", openDisplay) && find ("XCloseDisplay", closeDisplay)
            && find ("XDefaultRootWindow", defaultRootWindow) && find ("XCreateSimpleWindow", createSimpleWindow)
            && find ("XStoreName", storeName) && find ("XSelectInput", selectInput) && find ("XMapRaised", mapRaised)
            && find ("XSync", sync) && find ("XPending", pending) && find ("XNextEvent", nextEvent)
            && find ("XKeysymToKeycode", keysymToKeycode))
            display = openDisplay (name.toRawUTF8());
    }

    ~Connection()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    // Asks for pending events first because XNextEvent blocks on an empty queue. Key events of all
    // windows are kept, so waiting for one window loses nothing of another's.
    void collect()
    {
        while (pending (display) > 0)
        {
            XEvent event;
            nextEvent (display, &event);
            if (event.type == KeyPress || event.type == KeyRelease)
                events.add ({ event.xkey.window, { event.type == KeyPress, (int) event.xkey.keycode } });
        }
    }
};

XvfbDisplay::XvfbDisplay()
{
    if (! server.isRunning())
        return;

    if (auto candidate = std::make_unique<Connection> (server.getName()); candidate->display != nullptr)
        connection = std::move (candidate);
}

// Defaulted here, where Connection is a complete type. The connection is declared after the
// server, so it closes before the server is stopped.
XvfbDisplay::~XvfbDisplay() = default;

bool XvfbDisplay::isRunning() const
{
    return connection != nullptr;
}

juce::String XvfbDisplay::getName() const
{
    return server.getName();
}

int XvfbDisplay::createWindow (const juce::String& title)
{
    auto& c = *connection;
    const auto window = c.createSimpleWindow (c.display, c.defaultRootWindow (c.display), 10, 10, 200, 100, 0, 0, 0);
    c.storeName (c.display, window, title.toRawUTF8());
    // Keys are selected before the window is mapped, so none are missed once it shows. The sync
    // makes the server handle these requests before the index is returned.
    c.selectInput (c.display, window, KeyPressMask | KeyReleaseMask);
    c.mapRaised (c.display, window);
    c.sync (c.display, False);
    c.windows.add (window);
    return c.windows.size() - 1;
}

int XvfbDisplay::getKeyCode (juce::uint32 keySym) const
{
    // Gives 0 when no key of the server's keyboard has the symbol.
    return connection->keysymToKeycode (connection->display, (KeySym) keySym);
}

juce::Array<XvfbDisplay::KeyEvent> XvfbDisplay::takeKeyEvents (int windowIndex, int count, int timeoutMs)
{
    auto& c = *connection;
    const auto window = c.windows[windowIndex];
    auto countReceived = [&c, window]
    {
        // The round trip brings in events the server has already sent, so the count is up to date.
        c.sync (c.display, False);
        c.collect();
        return (int) std::count_if (c.events.begin(), c.events.end(), [window] (const auto& e) { return e.first == window; });
    };

    // The events are counted at least once, even with a timeout of 0. After a timeout the result
    // is shorter than count, and it is longer when more keys had arrived.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (countReceived() < count && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);

    juce::Array<KeyEvent> received;
    for (const auto& [from, event] : c.events)
        if (from == window)
            received.add (event);

    c.events.removeIf ([window] (const auto& e) { return e.first == window; });
    return received;
}
} // namespace ZarvoTest
