/*
 * Types one key, with modifiers, into a window of another application over X11. The function table
 * is filled on first use and kept, while each sendKey call opens its own display connection and
 * closes it on return. In between, it picks a target from the top-level windows, gives it the
 * focus and sends fake key events through XTEST. The table's error text must be checked before any
 * pointer in it is called.
 */
#include "Native/ZarvoX11Keyboard.h"
#include "Native/ZarvoNative.h"

#include <dlfcn.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace
{
// The entry points this class uses, looked up once from the libraries loaded at run time.
struct X11Functions
{
    // decltype takes the signature from the X11 header without using the function itself, so calls
    // are type-checked while the linker needs no X11 library.
    decltype (&::XOpenDisplay) openDisplay = nullptr;
    decltype (&::XCloseDisplay) closeDisplay = nullptr;
    decltype (&::XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype (&::XInternAtom) internAtom = nullptr;
    decltype (&::XGetWindowProperty) getWindowProperty = nullptr;
    decltype (&::XQueryTree) queryTree = nullptr;
    decltype (&::XFetchName) fetchName = nullptr;
    decltype (&::XFree) free = nullptr;
    decltype (&::XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&::XRaiseWindow) raiseWindow = nullptr;
    decltype (&::XSetInputFocus) setInputFocus = nullptr;
    decltype (&::XSetErrorHandler) setErrorHandler = nullptr;
    decltype (&::XSync) sync = nullptr;
    decltype (&::XTestQueryExtension) testQueryExtension = nullptr;
    decltype (&::XTestFakeKeyEvent) testFakeKeyEvent = nullptr;

    // Empty when each pointer below was found; otherwise some of them may be null.
    juce::String error;

    static const X11Functions& get()
    {
        // Built once, on the first call, even with several threads. A failed load is remembered
        // too and isn't tried again. The libraries are never closed, so the pointers stay valid.
        static const X11Functions functions;
        return functions;
    }

private:
    X11Functions()
    {
        auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (x11 == nullptr || xtst == nullptr)
        {
            // When both are missing, libX11 is the one named.
            error = "Linux Native: can't load " + juce::String (x11 == nullptr ? "libX11" : "libXtst");
            return;
        }

        bool complete = true;
        auto find = [&complete] (void* library, const char* name, auto& function)
        {
            // dlsym gives an untyped pointer, cast here to the field's own type. A miss clears
            // complete for good, but the search goes on through the remaining names.
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (::dlsym (library, name));
            complete = complete && function != nullptr;
        };

        find (x11, "XOpenDisplay", openDisplay);
        find (x11, "XCloseDisplay", closeDisplay);
        find (x11, "XDefaultRootWindow", defaultRootWindow);
        find (x11, "XInternAtom", internAtom);
        find (x11, "XGetWindowProperty", getWindowProperty);
        find (x11, "XQueryTree", queryTree);
        find (x11, "XFetchName", fetchName);
        find (x11, "XFree", free);
        find (x11, "XKeysymToKeycode", keysymToKeycode);
        find (x11, "XRaiseWindow", raiseWindow);
        find (x11, "XSetInputFocus", setInputFocus);
        find (x11, "XSetErrorHandler", setErrorHandler);
        find (x11, "XSync", sync);
        find (xtst, "XTestQueryExtension", testQueryExtension);
        find (xtst, "XTestFakeKeyEvent", testFakeKeyEvent);

        if (! complete)
            error = "Linux Native: the X11 libraries lack a needed function";
    }
};

// Xlib's default handler ends the process on a protocol error, which would take the whole
// application down because of a window that had just closed. Xlib ignores the returned value.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// An open display with X errors ignored (a window may vanish while we look at it); the previous
// error handler comes back when it closes.
struct OpenDisplay
{
    explicit OpenDisplay (const X11Functions& f) : x (f)
    {
        display = x.openDisplay (nullptr);
        // The handler is global to the process, not tied to this display, so the old one is kept
        // for restoring. It is swapped only when the display opened.
        if (display != nullptr)
            previousHandler = x.setErrorHandler (ignoreXError);
    }

    ~OpenDisplay()
    {
        if (display != nullptr)
        {
            // X errors arrive later than the requests that caused them. Syncing first delivers the
            // outstanding ones to the ignoring handler; restoring the old handler before that
            // could let them end the process.
            x.sync (display, False);
            x.setErrorHandler (previousHandler);
            x.closeDisplay (display);
        }
    }

    const X11Functions& x;
    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OpenDisplay)
};

// The top-level windows, topmost first: the window manager's stacking list when there is one,
// otherwise the children of the root window.
juce::Array<Window> getTopLevelWindows (const X11Functions& x, Display* display)
{
    juce::Array<Window> windows;
    const auto root = x.defaultRootWindow (display);
    // True asks only for an existing atom, so None means that nothing on this display has used the
    // property.
    const auto stacking = x.internAtom (display, "_NET_CLIENT_LIST_STACKING", True);

    if (stacking != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // The length counts 32-bit units, so up to 65536 windows are read.
        if (x.getWindowProperty (display, root, stacking, 0, 0x10000, False, XA_WINDOW, &type, &format,
                                 &count, &remaining, &data) == Success && data != nullptr)
        {
            // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, which matches
            // Window. The list runs from bottom to top, so it is read backwards: a count of 3 adds
            // items 2, 1 and 0.
            if (type == XA_WINDOW && format == 32)
                for (auto i = count; i > 0; --i)
                    windows.add (reinterpret_cast<Window*> (data)[i - 1]);

            // Freed even when the type or format didn't match, because the buffer is allocated by
            // then.
            x.free (data);
        }
    }

    // Also reached when the property exists but holds no windows. XQueryTree lists children from
    // bottom to top as well, hence the same reversed loop.
    if (windows.isEmpty())
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (x.queryTree (display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr)
        {
            for (auto i = count; i > 0; --i)
                windows.add (children[i - 1]);

            x.free (children);
        }
    }

    return windows;
}

// Prefers the UTF-8 title that modern window managers use and falls back to the older WM_NAME
// through XFetchName. A window with neither, or one that has vanished, gives an empty string.
juce::String getWindowTitle (const X11Functions& x, Display* display, Window window)
{
    const auto netWmName = x.internAtom (display, "_NET_WM_NAME", False);
    const auto utf8 = x.internAtom (display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    juce::String title;

    if (x.getWindowProperty (display, window, netWmName, 0, 0x10000, False, utf8, &type, &format,
                             &count, &remaining, &data) == Success && data != nullptr)
    {
        // With format 8 the count is in bytes, which is what fromUTF8 expects.
        if (type == utf8 && format == 8)
            title = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);

        x.free (data);
    }

    if (title.isEmpty())
    {
        char* name = nullptr;
        if (x.fetchName (display, window, &name) != 0 && name != nullptr)
        {
            title = juce::String::fromUTF8 (name);
            x.free (name);
        }
    }

    return title;
}
} // namespace

