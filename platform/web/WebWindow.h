#pragma once

#include "Layout.h"
#include "Toolkit.h"

#include <string_view>

namespace shulin {

class WebToolkit;

// A window of the program on the page, built from its layout: a tool-window frame on the
// page's desktop with a caption and a close box, one element per row of the layout, and the
// layout's timers.  It is known to the page by its number.
class WebWindow final : public NativeWindow {
public:
    // Builds the window, hidden, with every control and timer of layout.  Throws
    // std::runtime_error when a control cannot be made.  number is the window's in toolkit,
    // which it leaves when destroyed.
    WebWindow(WebToolkit& toolkit, int number, const FormLayout& layout, FormEvents& events);
    ~WebWindow() override;

    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    void Show() override;
    void Hide() override;
    void SetText(int control, std::string_view text) override;
    void SetVisible(int control, bool visible) override;

    int number() const { return number_; }
    bool shown() const { return shown_; }
    FormEvents& events() const { return events_; }

private:
    WebToolkit& toolkit_;
    const int number_;
    FormEvents& events_;
    bool shown_ = false;
};

// The CSS colour of a layout's colour; window is the colour of the control's window.
std::string_view CssColour(Colour colour, Colour window);

} // namespace shulin
