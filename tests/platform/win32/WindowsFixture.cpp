/*
 * Test helpers for the Win32 windows: a shared application, a timed message pump, screen readback
 * of a client area, and accessibility queries for control boxes. WindowsTest builds one window per
 * layout through the shared application before each test, Form1 as the main window. It destroys
 * them in reverse after the test, then pumps so the destruction's messages are handled. Box finds
 * a control's rectangle through the accessible object, as a screen reader would.
 */
#include "WindowsFixture.h"

#include "Controls.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <algorithm>

namespace shulin::win32::testing {

Application& TheApplication()
{
    // Built and initialised on the first call and never deleted, so every test shares the one
    // application.
    static Application* application = [] {
        auto* made = new Application(GetModuleHandleW(nullptr));
        made->Initialise();
        return made;
    }();
    return *application;
}

void Pump(int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    // A do-while, so even Pump(0) dispatches the waiting messages and paints once.
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is not dispatched; the pump runs on until its deadline either way.
            if (message.message != WM_QUIT)
                Application::Dispatch(message);
        }
        FormWindow::PaintChanges(); // what the test itself changed
        Sleep(5);
    } while (GetTickCount64() < end);
}

Pixels::Pixels(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    width_ = client.right;
    height_ = client.bottom;
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    // A negative height makes a top-down DIB, so row 0 of bits is the top row, matching at's y *
    // width_ + x.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, window, 0, 0, SRCCOPY);
    // Makes sure the BitBlt has written into the section before its bits are read.
    GdiFlush();
    const auto* bgra = static_cast<const unsigned char*>(bits);
    pixels_.resize(static_cast<std::size_t>(width_ * height_));
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = RGB(bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
}

COLORREF Pixels::at(int x, int y) const
{
    return pixels_.at(static_cast<std::size_t>(y * width_ + x));
}

int Pixels::count(RECT area, COLORREF colour) const
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            n += at(x, y) == colour;
    }
    return n;
}

bool Pixels::only(RECT area, std::vector<COLORREF> colours) const
{
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (std::find(colours.begin(), colours.end(), at(x, y)) == colours.end())
                return false;
        }
    }
    return true;
}

RECT ClientRect(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    // Maps both corners from screen to parent client coordinates: a control at screen (300, 200)
    // in a parent whose client origin is at (250, 150) gives (50, 50).
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

IAccessible* ClientObject(HWND window)
{
    IAccessible* accessible = nullptr;
    const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
        reinterpret_cast<void**>(&accessible));
    EXPECT_TRUE(SUCCEEDED(result) && accessible) << "no accessible object";
    return SUCCEEDED(result) ? accessible : nullptr;
}

int CharacterHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Internal leading is subtracted to give the character height that Font.Height counts.
    return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
}

AccessibleChild AccessibleChildOf(HWND window, long child)
{
    AccessibleChild found;
    IAccessible* accessible = ClientObject(window);
    if (!accessible)
        return found;
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    BSTR name = nullptr;
    VARIANT role, state;
    long left = 0, top = 0, width = 0, height = 0;
    // Fields are filled only when all four queries succeed; otherwise found stays false and box
    // empty.
    if (SUCCEEDED(accessible->get_accName(id, &name)) && SUCCEEDED(accessible->get_accRole(id, &role))
        && SUCCEEDED(accessible->get_accState(id, &state))
        && SUCCEEDED(accessible->accLocation(&left, &top, &width, &height, id))) {
        found.found = true;
        found.name = name ? name : L"";
        found.role = role.vt == VT_I4 ? role.lVal : -1;
        found.state = state.vt == VT_I4 ? state.lVal : -1;
        found.box = RECT{left, top, left + width, top + height};
        // accLocation reports screen coordinates; these are mapped into the window's client area.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&found.box), 2);
    }
    SysFreeString(name);
    accessible->Release();
    return found;
}

const FormLayout* const WindowsTest::kLayouts[3] = {&TForm1::kLayout, &TForm2::kLayout, &TForm3::kLayout};

void WindowsTest::SetUp()
{
    Application& application = TheApplication();
    for (int i = 0; i < 3; ++i)
        forms[i] = application.BuildWindow(*kLayouts[i], events[i], i == 0 ? WindowRole::Main : WindowRole::Other);
}

void WindowsTest::TearDown()
{
    // Reverse order, so the main window, Form1, goes last.
    for (int i = 2; i >= 0; --i)
        forms[i].reset();
    Pump(10);
}

RECT WindowsTest::Box(int form, int row) const
{
    // Child id 0 is the client object itself, so control row r has id r + 1.
    const AccessibleChild child = AccessibleChildOf(Form(form).hwnd(), row + 1);
    EXPECT_TRUE(child.found) << kLayouts[form]->name << " row " << row;
    return child.box;
}

} // namespace shulin::win32::testing
