#pragma once

#include "Layout.h"

#include <cstdint>
#include <vector>

#include <windows.h>

// The windows' scale.  The layouts give pixels at 96 dpi; a window draws them at its own DPI,
// every length multiplied by dpi / 96.  The per-monitor functions come from Windows 10 (1607);
// where they are missing (Windows 7, 8 and 8.1) these fall back to what that Windows has.
namespace shulin::win32 {

inline constexpr UINT kLayoutDpi = 96;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// A length of the layouts at dpi, rounded to the nearest pixel.
int Scaled(int length, UINT dpi);

// A rectangle of the layouts at dpi.  Each edge is scaled on its own, so that boxes that touch
// or line up at 96 dpi touch or line up at every dpi.
RECT Scaled(const Rect& rect, UINT dpi);

// The DPI of the primary screen, which a process that is not per-monitor aware works in.
UINT SystemDpi();

// The DPI of a window: that of its monitor where Windows keeps one per monitor, else the
// system's.
UINT WindowDpi(HWND hwnd);

// Widens client, a client area, to the frame of a window of style and exStyle without a menu,
// at dpi.
void AdjustFrame(RECT& client, DWORD style, DWORD exStyle, UINT dpi);

// The pixels of the bitmap source (a packed device-independent bitmap: its header and colour
// table, then bits) at size to, as 32-bit pixels with the top row first: each pixel repeated
// where to is a whole multiple of source's size, else resampled smoothly (bilinear).  Throws
// std::runtime_error or std::bad_alloc when there is no memory for them.
std::vector<std::uint32_t> ScaledPixels(const BITMAPINFO& source, const void* bits, SIZE to);

} // namespace shulin::win32