juce::Result ZarvoX11Keyboard::sendKey (juce::uint32 keySym, Modifiers modifiers, const juce::String& windowTitle)
{
    const auto& x = X11Functions::get();
    if (x.error.isNotEmpty())
        return juce::Result::fail (x.error);

    // Its destructor closes the display on each of the returns below.
    OpenDisplay open (x);
    auto* display = open.display;
    if (display == nullptr)
        return juce::Result::fail ("Linux Native: can't open the X display");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! x.testQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        return juce::Result::fail ("Linux Native: the X display has no XTEST extension");

    const auto windows = getTopLevelWindows (x, display);
    auto target = windows.isEmpty() ? Window (0) : windows.getFirst();

    if (windowTitle.isNotEmpty())
    {
        // A given title must match: without a hit the target stays 0 and the call fails instead of
        // typing into the topmost window.
        target = 0;
        for (auto window : windows)
        {
            if (getWindowTitle (x, display, window).contains (windowTitle))
            {
                target = window;
                break;
            }
        }
    }

    if (target == 0)
        return ZarvoNative::getWindowNotFoundFailure (windowTitle);

    // Looked up before the target is raised, so an unknown key leaves the focus where it was. The
    // key code doesn't carry the shift level: 'a' and 'A' give the same one, so a capital needs
    // modifiers.shift.
    const auto keyCode = x.keysymToKeycode (display, (KeySym) keySym);
    if (keyCode == 0)
        return juce::Result::fail ("Linux Native: no key types the key symbol 0x" + juce::String::toHexString ((juce::int64) keySym));

    x.raiseWindow (display, target);
    x.setInputFocus (display, target, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus change; the fake keys go to whichever window
    // has the focus.
    x.sync (display, False);

    const std::pair<bool, KeySym> modifierKeys[] = { { modifiers.control, XK_Control_L },
                                                     { modifiers.alt, XK_Alt_L },
                                                     { modifiers.shift, XK_Shift_L } };

    auto sendModifiers = [&] (Bool down)
    {
        // Used for both press and release. The last argument of the fake event is a delay, and
        // CurrentTime is 0, so the events go out without a pause.
        for (const auto& [held, sym] : modifierKeys)
            if (held)
                x.testFakeKeyEvent (display, x.keysymToKeycode (display, sym), down, CurrentTime);
    };

    // Control with C gives Control down, C down, C up, Control up. Leaving out the release would
    // keep Control held for the user's real keyboard.
    sendModifiers (True);
    x.testFakeKeyEvent (display, keyCode, True, CurrentTime);
    x.testFakeKeyEvent (display, keyCode, False, CurrentTime);
    sendModifiers (False);
    // Makes the server process the queued events before success is reported.
    x.sync (display, False);

    return juce::Result::ok();
}
