#include "FormWindow.h"

#include "Accessible.h"
#include "Application.h"
#include "Dpi.h"
#include "Guard.h"
#include "Text.h"

#include <windowsx.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace shulin::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

UINT_PTR TimerId(int row)
{
    return static_cast<UINT_PTR>(row) + 1;
}

// The forms that have changes to paint.
std::vector<FormWindow*>& Changed()
{
    static std::vector<FormWindow*> forms;
    return forms;
}

} // namespace

bool FormWindow::Register(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A DC of its own: painting does not set a fresh DC up and take it down again each time.
    windowClass.style = CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

FormWindow::FormWindow(Application& application, const FormLayout& layout, FormEvents& events)
    : application_(application)
    , layout_(layout)
    , events_(events)
    , colour_(ColourRef(layout.color, 0))
    , brush_(CreateSolidBrush(colour_))
{
    // Placed at the primary screen's DPI; where the window lands on a screen of another, it
    // takes that screen's DPI before its controls are made.
    dpi_ = SystemDpi();
    const SIZE frame = FrameSize(dpi_);
    const std::wstring caption = Widen(layout.caption);
    const HINSTANCE instance = application.resources();
    hwnd_ = CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, Scaled(layout.left, dpi_),
        Scaled(layout.top, dpi_), frame.cx, frame.cy, application.hwnd(), nullptr, instance, this);
    if (!hwnd_) {
        DeleteObject(brush_);
        throw std::runtime_error("the window cannot be made (error " + std::to_string(GetLastError()) + ")");
    }
    dpi_ = WindowDpi(hwnd_);
    Place(Scaled(layout.left, dpi_), Scaled(layout.top, dpi_));

    try {
        const ControlContext context{instance, hwnd_, this, colour_, layout.cursor == Pointer::Hand, &events, dpi_};
        int row = 0;
        for (const ControlLayout& control : layout.controls) {
            controls_.push_back(Control::Make(control, row++, context));
            controls_.back()->Create();
        }
        row = 0;
        for (const TimerLayout& timer : layout.timers) {
            if (!SetTimer(hwnd_, TimerId(row++), static_cast<UINT>(timer.interval), nullptr))
                throw std::runtime_error("no timer left for " + std::string(timer.name));
        }
    } catch (...) {
        DestroyWindow(hwnd_);
        DeleteObject(brush_);
        throw;
    }
}

FormWindow::~FormWindow()
{
    application_.Forget(*this);
    if (changed_) {
        std::erase(Changed(), this);
        DeleteObject(changed_);
    }
    for (std::size_t row = 0; row < layout_.timers.size(); ++row)
        KillTimer(hwnd_, TimerId(static_cast<int>(row)));
    DestroyWindow(hwnd_);
    DeleteObject(brush_);
}

FormWindow* FormWindow::From(HWND hwnd)
{
    wchar_t name[32] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, 32) || std::wstring_view(name) != kClassName)
        return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void FormWindow::Show()
{
    // A control whose window cannot be made is reported once the form is on screen, so that a
    // failure never leaves the program running with no window at all.
    std::exception_ptr failure;
    try {
        for (const auto& control : controls_)
            control->MakeWindow();
    } catch (...) {
        failure = std::current_exception();
    }
    shown_ = true;
    application_.FormShownOrHidden();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (HWND first = FirstTabStop())
        SetFocus(first);
    if (failure)
        std::rethrow_exception(failure);
}

void FormWindow::Hide()
{
    shown_ = false;
    ShowWindow(hwnd_, SW_HIDE);
    application_.FormShownOrHidden();
}

void FormWindow::SetText(int control, std::string_view text)
{
    controls_.at(static_cast<std::size_t>(control))->SetText(text);
}

void FormWindow::SetVisible(int control, bool visible)
{
    controls_.at(static_cast<std::size_t>(control))->SetVisible(visible);
}

