/*
 * Draws the form's controls and gives its push button a real child window. Control::Make picks the
 * kind from the layout, Create sets each control's box through Measure, and SetDpi rescales fonts
 * or pixels before measuring again. Label and Picture paint themselves into the form's DC inside
 * their box and make no window here; their state changes are announced to screen readers as child
 * row + 1 of the form's client object. Button makes a BUTTON window in MakeWindow and subclasses
 * it, so its cursor, accessible name and teardown go through Button::Proc before the class
 * procedure.
 */
#include "Controls.h"

#include "Accessible.h"
#include "Resources.h"
#include "Text.h"

#include <stdexcept>
#include <string>

namespace shulin::win32 {

// Window takes the form's own colour passed in, the two system colours are read at each call, and
// any other colour goes through its named RGB value.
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
    , visible_(layout.visible)
{
}

// A kind outside the three cases reaches the throw, which names the control from its layout.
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

void Control::SetVisible(bool visible)
{
    // An unchanged value returns early, so there is no repaint and no event.
    if (visible == visible_)
        return;
    visible_ = visible;
    // The box is invalidated both ways, so the form repaints that area whether the control appears
    // or goes.
    Invalidate();
    // Child id 0 is the client object itself, so row 0 is child 1; this matches the numbering in
    // FormAccessibleObject.
    NotifyWinEvent(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, context_.parent, OBJID_CLIENT, row_ + 1);
}

void Control::SetDpi(UINT dpi)
{
    if (dpi == dpi_)
        return;
    // Rescale comes before Measure: an autosized label is measured with the font at the new DPI.
    dpi_ = dpi;
    Rescale();
    box_ = Measure();
}

void Control::Invalidate() const
{
    context_.host->Invalidate(box_);
}

std::wstring Control::AccessibleName() const
{
    // The layout's accessible name wins, and an empty one falls back to the caption.
    return Widen(layout_.accessibleName.empty() ? layout_.caption : layout_.accessibleName);
}

// ---- Label ---------------------------------------------------------------------------------

Label::Label(const ControlLayout& layout, int row, const ControlContext& context)
    : Control(layout, row, context)
    , text_(Widen(layout.caption))
    , font_(layout.font, text_, context.dpi)
{
}

void Label::Create()
{
    box_ = Measure();
}

RECT Label::Measure() const
{
    RECT box = Scaled(layout_.bounds, dpi_);
    // Autosize keeps the scaled left and top and replaces only the right and bottom edges with the
    // text's extent.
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
    std::wstring wide = Widen(text);
    // Identical text returns early: no font change, no repaint, no name event.
    if (wide == text_)
        return;
    text_ = std::move(wide);
    font_.For(text_);
    Invalidate();
    // The name event is sent only where the name follows the text; a layout name stays fixed.
    if (layout_.accessibleName.empty())
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, context_.parent, OBJID_CLIENT, row_ + 1);
}

std::wstring Label::AccessibleName() const
{
    // text_, not the caption, so SetText changes what screen readers hear.
    return layout_.accessibleName.empty() ? text_ : Widen(layout_.accessibleName);
}

void Label::Paint(HDC dc) const
{
    // The background and the text in one call, cut at the edge: nothing flickers.  The font is
    // selected where dc has another one only: a form's own DC keeps the one it had last.
    if (GetCurrentObject(dc, OBJ_FONT) != font_.handle())
        SelectObject(dc, font_.handle());
    // Colours are read at each paint, so a changed window colour in the context shows on the next
    // paint.
    SetBkColor(dc, ColourRef(layout_.background, context_.windowColour));
    SetTextColor(dc, ColourRef(layout_.font.colour, context_.windowColour));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, box_.left, box_.top, ETO_OPAQUE | ETO_CLIPPED, &box_, text_.data(), static_cast<UINT>(text_.size()),
        nullptr);
}

// ---- Picture -------------------------------------------------------------------------------

