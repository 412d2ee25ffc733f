#pragma once

#include "Layout.h"

#include <functional>
#include <memory>
#include <string_view>

// What the windows need of a GUI toolkit, and no more: the application, windows built from
// their layouts, label texts, visibility, interval timers, the events of the loop, the shell's
// open request and the ways of ending.  Every call comes from the one GUI thread.
//
// The loop may be the toolkit's own (Qt, Win32: Run returns when it has ended) or belong to
// the platform (a web page: Run starts it and returns at once).  Either way the toolkit tells
// the program when the loop has ended, and the program then runs its end sequence.
namespace shulin {

// Where a window's events go.  The toolkit calls these from its message loop, one at a time;
// each returns before the next event is handled.
class FormEvents {
public:
    // A click on control (its row in the window's layout), or a press of the push button by
    // mouse or keyboard.
    virtual void Click(int control) = 0;
    // A tick of timer (its row in the window's timers).
    virtual void Tick(int timer) = 0;
    // A close request on the window from the user or the desktop.  canClose is true on entry;
    // if it still is on return, the window closes: the main window ends the loop, any other
    // window goes off screen.
    virtual void CloseQuery(bool& canClose) = 0;

protected:
    ~FormEvents() = default;
};

// What the toolkit tells the program of its loop.
class LoopEvents {
public:
    // The loop has ended: the main window closed, the desktop ended the session, or the program
    // asked for the end (Toolkit::RequestEnd).  Called once, from the loop itself, never from
    // inside a window's event; no event reaches a window after it.  Every window still exists.
    virtual void LoopEnded() = 0;

protected:
    ~LoopEvents() = default;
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

// The part a window plays in the application.  The main window is built first, once: its
// close ends the loop, the loop shows it when it starts, and it owns the shell's requests.
enum class WindowRole { Main, Other };

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Sets the application up.  Call once, before any window is built.  Throws
    // std::runtime_error with the reason when the toolkit cannot start.
    virtual void Initialise() = 0;

    // Builds a window from its layout, with every control and timer in place, hidden.  Its
    // timers start counting; no event reaches events before the loop runs.  Throws
    // std::runtime_error with the reason when the window cannot be built.
    virtual std::unique_ptr<NativeWindow> BuildWindow(const FormLayout& layout, FormEvents& events,
        WindowRole role) = 0;

    // Starts the message loop: shows the main window, then hands out events until the main
    // window closes or the end is requested; then calls loop.LoopEnded().  A toolkit that owns
    // its loop returns once it has ended; one whose loop belongs to the platform returns at
    // once and hands out events from the platform's loop.  Precondition: the main window is
    // built.  Call once.
    virtual void Run(LoopEvents& loop) = 0;

    // Runs step once, in a later turn of the loop than the caller's, after what the toolkit
    // has waiting: start-up builds its windows one a turn, so that a page on a slow processor
    // never spends long in one task.  A toolkit whose windows come on screen only once its loop
    // runs runs step at once, which is the default.
    virtual void Later(std::function<void()> step) { step(); }

    // Asks the loop to end, from inside an event's handler: once that handler has returned, no
    // further event reaches any window and the loop ends as for the main window's close.
    virtual void RequestEnd() = 0;

    // Asks the desktop shell to open a web address, owned by the main window; whatever comes
    // of it is ignored.
    virtual void OpenUrl(std::string_view url) = 0;

    // Tells the user, as the platform does, why the program cannot start.
    virtual void ReportStartupFailure(std::string_view reason) = 0;

    // The toolkit's part of the end, once every window is destroyed.  A desktop toolkit tears
    // itself down and ends the process with code, and does not return; a page shows that the
    // program has ended, and returns.
    virtual void Exit(int code) = 0;
};

} // namespace shulin
