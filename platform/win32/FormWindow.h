#pragma once

#include "Controls.h"
#include "Layout.h"
#include "Toolkit.h"

#include <memory>
#include <string_view>
#include <vector>

#include <windows.h>

namespace shulin::win32 {

class Application;

// A window of the program: a fixed-size tool window with a close box only, owned by the
// application window, so that it has no taskbar entry of its own.  Its frame's top-left corner
// lies at the layout's place and its client area has the layout's size, both scaled by the
// window's DPI / 96 like every control in it; a window that moves to a screen of another DPI
// scales again.  It paints its labels and pictures itself, in the order of their rows, and
// finds the one under the mouse, the last row first; its push button is a child window.  Its
// accessible object serves every control as a child.  Clicks, button presses, timer ticks and
// close requests go to its events.
class FormWindow final : public NativeWindow, private ControlHost {
public:
    // The window class of every form.
    static constexpr const wchar_t* kClassName = L"ShulinForm";

    // Builds the window, hidden, with every control and timer of layout.  Throws
    // std::runtime_error when the window, a control or a timer cannot be made.
    FormWindow(Application& application, const FormLayout& layout, FormEvents& events);
    ~FormWindow() override;

    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    void Show() override;
    void Hide() override;
    void SetText(int control, std::string_view text) override;
    void SetVisible(int control, bool visible) override;

    // Whether the program has the window on screen: shown and not hidden since, whatever the
    // desktop did to it (a minimised application takes its windows off screen for a while).
    bool shown() const { return shown_; }
    HWND hwnd() const { return hwnd_; }
    // The DPI that the window is drawn at.
    UINT dpi() const { return dpi_; }
    const FormLayout& layout() const { return layout_; }
    FormEvents& events() const { return events_; }
    // The control of a row.
    const Control& control(int row) const { return *controls_.at(static_cast<std::size_t>(row)); }
    int controlCount() const { return static_cast<int>(controls_.size()); }
    // The graphic control on top at a point of the client area, among those shown; null where
    // there is none.
    const Control* GraphicAt(POINT at) const;

    // Whether a part of area waits to be painted.
    bool WaitsToBePainted(const RECT& area) const;

    // The form of a window handle; null for any other window.
    static FormWindow* From(HWND hwnd);

    // Paints what the controls changed in every form since the last call, the changed parts
    // only.  Called at the end of every event: a change is painted as soon as the handler
    // that made it returns, without a round trip through the window system's update region.
    static void PaintChanges();

    // Registers the window class.  Call once.
    static bool Register(HINSTANCE instance);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Invalidate(const RECT& area) override;
    // Runs an event's handler, then paints what it changed.
    template <class Handler>
    void Deliver(Handler&& handler);
    // Paints the parts that the controls changed, on screen.
    void PaintChanged();
    // Paints area of the client area on dc, within dc's clip region: the background, then the
    // graphic controls in the order of their rows, each within its box.  Leaves the last
    // control's font and colours selected in dc.
    void Paint(HDC dc, const RECT& area) const;
    // The mouse's left button: a press and release inside a graphic control with a handler is
    // a click on it.
    void Press(POINT at);
    void Release(POINT at);
    // The control that takes the keyboard focus first; null if none does.
    HWND FirstTabStop() const;
    const Control* ButtonOf(HWND hwnd) const;
    // The frame's size around the layout's client area at dpi.
    SIZE FrameSize(UINT dpi) const;
    // Puts the frame's top-left corner at x, y, with the client area of the layout at dpi_.
    void Place(int x, int y);
    // Scales the window and its controls to dpi, the frame's top-left corner at x, y.
    void SetDpi(UINT dpi, int x, int y);

    Application& application_;
    const FormLayout& layout_;
    FormEvents& events_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 0;
    COLORREF colour_ = 0;
    HBRUSH brush_ = nullptr;
    std::vector<std::unique_ptr<Control>> controls_;
    bool shown_ = false;
    int pressed_ = -1; // the row that the left button went down on, while it is down
    HRGN changed_ = nullptr; // what the controls changed since the last paint
};

} // namespace shulin::win32
