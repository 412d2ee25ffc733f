#include "Controls.h"

#include "Accessible.h"
#include "Guard.h"
#include "Resources.h"
#include "Text.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

namespace shulin::win32 {

namespace {

// The accessible name, where the layout gives one, else the caption.
std::wstring AccessibleName(const ControlLayout& layout)
{
    return Widen(layout.accessibleName.empty() ? layout.caption : layout.accessibleName);
}

} // namespace

COLORREF ColourRef(Colour colour, COLORREF windowColour)
{
    switch (colour) {
    case Colour::Window:
        return windowColour;
    case Colour::WindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    case Colour::InfoBk:
        return GetSysColor(COLOR_INFOBK);
    default: {
        const Rgb rgb = NamedRgb(colour);
        return RGB(rgb.red, rgb.green, rgb.blue);
    }
    }
}

// ---- Control -------------------------------------------------------------------------------

Control::Control(const ControlLayout& layout, int row, const ControlContext& context)
    : layout_(layout)
    , row_(row)
    , context_(context)
    , dpi_(context.dpi)
{
}

std::unique_ptr<Control> Control::Make(const ControlLayout& layout, int row, const ControlContext& context)
{
    switch (layout.kind) {
    case ControlKind::Label:
        return std::make_unique<Label>(layout, row, context);
    case ControlKind::Picture:
        return std::make_unique<Picture>(layout, row, context);
    case ControlKind::Button:
        return std::make_unique<Button>(layout, row, context);
    }
    throw std::runtime_error("unknown kind of control " + std::string(layout.name));
}

void Control::CreateChild(const wchar_t* windowClass, const std::wstring& text, DWORD style)
{
    style |= WS_CHILD | WS_CLIPSIBLINGS | (layout_.visible ? WS_VISIBLE : 0);
    const RECT box = Box();
    hwnd_ = CreateWindowExW(0, windowClass, text.c_str(), style, box.left, box.top, box.right - box.left,
        box.bottom - box.top, context_.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(row_))),
        context_.instance, nullptr);
    if (!hwnd_)
        throw std::runtime_error("the control " + std::string(layout_.name) + " cannot be made");
    // The control's own procedure goes first.  The object lives in GWLP_USERDATA, which the
    // system's classes leave to the program: a window property would cost a round trip to
    // Wine's server on every message.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    classProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    // Later rows lie above earlier ones.
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Control::SetVisible(bool visible)
{
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetDpi(UINT dpi)
{
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    Rescale();
    const RECT box = Box();
    SetWindowPos(hwnd_, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

bool Control::Handle(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        const bool hand = layout_.pointer == Pointer::Hand || context_.windowHand;
        SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
        result = TRUE;
        return true;
    }
    return false;
}

bool Control::HandleMouse(UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press is a press like the first
        if (layout_.onClick) {
            pressed_ = true;
            SetCapture(hwnd_);
        }
        return true;
    case WM_LBUTTONUP:
        if (pressed_) {
            pressed_ = false;
            ReleaseCapture();
            RECT rect;
            GetClientRect(hwnd_, &rect);
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (PtInRect(&rect, at))
                Guarded([this] { context_.events->Click(row_); }); // may hide the window; nothing here runs after it
        }
        return true;
    case WM_CAPTURECHANGED:
        pressed_ = false;
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK Control::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const WNDPROC classProc = self->classProc_;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return CallWindowProcW(classProc, hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->Handle(message, wParam, lParam, result))
        return result;
    return CallWindowProcW(classProc, hwnd, message, wParam, lParam);
}

// ---- PaintedControl ------------------------------------------------------------------------

bool PaintedControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        Paint(dc);
        EndPaint(hwnd_, &paint);
        return true;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return true;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_NCHITTEST:
        result = HTCLIENT;
        return true;
    default:
        return HandleMouse(message, lParam) || Control::Handle(message, wParam, lParam, result);
    }
}

// ---- Label ---------------------------------------------------------------------------------

