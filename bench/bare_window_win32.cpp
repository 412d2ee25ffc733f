// The floor on Windows: one bare Win32 tool window of the main window's title, place, client
// size, frame and colour, straight on the API, and nothing else.  The Windows program's
// start-up, memory and idle figures are read against it.
// With --tick it runs an empty 400 ms timer: the floor of a program that wakes up that often.
// With --tick-fill each tick also fills the ticker's box (233 x 19 px at 384,360) on the
// window, in one colour and the next by turns: the floor of a program that changes that many
// pixels on screen that often, without text.
// With --hidden it never shows its window and waits until it is ended: bench/run keeps one
// running, so that Wine's desktop process stays between the runs that it times, as the
// desktop does on Windows.

#include <windows.h>

#include <cwchar>

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
constexpr int kLeft = 72, kTop = 94, kClientWidth = 673, kClientHeight = 404;
constexpr COLORREF kColour = RGB(192, 220, 192);
constexpr RECT kTicker{384, 360, 384 + 233, 360 + 19};

bool fill = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (fill) {
            static bool odd = false;
            odd = !odd;
            HDC dc = GetDC(hwnd);
            FillRect(dc, &kTicker, static_cast<HBRUSH>(GetStockObject(odd ? WHITE_BRUSH : LTGRAY_BRUSH)));
            ReleaseDC(hwnd, dc);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(kColour);
    windowClass.lpszClassName = L"BareWindow";
    if (!RegisterClassExW(&windowClass))
        return 1;

    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    HWND hwnd = CreateWindowExW(kExStyle, windowClass.lpszClassName, L"数林小径", kStyle, kLeft, kTop,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    fill = std::wcscmp(commandLine, L"--tick-fill") == 0;
    if (fill || std::wcscmp(commandLine, L"--tick") == 0)
        SetTimer(hwnd, 1, 400, nullptr);
    if (std::wcscmp(commandLine, L"--hidden") != 0) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
