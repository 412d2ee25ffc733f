#pragma once

#include "Layout.h"

#include <memory>
#include <string_view>

// What the windows need of a GUI toolkit, and no more: the application, windows built from
// their layouts, label texts, visibility, interval timers, the events of the loop, the shell's
// open request and the ways of ending.  Every call comes from the one GUI thread.
namespace shulin {

// Where a window's events go.  The toolkit calls these from its message loop, one at a time;
// each returns before the next event is handled (but for one that ends the program).
class FormEvents {
public:
    // A click on control (its row in the window's layout), or a press of the push button by
    // mouse or keyboard.
    virtual void Click(int control) = 0;
    // A tick of timer (its row in the window's timers).
    virtual void Tick(int timer) = 0;
    // A close request on the window from the user or the desktop.  canClose is true on entry;
    // if it still is on return, the window closes: the main window stops the loop, any other
    // window goes off screen.
    virtual void CloseQuery(bool& canClose) = 0;

protected:
    ~FormEvents() = default;
};

// One window that the toolkit built from a layout.  Destroying it takes its controls and its
// timers with it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Puts the window on screen at its place as the active window, the keyboard focus on its
    // first control that takes it.
    virtual void Show() = 0;
    // Takes the window off screen; nothing else changes.
    virtual void Hide() = 0;
    // Sets the text of a label.  0 <= control < the number of rows; text is UTF-8.
    virtual void SetText(int control, std::string_view text) = 0;
    // Shows or hides a control.  0 <= control < the number of rows.
    virtual void SetVisible(int control, bool visible) = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Sets the application up.  Call once, before any window is built.  Throws
    // std::runtime_error with the reason when the toolkit cannot start.
    virtual void Initialise() = 0;

    // Builds a window from its layout, with every control and timer in place, hidden.  Its
    // timers start counting; no event reaches events before the loop runs.  Throws
    // std::runtime_error with the reason when the window cannot be built.
    virtual std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events) = 0;

    // Runs the message loop: first shows main, then hands out events until main closes.
    virtual void Run(NativeWindow& main) = 0;

    // Asks the desktop shell to open a web address, owned by owner; whatever comes of it is
    // ignored.
    virtual void OpenUrl(NativeWindow& owner, std::string_view url) = 0;

    // Tells the user, as the platform does, why the program cannot start.
    virtual void ReportStartupFailure(std::string_view reason) = 0;

    // Tears the toolkit down and ends the process with code.  Call once every window is
    // destroyed.  Never returns.
    [[noreturn]] virtual void Exit(int code) = 0;
};

} // namespace shulin
