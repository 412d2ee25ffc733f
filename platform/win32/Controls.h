#pragma once

#include "Dpi.h"
#include "Fonts.h"
#include "Layout.h"
#include "Toolkit.h"

#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

namespace shulin::win32 {

// What a control takes from its window.
struct ControlContext {
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    COLORREF windowColour = 0;  // the window's background, for Colour::Window
    bool windowHand = false;    // the hand over the whole client area
    FormEvents* events = nullptr;
    UINT dpi = kLayoutDpi;      // the window's DPI when the control is made
};

// The colour that colour names in a window whose background is windowColour.
COLORREF ColourRef(Colour colour, COLORREF windowColour);

// The child window of one layout row.  Its window is a child of the form's and goes with it;
// the object handles the messages that the control handles itself.
class Control {
public:
    // The control's id among its window's children.
    static int IdOf(int row) { return 100 + row; }

    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Makes the child window from the row's settings, hidden or shown as the row says.
    // Throws std::runtime_error when it cannot be made.
    virtual void Create() = 0;

    // Sets the text; labels only, others ignore it.
    virtual void SetText(std::string_view) {}

    void SetVisible(bool visible);

    // Scales the control to its window's new DPI: its place and size, its font, its picture.
    void SetDpi(UINT dpi);

    HWND hwnd() const { return hwnd_; }
    const ControlLayout& layout() const { return layout_; }
    int row() const { return row_; }

    // The control of a row.
    static std::unique_ptr<Control> Make(const ControlLayout& layout, int row, const ControlContext& context);

protected:
    Control(const ControlLayout& layout, int row, const ControlContext& context);

    // Makes the child window of class windowClass at Box() and routes its messages to Handle.
    void CreateChild(const wchar_t* windowClass, const std::wstring& text, DWORD style);

    // The control's place and size in its window's client area at dpi_.
    virtual RECT Box() const = 0;

    // Makes what the control draws with again at dpi_, before it takes its new Box().
    virtual void Rescale() {}

    // Handles a message of the control; returns false to leave it to the window class.
    virtual bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The mouse on a label or a picture: a press and release of the left button inside the
    // control is a click where the row has a handler; nothing else reacts.  Returns whether
    // message was a mouse button's.
    bool HandleMouse(UINT message, LPARAM lParam);

    const ControlLayout& layout_;
    const int row_;
    const ControlContext context_;
    UINT dpi_;
    HWND hwnd_ = nullptr;

private:
    bool pressed_ = false;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC classProc_ = nullptr; // the procedure of the control's window class
};

// A control that paints itself whole, opaque, on WM_PAINT and WM_PRINTCLIENT, and takes the
// mouse over all of its rectangle: a press and release of the left button inside it is a click,
// where the row has a handler.
class PaintedControl : public Control {
protected:
    using Control::Control;

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Draws the whole client area on dc.
    virtual void Paint(HDC dc) = 0;
};

// A label: one line of text from the top-left corner on an opaque background, cut at its edge;
// with autoSize, as large as its caption in its font at the window's DPI.  A press and release
// of the left button inside it is a click, where the row has a handler.
class Label : public PaintedControl {
public:
    Label(const ControlLayout& layout, int row, const ControlContext& context);

    void Create() override;
    void SetText(std::string_view text) override;


protected:
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    RECT Box() const override;
    void Rescale() override;
    void Paint(HDC dc) override;

private:
    std::wstring text_;
    ControlFont font_;
};

// A picture: a bitmap of the program's resources at its natural size scaled to the window's
// DPI (copied as it is at 96 dpi, each pixel repeated at a whole multiple, else smoothly
// resampled); clicks as on a label.
class Picture : public PaintedControl {
public:
    Picture(const ControlLayout& layout, int row, const ControlContext& context)
        : PaintedControl(layout, row, context)
    {
    }
    ~Picture() override;

    void Create() override;

protected:
    RECT Box() const override;
    void Rescale() override;
    void Paint(HDC dc) override;

private:
    HBITMAP source_ = nullptr; // as the resources hold it
    HBITMAP bitmap_ = nullptr; // at the window's DPI: source_ itself at 96 dpi
    SIZE size_{};              // of source_
};

// The platform's push button; its presses reach the window as BN_CLICKED.
class Button : public Control {
public:
    Button(const ControlLayout& layout, int row, const ControlContext& context);

    void Create() override;


protected:
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    RECT Box() const override;
    void Rescale() override;

private:
    ControlFont font_;
};

} // namespace shulin::win32
