/*
 * Turns a FormLayout into calls on the page. The constructor asks for the hidden frame, then makes
 * one element per layout row through MakeControl, which sets the font before making each text
 * control, and adds the timers last. If a control fails, the page window is removed and the error
 * passes on, so no half-built window stays on the page. The destructor takes the window out of the
 * toolkit's table before removing it from the page. CssColour maps the layout's colours to CSS
 * colour strings.
 */
#include "WebWindow.h"

#include "Page.h"
#include "WebToolkit.h"

#include <stdexcept>
#include <string>

namespace shulin {

namespace {

// Makes the element of one row of a layout.
void MakeControl(int window, int row, const ControlLayout& control, Colour windowColour)
{
    const Rect& box = control.bounds;
    const bool hand = control.pointer == Pointer::Hand;
    const bool clickable = control.onClick != nullptr;
    // SetFont only applies to the next control made, so it must come before AddLabel or AddButton;
    // pictures draw no text and skip it.
    if (control.kind != ControlKind::Picture) {
        const FontSpec& font = control.font;
        page::SetFont(font.face, BundledStandIn(font.face).family, font.pixels(), font.bold, font.italic,
            CssColour(font.colour, windowColour));
    }
    switch (control.kind) {
    case ControlKind::Label:
        page::AddLabel(window, row, control.name, box.left, box.top, box.width, box.height, control.autoSize, control.caption,
            CssColour(control.background, windowColour), hand, control.visible, control.accessibleName, clickable);
        break;
    case ControlKind::Picture:
        if (!page::AddPicture(window, row, control.name, box.left, box.top, PictureName(control.picture), hand, control.visible,
                control.accessibleName, clickable)) {
            // This failure reaches the constructor's catch, which removes the whole window before
            // rethrowing.
            throw std::runtime_error("the picture pictures/" + std::string(PictureName(control.picture)) +
                ".webp cannot be loaded");
        }
        break;
    case ControlKind::Button:
        page::AddButton(window, row, control.name, box.left, box.top, box.width, box.height, control.caption, hand,
            control.visible, control.accessibleName);
        break;
    }
}

} // namespace

// Every result is a string literal, so the returned view stays valid for the life of the program.
std::string_view CssColour(Colour colour, Colour window)
{
    switch (colour) {
    // Colour::Window takes the window's colour: a label with a Window background on a MoneyGreen
    // window gets "rgb(192, 220, 192)".
    case Colour::Window: return CssColour(window, window);
    case Colour::MoneyGreen: return "rgb(192, 220, 192)";
    case Colour::SkyBlue: return "rgb(166, 202, 240)";
    case Colour::Blue: return "rgb(0, 0, 255)";
    case Colour::Fuchsia: return "rgb(255, 0, 255)";
    case Colour::Aqua: return "rgb(0, 255, 255)";
    case Colour::Red: return "rgb(255, 0, 0)";
    case Colour::Teal: return "rgb(0, 128, 128)";
    // The system colours, as the browser gives them.
    case Colour::WindowText: return "CanvasText";
    case Colour::InfoBk: return "InfoBackground";
    }
    // A value outside the listed cases falls back to the system text colour.
    return "CanvasText";
}

WebWindow::WebWindow(WebToolkit& toolkit, int number, const FormLayout& layout, FormEvents& events)
    : toolkit_(toolkit)
    , number_(number)
    , events_(events)
{
    page::BuildWindow(number, layout.name, layout.caption, layout.left, layout.top, layout.clientWidth, layout.clientHeight,
        CssColour(layout.color, layout.color), layout.cursor == Pointer::Hand, layout.font.face,
        BundledStandIn(layout.font.face).family);
    // Rows are numbered in layout order, so a control's row here is the index later passed to
    // SetText, SetVisible and in click events.
    try {
        for (std::size_t row = 0; row < layout.controls.size(); ++row)
            MakeControl(number, static_cast<int>(row), layout.controls[row], layout.color);
    } catch (...) {
        page::DestroyWindow(number);
        throw;
    }
    // Timers come only after every control is made, so a failed window has no timer left ticking.
    for (std::size_t timer = 0; timer < layout.timers.size(); ++timer)
        page::AddTimer(number, static_cast<int>(timer), layout.timers[timer].interval);
}

WebWindow::~WebWindow()
{
    // Leaving the table first means no later event for this number can reach a window that is half
    // gone.
    toolkit_.Forget(number_);
    page::DestroyWindow(number_);
}

void WebWindow::Show()
{
    // shown_ is what EndSession reads to find the window on screen.
    shown_ = true;
    page::ShowWindow(number_);
}

void WebWindow::Hide()
{
    shown_ = false;
    page::HideWindow(number_);
}

void WebWindow::SetText(int control, std::string_view text)
{
    page::SetText(number_, control, text);
}

void WebWindow::SetVisible(int control, bool visible)
{
    page::SetVisible(number_, control, visible);
}

} // namespace shulin
