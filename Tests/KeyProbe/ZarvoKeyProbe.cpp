// A window that records the key events it receives, one line each: "down" or "up" and the
// virtual-key code. Usage: zarvo_key_probe <window title> <record file>
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
// Opened in main before the window is created, because the window procedure writes to it without
// checking.
FILE* record = nullptr;

void writeKey (const char* what, WPARAM virtualKey)
{
    std::fprintf (record, "%s %d\n", what, (int) virtualKey);
    // Flushed after each line, so another process can read a key while the probe is still running.
    std::fflush (record);
}

LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_KEYDOWN:
        // Keys pressed with Alt arrive as system keys. They are recorded and kept from
        // DefWindowProcW, so Alt+F4 does not close the window.
        case WM_SYSKEYDOWN:
            writeKey ("down", wParam);
            return 0;

        case WM_KEYUP:
        case WM_SYSKEYUP:
            writeKey ("up", wParam);
            return 0;

        case WM_DESTROY:
            PostQuitMessage (0);
            return 0;

        default:
            return DefWindowProcW (window, message, wParam, lParam);
    }
}

std::wstring fromUtf8 (const char* text)
{
    // With -1 the length includes the terminating null: "Key" gives 4 and is cut back to 3 below.
    // A failed conversion gives 0 and ends as an empty string.
    const auto length = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize ((size_t) (length > 0 ? length - 1 : 0));
    return wide;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;

    record = _wfopen (fromUtf8 (argv[2]).c_str(), L"w");
    if (record == nullptr)
        return 1;

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"ZarvoKeyProbe";
    RegisterClassW (&windowClass);

    const auto title = fromUtf8 (argv[1]);
    const auto window = CreateWindowW (L"ZarvoKeyProbe", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                                       nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 1;

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the loop.
    while (GetMessageW (&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }

    std::fclose (record);
    return 0;
}
