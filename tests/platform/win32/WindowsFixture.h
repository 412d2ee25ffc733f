#pragma once

#include "Application.h"
#include "FormWindow.h"
#include "Layout.h"

#include <gtest/gtest.h>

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

// Hands out the messages that arrive within milliseconds, as the loop does.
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

// A control's rectangle in its window's client area.
RECT ClientRect(HWND control);

// The windows built from the program's three layouts, Form1 first (the main window), hidden.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window of form 0..2 and of one of its controls.
    FormWindow& Form(int form) const { return static_cast<FormWindow&>(*forms[form]); }
    HWND ControlOf(int form, int row) const;

    Recorder events[3];
    std::unique_ptr<NativeWindow> forms[3];
    static const FormLayout* const kLayouts[3];
};

} // namespace shulin::win32::testing
