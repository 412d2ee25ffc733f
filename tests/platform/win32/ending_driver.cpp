// Runs the real program with one scripted way of ending or failing, for ending_test.
//   ending_driver SCENARIO
// It prints a line for every request of the end ("end requested"), for every call of Exit
// ("exit N"), for what RunProgram returns
// ("returned N") and for every message box ("message: TEXT"), which it then closes.

#include "Application.h"
#include "FormWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "Text.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using shulin::win32::Application;
using shulin::win32::FormWindow;

std::string scenario;

void Print(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class DriverApplication : public Application {
public:
    using Application::Application;

    std::unique_ptr<shulin::NativeWindow> BuildWindow(const shulin::FormLayout& layout, shulin::FormEvents& events,
        shulin::WindowRole role) override
    {
        if (scenario == "broken-" + std::string(layout.name))
            throw std::runtime_error("its layout is broken");
        return Application::BuildWindow(layout, events, role);
    }

    void RequestEnd() override
    {
        Print("end requested");
        Application::RequestEnd();
    }

    [[noreturn]] void Exit(int code) override
    {
        Print("exit " + std::to_string(code));
        Application::Exit(code);
    }
};

DriverApplication* application = nullptr;

HWND HwndOf(shulin::Form* form)
{
    return static_cast<FormWindow*>(form->native())->hwnd();
}

// A click as the mouse makes it, on control row (a label) of form.
void Click(shulin::Form* form, int row)
{
    const RECT box = static_cast<FormWindow*>(form->native())->control(row).box();
    const LPARAM at = MAKELPARAM(box.left + 2, box.top + 2);
    PostMessageW(HwndOf(form), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(HwndOf(form), WM_LBUTTONUP, 0, at);
}

// Closes every message box as it comes up, once its text is printed.
LRESULT CALLBACK WatchMessageBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        auto hwnd = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (std::wstring_view(name) == L"#32770") {
            wchar_t title[64] = {}, text[512] = {};
            GetWindowTextW(hwnd, title, 64);
            GetDlgItemTextW(hwnd, 0xFFFF, text, 512);
            Print("message: " + shulin::win32::Narrow(title) + ": " + shulin::win32::Narrow(text));
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The scenario's steps, one a tick of a thread timer once the loop runs.
void CALLBACK Step(HWND, UINT, UINT_PTR timer, DWORD)
{
    static int step = 0;
    HWND app = application->hwnd();
    const bool drill = scenario.ends_with("-addition") || scenario.ends_with("-subtraction");
    if (step++ == 0 && drill) {
        Click(shulin::Form1, scenario.ends_with("-addition") ? 2 : 3); // "＋" or "－"
        return;
    }
    shulin::Form* onScreen = !drill ? shulin::Form1
        : scenario.ends_with("-addition") ? static_cast<shulin::Form*>(shulin::Form2)
                                          : static_cast<shulin::Form*>(shulin::Form3);
    KillTimer(nullptr, timer);
    if (!IsWindowVisible(HwndOf(onScreen)))
        Print("not on screen: " + std::string(onScreen->layout().name));
    if (scenario.starts_with("close-")) {
        PostMessageW(HwndOf(onScreen), WM_CLOSE, 0, 0);
    } else if (scenario.starts_with("taskbar-close-")) {
        PostMessageW(app, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (scenario.starts_with("end-session-")) {
        if (SendMessageW(app, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
            SendMessageW(app, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    } else if (scenario == "credit-line") {
        Click(shulin::Form1, 4);
        SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR again, DWORD) {
            KillTimer(nullptr, again);
            PostMessageW(HwndOf(shulin::Form1), WM_CLOSE, 0, 0);
        });
    }
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc > 1)
        scenario = shulin::win32::Narrow(argv[1]);
    SetWindowsHookExW(WH_CBT, WatchMessageBoxes, nullptr, GetCurrentThreadId());
    DriverApplication driver(scenario == "no-resources" ? GetModuleHandleW(L"kernel32.dll") : GetModuleHandleW(nullptr));
    application = &driver;
    SetTimer(nullptr, 0, 200, Step);
    const int code = shulin::RunProgram(driver);
    Print("returned " + std::to_string(code));
    return code;
}