void Picture::Create()
{
    // A bitmap resource is a packed bitmap in the mapped program file: it is drawn from there.
    const std::wstring name = ResourceName(PictureName(layout_.picture));
    HRSRC found = FindResourceW(context_.instance, name.c_str(), MAKEINTRESOURCEW(2)); // RT_BITMAP
    HGLOBAL loaded = found ? LoadResource(context_.instance, found) : nullptr;
    const auto* info = loaded ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
    // At least a full BITMAPINFOHEADER must be present, and only uncompressed BI_RGB data is
    // accepted.
    if (!info || SizeofResource(context_.instance, found) < sizeof(BITMAPINFOHEADER)
        || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biCompression != BI_RGB)
        throw std::runtime_error("the picture " + std::string(PictureName(layout_.picture)) + " cannot be loaded");
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The colour table has biClrUsed entries, or 2^biBitCount of them at 8 bits or fewer,
    // otherwise none. An 8-bit picture with biClrUsed 0 has 256 entries, so 1024 bytes lie between
    // the header and the pixels.
    const DWORD colours = header.biClrUsed ? header.biClrUsed : header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
    source_ = info;
    // The pixels follow the header and the colour table in the same resource memory.
    sourceBits_ = reinterpret_cast<const BYTE*>(info) + header.biSize + colours * sizeof(RGBQUAD);
    // A negative height marks a top-down bitmap; size_ keeps the absolute value.
    size_ = SIZE{header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
    box_ = Measure();
    // Rescale measures again itself, so box_ and scaled_ both describe the current DPI.
    Rescale();
}

RECT Picture::Measure() const
{
    // Only left and top come from the layout; width and height are the bitmap's own, then scaled.
    return Scaled(Rect{layout_.bounds.left, layout_.bounds.top, size_.cx, size_.cy}, dpi_);
}

void Picture::Rescale()
{
    const RECT box = Measure();
    const SIZE to{box.right - box.left, box.bottom - box.top};
    // At the bitmap's own size nothing is kept: Paint draws straight from the resource.
    if (to.cx == size_.cx && to.cy == size_.cy)
        scaled_.clear();
    else
        scaled_ = ScaledPixels(*source_, sourceBits_, to);
}

void Picture::Paint(HDC dc) const
{
    const int width = box_.right - box_.left;
    const int height = box_.bottom - box_.top;
    if (scaled_.empty()) {
        SetDIBitsToDevice(dc, box_.left, box_.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
            static_cast<UINT>(size_.cy), sourceBits_, source_, DIB_RGB_COLORS);
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // Negative height: scaled_ is read as top-down rows of 32-bit pixels at the box's size.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, box_.left, box_.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
        static_cast<UINT>(height), scaled_.data(), &info, DIB_RGB_COLORS);
}

// ---- Button --------------------------------------------------------------------------------

Button::Button(const ControlLayout& layout, int row, const ControlContext& context)
    : Control(layout, row, context)
    , font_(layout.font, Widen(layout.caption), context.dpi)
{
}

void Button::Create()
{
    box_ = Measure();
}

void Button::MakeWindow()
{
    // A second call does nothing, so the window is made once.
    if (hwnd_)
        return;
    // The manifest asks for the common controls 6: their BUTTON class is loaded here, from the
    // side-by-side assembly, as the window is made.
    const DWORD style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (visible_ ? WS_VISIBLE : 0);
    hwnd_ = CreateWindowExW(0, L"BUTTON", Widen(layout_.caption).c_str(), style, box_.left, box_.top,
        box_.right - box_.left, box_.bottom - box_.top, context_.parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(row_))), context_.instance, nullptr);
    if (!hwnd_)
        throw std::runtime_error("the control " + std::string(layout_.name) + " cannot be made");
    // The button's own procedure goes first.  The object lives in GWLP_USERDATA, which the
    // system's classes leave to the program: a window property would cost a round trip to
    // Wine's server on every message.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // GWLP_USERDATA is set before the procedure is swapped, so Proc finds the object on its first
    // message.
    classProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
}

void Button::SetVisible(bool visible)
{
    // Before the window exists, visible_ alone decides WS_VISIBLE in MakeWindow; SW_SHOWNA shows
    // the button without activating it.
    visible_ = visible;
    if (hwnd_)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

RECT Button::Measure() const
{
    return Scaled(layout_.bounds, dpi_);
}

void Button::Rescale()
{
    // The font is rescaled even with no window, so a later MakeWindow uses the font for the
    // current DPI.
    font_.SetDpi(dpi_, Widen(layout_.caption));
    if (!hwnd_)
        return;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
    const RECT box = Measure();
    SetWindowPos(hwnd_, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK Button::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Button*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The class procedure is read before the switch because WM_NCDESTROY clears GWLP_USERDATA.
    const WNDPROC classProc = self->classProc_;
    switch (message) {
    case WM_SETCURSOR:
        // Only the client area gets the hand or arrow; borders and other hit codes keep the class
        // behaviour.
        if (LOWORD(lParam) == HTCLIENT) {
            const bool hand = self->layout_.pointer == Pointer::Hand || self->context_.windowHand;
            SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_GETOBJECT:
        // The button shows its caption; screen readers hear the layout's name for it.
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT) && !self->layout_.accessibleName.empty()) {
            // A zero result falls through, and the class procedure answers with the caption.
            if (const LRESULT result = NamedAccessibleObject(hwnd, wParam, self->AccessibleName()))
                return result;
        }
        break;
    case WM_NCDESTROY:
        // The class procedure is restored and the pointer cleared, so no later message reaches
        // this object.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return CallWindowProcW(classProc, hwnd, message, wParam, lParam);
}

} // namespace shulin::win32
