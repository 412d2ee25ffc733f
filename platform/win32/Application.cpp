#include "Application.h"

#include "FormWindow.h"
#include "Guard.h"
#include "Resources.h"
#include "SystemDll.h"
#include "Text.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace shulin::win32 {

namespace {

// Posted to the application window when it became active: the form on screen takes over.
constexpr UINT kActivateForm = WM_APP + 1;

constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;

} // namespace

Application::Application(HINSTANCE resources)
    : resources_(resources)
{
}

Application::~Application()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (comInitialised_) {
        static const auto uninitialise = SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
        uninitialise();
    }
}

void Application::Initialise()
{
    RegisterBundledFonts(resources_);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = resources_;
    windowClass.hIcon = LoadIconW(resources_, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(resources_, L"MAINICON", IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) || !FormWindow::Register(resources_))
        throw std::runtime_error("the window classes cannot be registered (error " + std::to_string(GetLastError()) + ")");

    // No size, off every screen: only its taskbar entry shows.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN) - 10000;
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN) - 10000;
    hwnd_ = CreateWindowExW(kExStyle, kClassName, kTitle, kStyle, x, y, 0, 0, nullptr, nullptr, resources_, this);
    if (!hwnd_)
        throw std::runtime_error("the application window cannot be made (error " + std::to_string(GetLastError()) + ")");
}

std::unique_ptr<NativeWindow> Application::BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role)
{
    auto form = std::make_unique<FormWindow>(*this, layout, events);
    forms_.push_back(form.get());
    if (role == WindowRole::Main)
        main_ = form.get();
    return form;
}

void Application::Run(LoopEvents& loop)
{
    loop_ = &loop;
    main_->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    if (loop_)
        std::exchange(loop_, nullptr)->LoopEnded();
}

void Application::RequestEnd()
{
    PostQuitMessage(0);
}

void Application::Dispatch(MSG& message)
{
    // A tick goes straight to its window: it is no key for the dialog, and none to translate.
    if (message.message == WM_TIMER) {
        DispatchMessageW(&message);
        return;
    }
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (FormWindow::From(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Application::OpenUrl(std::string_view url)
{
    // The shell and COM, which it wants, are loaded at the first request: most runs make none.
    static const auto initialise = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    static const auto open = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!comInitialised_ && initialise)
        comInitialised_ = SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    const std::wstring address = Widen(url);
    if (open)
        open(main_ ? main_->hwnd() : nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Application::ReportStartupFailure(std::string_view reason)
{
    const std::wstring text = L"数林小径无法启动。\n\n" + Widen(reason);
    MessageBoxW(nullptr, text.c_str(), L"数林小径", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Application::Exit(int code)
{
    if (hwnd_) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    std::fflush(nullptr);
    std::exit(code);
}

void Application::CloseRequest(FormWindow& form)
{
    bool canClose = true;
    bool handled = false;
    Guarded([&] {
        form.events().CloseQuery(canClose);
        handled = true;
    });
    FormWindow::PaintChanges();
    if (!handled) {
        // The main window closes all the same; any other stays, so that the program is not
        // left running with no window on screen.
        if (&form == main_)
            PostQuitMessage(0);
        return;
    }
    if (!canClose)
        return;
    if (&form == main_)
        PostQuitMessage(0);
    else
        form.Hide();
}

FormWindow* Application::FormOnScreen() const
{
    const auto found = std::find_if(forms_.begin(), forms_.end(), [](FormWindow* form) { return form->shown(); });
    return found == forms_.end() ? nullptr : *found;
}

void Application::FormShownOrHidden()
{
    if (!hwnd_)
        return;
    const bool entry = FormOnScreen() != nullptr;
    if (entry && !IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    } else if (!entry && IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void Application::Forget(FormWindow& form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    if (main_ == &form)
        main_ = nullptr;
}

LRESULT CALLBACK Application::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Application*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<Application*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Application::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{0, 0};
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd_))
            PostMessageW(hwnd_, kActivateForm, 0, 0);
        return 0;
    case kActivateForm:
        if (FormWindow* form = FormOnScreen(); form && GetActiveWindow() == hwnd_)
            SetActiveWindow(form->hwnd());
        return 0;
    case WM_CLOSE:
        // Close from the taskbar entry's window menu: a close request on the main window,
        // whichever window is on screen.
        if (main_)
            CloseRequest(*main_);
        return 0;
    case WM_QUERYENDSESSION:
        // A drill window on screen hears of the end as a close request.
        for (FormWindow* form : std::vector<FormWindow*>(forms_)) {
            if (form != main_ && form->shown())
                CloseRequest(*form);
        }
        return TRUE;
    case WM_ENDSESSION:
        // The session may end as soon as this returns: the loop ends here, not at its next turn.
        if (wParam && loop_)
            std::exchange(loop_, nullptr)->LoopEnded();
        return 0;
    case WM_NCDESTROY: {
        HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace shulin::win32