Label::Label(const ControlLayout& layout, int row, const ControlContext& context)
    : PaintedControl(layout, row, context)
    , text_(Widen(layout.caption))
    , font_(layout.font, text_, context.dpi)
{
}

void Label::Create()
{
    CreateChild(L"STATIC", AccessibleName(layout_), SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY);
}

RECT Label::Box() const
{
    RECT box = Scaled(layout_.bounds, dpi_);
    if (layout_.autoSize) {
        // Measured, not scaled: the caption in the font at this DPI.
        const SIZE size = TextExtent(font_.handle(), Widen(layout_.caption));
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
    }
    return box;
}

void Label::Rescale()
{
    font_.SetDpi(dpi_, text_);
}

void Label::SetText(std::string_view text)
{
    text_ = Widen(text);
    font_.For(text_);
    if (layout_.accessibleName.empty())
        SetWindowTextW(hwnd_, text_.c_str());
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Label::Paint(HDC dc)
{
    RECT rect;
    GetClientRect(hwnd_, &rect);
    // The background and the text in one call, cut at the edge: nothing flickers, and no
    // buffer is made for each paint.
    HGDIOBJ oldFont = SelectObject(dc, font_.handle());
    SetBkColor(dc, ColourRef(layout_.background, context_.windowColour));
    SetTextColor(dc, ColourRef(layout_.font.colour, context_.windowColour));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &rect, text_.data(), static_cast<UINT>(text_.size()), nullptr);
    SelectObject(dc, oldFont);
}

bool Label::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(font_.handle());
        return true;
    }
    return PaintedControl::Handle(message, wParam, lParam, result);
}

// ---- Picture -------------------------------------------------------------------------------

Picture::~Picture()
{
    if (bitmap_ && bitmap_ != source_)
        DeleteObject(bitmap_);
    if (source_)
        DeleteObject(source_);
}

void Picture::Create()
{
    const std::wstring name = ResourceName(PictureName(layout_.picture));
    source_ = static_cast<HBITMAP>(LoadImageW(context_.instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!source_)
        throw std::runtime_error("the picture " + std::string(PictureName(layout_.picture)) + " cannot be loaded");
    BITMAP info{};
    GetObjectW(source_, sizeof info, &info);
    size_ = SIZE{info.bmWidth, info.bmHeight};
    Rescale();
    CreateChild(L"STATIC", AccessibleName(layout_), SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY);
}

RECT Picture::Box() const
{
    return Scaled(Rect{layout_.bounds.left, layout_.bounds.top, size_.cx, size_.cy}, dpi_);
}

void Picture::Rescale()
{
    if (bitmap_ && bitmap_ != source_)
        DeleteObject(bitmap_);
    const RECT box = Box();
    bitmap_ = ScaledBitmap(source_, size_, SIZE{box.right - box.left, box.bottom - box.top});
}

void Picture::Paint(HDC dc)
{
    BITMAP info{};
    GetObjectW(bitmap_, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}


// ---- Button --------------------------------------------------------------------------------

Button::Button(const ControlLayout& layout, int row, const ControlContext& context)
    : Control(layout, row, context)
    , font_(layout.font, Widen(layout.caption), context.dpi)
{
}

void Button::Create()
{
    CreateChild(L"BUTTON", Widen(layout_.caption), BS_PUSHBUTTON | WS_TABSTOP);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
}

RECT Button::Box() const
{
    return Scaled(layout_.bounds, dpi_);
}

void Button::Rescale()
{
    font_.SetDpi(dpi_, Widen(layout_.caption));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
}

bool Button::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The button shows its caption; screen readers hear the layout's name for it.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)
        && !layout_.accessibleName.empty()) {
        result = NamedAccessibleObject(hwnd_, wParam, Widen(layout_.accessibleName));
        if (result)
            return true;
    }
    return Control::Handle(message, wParam, lParam, result);
}

} // namespace shulin::win32
