#pragma once

#include <string>

#include <windows.h>

namespace shulin::win32 {

// The answer to WM_GETOBJECT (wParam) for the client area of hwnd: its standard accessible
// object, with name as its name.  For a control whose text does not say what it is (">>>>>>>>"
// is the next problem); screen readers ask through MSAA.  0 where the object cannot be made.
LRESULT NamedAccessibleObject(HWND hwnd, WPARAM wParam, const std::wstring& name);

} // namespace shulin::win32
