#pragma once

#include "Application.h"
#include "FormWindow.h"
#include "Layout.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace shulin::win32::testing {

// Records what the toolkit hands a window.
struct Recorder : FormEvents {
    std::vector<int> clicks; // the rows, in order
    int ticks = 0;
    int closeQueries = 0;
    void Click(int control) override { clicks.push_back(control); }
    void Tick(int) override { ++ticks; }
    void CloseQuery(bool&) override { ++closeQueries; }
};

// The one application of the test program, set up on first use.
Application& TheApplication();

// Hands out the messages that arrive within milliseconds, as the loop does, and paints what
// the test changed in the windows.
void Pump(int milliseconds = 50);

// The pixels of a window's client area, read back from the screen.
class Pixels {
public:
    explicit Pixels(HWND hwnd);
    COLORREF at(int x, int y) const;
    // How many pixels of the rectangle have colour.
    int count(RECT area, COLORREF colour) const;
    // Whether every pixel of the rectangle has one of colours.
    bool only(RECT area, std::vector<COLORREF> colours) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};

// A child window's rectangle in its parent's client area.
RECT ClientRect(HWND control);

// What a screen reader learns of one child of a window's client area (a form's control: child
// id row + 1) through the window's accessible object.
struct AccessibleChild {
    bool found = false;
    std::wstring name;
    long role = 0;
    long state = 0;
    RECT box{}; // in the window's client area
};
AccessibleChild AccessibleChildOf(HWND window, long child);

// The accessible object of a window's client area; the caller releases it.  Fails the test
// where there is none.
IAccessible* ClientObject(HWND window);

// The character height of font: without internal leading, as Font.Height counts it.
int CharacterHeight(HFONT font);

// The windows built from the program's three layouts, Form1 first (the main window), hidden.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window of form 0..2, one of its controls and the control's box in the client area,
    // as a screen reader finds it.
    FormWindow& Form(int form) const { return static_cast<FormWindow&>(*forms[form]); }
    const Control& ControlOf(int form, int row) const { return Form(form).control(row); }
    RECT Box(int form, int row) const;

    Recorder events[3];
    std::unique_ptr<NativeWindow> forms[3];
    static const FormLayout* const kLayouts[3];
};

} // namespace shulin::win32::testing
