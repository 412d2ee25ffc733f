#pragma once

#include "Toolkit.h"

#include <memory>
#include <string_view>
#include <vector>

#include <windows.h>

namespace shulin::win32 {

class FormWindow;

// The toolkit on the Win32 API.  One hidden application window holds the program's single
// taskbar entry, titled "shulin" with the icon MAINICON, and owns every form; the entry is there
// while a form is on screen.  Minimising and restoring the entry take the form on screen off and
// back; Close in its window menu is a close request on the main window.
class Application : public Toolkit {
public:
    static constexpr const wchar_t* kClassName = L"ShulinApplication";
    static constexpr const wchar_t* kTitle = L"shulin";

    // resources: the module that holds the icon, the pictures and the fonts.
    explicit Application(HINSTANCE resources);
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Initialise() override;
    std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role) override;
    void Run(LoopEvents& loop) override;
    void RequestEnd() override;
    void OpenUrl(std::string_view url) override;
    void ReportStartupFailure(std::string_view reason) override;
    // Ends the process; never returns.
    [[noreturn]] void Exit(int code) override;

    // Hands one message of the loop out: keys in a form work as in a dialog (Space and Enter
    // press its push button), everything else goes to its window.
    static void Dispatch(MSG& message);

    // The application window.
    HWND hwnd() const { return hwnd_; }
    HINSTANCE resources() const { return resources_; }
    // The main window: the form built in that role.
    FormWindow* main() const { return main_; }

    // For the forms: a close request on form (runs its close query, then stops the loop for
    // the main window or takes any other off screen; where the query fails, the main window
    // stops the loop all the same and any other stays); a form came on screen or went off it;
    // a form is being destroyed.
    void CloseRequest(FormWindow& form);
    void FormShownOrHidden();
    void Forget(FormWindow& form);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    FormWindow* FormOnScreen() const;

    HINSTANCE resources_;
    HWND hwnd_ = nullptr;
    bool comInitialised_ = false;
    std::vector<FormWindow*> forms_;
    FormWindow* main_ = nullptr;
    LoopEvents* loop_ = nullptr; // while the loop runs
};

} // namespace shulin::win32
