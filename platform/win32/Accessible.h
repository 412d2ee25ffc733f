#pragma once

#include <string>

#include <windows.h>

namespace shulin::win32 {

// The answer to WM_GETOBJECT (wParam) for the client area of hwnd: its standard accessible
// object, with name as its name.  For a control whose text does not say what it is (">>>>>>>>"
// is the next problem); screen readers ask through MSAA.  0 where the object cannot be made.
LRESULT NamedAccessibleObject(HWND hwnd, WPARAM wParam, const std::wstring& name);

// The answer to WM_GETOBJECT (wParam) for the client area of form, a FormWindow: the standard
// accessible object of its client area, with every control of the form as a child, child id
// row + 1.  A graphic control is a simple child (its name, its role: static text or graphic,
// its place on screen, whether it is shown, hit testing); the push button's child is the
// button's own object, and a simple push-button child until its window is made.  0 where the object cannot be made.  The object holds the window's
// handle only: once the window is gone, it answers that it is gone.
LRESULT FormAccessibleObject(HWND form, WPARAM wParam);

} // namespace shulin::win32
