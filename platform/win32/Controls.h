#pragma once

#include "Dpi.h"
#include "Fonts.h"
#include "Layout.h"
#include "Toolkit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace shulin::win32 {

// The window that paints its graphic controls.
class ControlHost {
public:
    // Has the part area of the client area painted again once the event being handled is
    // over; nothing while the window is off screen.
    virtual void Invalidate(const RECT& area) = 0;

protected:
    ~ControlHost() = default;
};

// What a control takes from its window.
struct ControlContext {
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    ControlHost* host = nullptr;
    COLORREF windowColour = 0;  // the window's background, for Colour::Window
    bool windowHand = false;    // the hand over the whole client area
    FormEvents* events = nullptr;
    UINT dpi = kLayoutDpi;      // the window's DPI when the control is made
};

// The colour that colour names in a window whose background is windowColour.
COLORREF ColourRef(Colour colour, COLORREF windowColour);

// One layout row of a window.  Labels and pictures are graphic controls: they have no window
// of their own, their form paints them in its client area and finds them under the mouse.
// The push button is a child window of the form.
class Control {
public:
    // The id of the child window of a row among its form's children.
    static int IdOf(int row) { return 100 + row; }

    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Makes what the control needs from the row's settings, shown or hidden as the row says.
    // Throws std::runtime_error when it cannot be made.
    virtual void Create() = 0;

    // Makes the control's child window, if it has one, where it is not made yet: a window
    // calls it before it first comes on screen.  Throws std::runtime_error when it cannot be
    // made.
    virtual void MakeWindow() {}

    // Sets the text; labels only, others ignore it.
    virtual void SetText(std::string_view) {}

    // Shows or hides the control.
    virtual void SetVisible(bool visible);

    // Scales the control to its window's new DPI: its place and size, its font, its picture.
    void SetDpi(UINT dpi);

    // Draws the control whole at its box on dc, opaque; the caller clips.  May leave its font
    // and colours selected in dc.  Graphic controls only.
    virtual void Paint(HDC) const {}

    // The control's place and size in its window's client area at the window's DPI.
    const RECT& box() const { return box_; }
    bool visible() const { return visible_; }
    // The child window; null for a graphic control, and for the button until its window first
    // comes on screen.
    HWND hwnd() const { return hwnd_; }
    // The font of its text; null for a picture.
    virtual HFONT font() const { return nullptr; }
    // What a screen reader hears: the layout's name where it gives one, else the text shown.
    virtual std::wstring AccessibleName() const;
    const ControlLayout& layout() const { return layout_; }
    int row() const { return row_; }

    // The control of a row.
    static std::unique_ptr<Control> Make(const ControlLayout& layout, int row, const ControlContext& context);

protected:
    Control(const ControlLayout& layout, int row, const ControlContext& context);

    // The control's box at dpi_.
    virtual RECT Measure() const = 0;

    // Makes what the control draws with again at dpi_, before it takes its new box.
    virtual void Rescale() {}

    // Has the form paint the control's box again.
    void Invalidate() const;

    const ControlLayout& layout_;
    const int row_;
    const ControlContext context_;
    UINT dpi_;
    RECT box_{};
    bool visible_;
    HWND hwnd_ = nullptr;
};

// A label: one line of text from the top-left corner on an opaque background, cut at its edge;
// with autoSize, as large as its caption in its font at the window's DPI.
class Label final : public Control {
public:
    Label(const ControlLayout& layout, int row, const ControlContext& context);

    void Create() override;
    void SetText(std::string_view text) override;
    void Paint(HDC dc) const override;
    HFONT font() const override { return font_.handle(); }
    std::wstring AccessibleName() const override;

protected:
    RECT Measure() const override;
    void Rescale() override;

private:
    std::wstring text_;
    ControlFont font_;
};

// A picture: a bitmap of the program's resources at its natural size scaled to the window's
// DPI (drawn as it is at 96 dpi, each pixel repeated at a whole multiple, else smoothly
// resampled).
class Picture final : public Control {
public:
    Picture(const ControlLayout& layout, int row, const ControlContext& context)
        : Control(layout, row, context)
    {
    }

    void Create() override;
    void Paint(HDC dc) const override;

protected:
    RECT Measure() const override;
    void Rescale() override;

private:
    // The bitmap as the program's resources hold it: read in place, never copied.
    const BITMAPINFO* source_ = nullptr;
    const void* sourceBits_ = nullptr;
    SIZE size_{};
    std::vector<std::uint32_t> scaled_; // top row first, at box_'s size; none where it is size_
};

// The platform's push button, a child window; its presses reach the window as BN_CLICKED.  Its
// window, and with it the common controls that draw it, is made when its form first comes on
// screen: a form that stays off screen needs neither.
class Button final : public Control {
public:
    Button(const ControlLayout& layout, int row, const ControlContext& context);

    void Create() override;
    void MakeWindow() override;
    void SetVisible(bool visible) override;
    HFONT font() const override { return font_.handle(); }

protected:
    RECT Measure() const override;
    void Rescale() override;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    ControlFont font_;
    WNDPROC classProc_ = nullptr; // the procedure of the button's window class
};

} // namespace shulin::win32