HWND FormWindow::FirstTabStop() const
{
    for (const auto& control : controls_) {
        if (control->hwnd() && (GetWindowLongW(control->hwnd(), GWL_STYLE) & WS_TABSTOP))
            return control->hwnd();
    }
    return nullptr;
}

SIZE FormWindow::FrameSize(UINT dpi) const
{
    RECT frame{0, 0, Scaled(layout_.clientWidth, dpi), Scaled(layout_.clientHeight, dpi)};
    AdjustFrame(frame, kStyle, kExStyle, dpi);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void FormWindow::Place(int x, int y)
{
    const SIZE frame = FrameSize(dpi_);
    SetWindowPos(hwnd_, nullptr, x, y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the desktop draws the frame otherwise than it says (a per-monitor v1 window's frame
    // stays at the system DPI), the client area is what counts.
    RECT client;
    GetClientRect(hwnd_, &client);
    const int dx = Scaled(layout_.clientWidth, dpi_) - client.right;
    const int dy = Scaled(layout_.clientHeight, dpi_) - client.bottom;
    if (dx || dy)
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx + dx, frame.cy + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::SetDpi(UINT dpi, int x, int y)
{
    dpi_ = dpi;
    for (const auto& control : controls_)
        control->SetDpi(dpi);
    Place(x, y);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

const Control* FormWindow::ButtonOf(HWND hwnd) const
{
    for (const auto& control : controls_) {
        if (hwnd && control->hwnd() == hwnd && control->layout().kind == ControlKind::Button)
            return control.get();
    }
    return nullptr;
}

const Control* FormWindow::GraphicAt(POINT at) const
{
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control) {
        if (!(*control)->hwnd() && (*control)->visible() && PtInRect(&(*control)->box(), at))
            return control->get();
    }
    return nullptr;
}

void FormWindow::Paint(HDC dc, const RECT& area) const
{
    // The clip region that dc comes with, put back at the end.  No SaveDC and RestoreDC: under
    // Wine every font that they select again asks Xlib for its defaults.
    HRGN base = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, base) != 1) {
        DeleteObject(base);
        base = nullptr;
    }
    for (std::size_t row = 0; row < controls_.size(); ++row) {
        const Control& control = *controls_[row];
        RECT overlap;
        if (control.hwnd() || !control.visible() || !IntersectRect(&overlap, &control.box(), &area))
            continue;
        // Within its box, less the boxes of later rows above it: every pixel is drawn once.
        SelectClipRgn(dc, base);
        IntersectClipRect(dc, overlap.left, overlap.top, overlap.right, overlap.bottom);
        for (std::size_t above = row + 1; above < controls_.size(); ++above) {
            const Control& upper = *controls_[above];
            RECT covered;
            if (!upper.hwnd() && upper.visible() && IntersectRect(&covered, &upper.box(), &overlap))
                ExcludeClipRect(dc, covered.left, covered.top, covered.right, covered.bottom);
        }
        control.Paint(dc);
    }
    // The background where no control lies: the controls are opaque.
    SelectClipRgn(dc, base);
    for (const auto& control : controls_) {
        RECT covered;
        if (!control->hwnd() && control->visible() && IntersectRect(&covered, &control->box(), &area))
            ExcludeClipRect(dc, covered.left, covered.top, covered.right, covered.bottom);
    }
    FillRect(dc, &area, brush_);
    SelectClipRgn(dc, base);
    if (base)
        DeleteObject(base);
}

template <class Handler>
void FormWindow::Deliver(Handler&& handler)
{
    Guarded(std::forward<Handler>(handler));
    PaintChanges();
}

void FormWindow::Invalidate(const RECT& area)
{
    // A window that comes on screen is painted whole: while it is off screen nothing waits.
    if (!IsWindowVisible(hwnd_))
        return;
    if (!changed_) {
        changed_ = CreateRectRgnIndirect(&area);
        Changed().push_back(this);
    } else {
        HRGN more = CreateRectRgnIndirect(&area);
        CombineRgn(changed_, changed_, more, RGN_OR);
        DeleteObject(more);
    }
}

bool FormWindow::WaitsToBePainted(const RECT& area) const
{
    if (changed_ && RectInRegion(changed_, &area))
        return true;
    HRGN waiting = CreateRectRgn(0, 0, 0, 0);
    const bool found = GetUpdateRgn(hwnd_, waiting, FALSE) > NULLREGION && RectInRegion(waiting, &area);
    DeleteObject(waiting);
    return found;
}

void FormWindow::PaintChanges()
{
    while (!Changed().empty()) {
        FormWindow* form = Changed().back();
        Changed().pop_back();
        form->PaintChanged();
    }
}

void FormWindow::PaintChanged()
{
    HRGN changed = std::exchange(changed_, nullptr);
    if (!changed)
        return;
    if (IsWindowVisible(hwnd_)) {
        HDC dc = GetDC(hwnd_); // the window's own
        SelectClipRgn(dc, changed);
        RECT area;
        GetRgnBox(changed, &area);
        Paint(dc, area);
        SelectClipRgn(dc, nullptr);
        ReleaseDC(hwnd_, dc);
    }
    DeleteObject(changed);
}

void FormWindow::Press(POINT at)
{
    const Control* control = GraphicAt(at);
    if (control && control->layout().onClick) {
        pressed_ = control->row();
        SetCapture(hwnd_);
    }
}

void FormWindow::Release(POINT at)
{
    if (pressed_ < 0)
        return;
    const int row = pressed_;
    pressed_ = -1;
    ReleaseCapture();
    if (PtInRect(&controls_[static_cast<std::size_t>(row)]->box(), at))
        Deliver([this, row] { events_.Click(row); }); // may hide the window
}

LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT paints the background with the controls
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        Paint(dc, paint.rcPaint);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Another's DC: left as it came.
        const auto dc = reinterpret_cast<HDC>(wParam);
        const int saved = SaveDC(dc);
        RECT client;
        GetClientRect(hwnd_, &client);
        Paint(dc, client);
        RestoreDC(dc, saved);
        return 0;
    }
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(brush_);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press is a press like the first
        Press(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        Release(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        pressed_ = -1;
        return 0;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT) {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(hwnd_, &at);
            const Control* control = GraphicAt(at);
            const bool hand = layout_.cursor == Pointer::Hand || (control && control->layout().pointer == Pointer::Hand);
            SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
            if (const LRESULT result = FormAccessibleObject(hwnd_, wParam))
                return result;
        }
        break;
    case WM_ACTIVATE:
        // The keyboard focus goes back to the button whenever the window becomes active.
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (HWND first = FirstTabStop()) {
                SetFocus(first);
                return 0;
            }
        }
        break;
    case DM_GETDEFID:
        // Enter presses the push button, as in a dialog.
        for (const auto& control : controls_) {
            if (control->layout().kind == ControlKind::Button)
                return MAKELRESULT(Control::IdOf(control->row()), DC_HASDEFID);
        }
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (const Control* button = ButtonOf(reinterpret_cast<HWND>(lParam)))
                Deliver([this, button] { events_.Click(button->row()); });
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam >= 1 && wParam <= layout_.timers.size()) {
            Deliver([this, wParam] { events_.Tick(static_cast<int>(wParam) - 1); });
            return 0;
        }
        break;
    case WM_GETDPISCALEDSIZE:
        // The size at the new DPI, which Windows then suggests with WM_DPICHANGED.
        *reinterpret_cast<SIZE*>(lParam) = FrameSize(LOWORD(wParam));
        return TRUE;
    case WM_DPICHANGED: {
        // The suggested place keeps the window under the pointer while it is dragged across.
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetDpi(LOWORD(wParam), suggested.left, suggested.top);
        return 0;
    }
    case WM_CLOSE:
        application_.CloseRequest(*this);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE; // the application window answers for the program
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace shulin::win32
