/*
 * Scales the 96-dpi layouts to a window's DPI and finds the per-monitor DPI functions of user32
 * and shcore at run time, so each call can fall back to what older Windows has. Api builds one
 * table of function pointers on first use, and the other functions read it. WindowDpi tries
 * GetDpiForWindow, then GetDpiForMonitor, then SystemDpi. ScaledPixels has GDI unpack a packed
 * bitmap into 32-bit top-down pixels, then repeats or bilinearly mixes them to the requested size.
 */
#include "Dpi.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace shulin::win32 {

namespace {

// The functions of user32 and shcore that older Windows lacks, looked up once.
struct Functions {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using GetDpiForSystemFn = UINT(WINAPI*)();
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*); // Windows 8.1

    // Each pointer stays null where its export is missing.
    GetDpiForWindowFn getDpiForWindow = nullptr;
    GetDpiForSystemFn getDpiForSystem = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
    GetDpiForMonitorFn getDpiForMonitor = nullptr;

    Functions()
    {
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
            getDpiForSystem = reinterpret_cast<GetDpiForSystemFn>(
                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
            adjustWindowRectExForDpi = reinterpret_cast<AdjustWindowRectExForDpiFn>(
                reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
        }
        // shcore is loaded only when GetDpiForWindow is missing, so getDpiForMonitor stays null
        // where the newer call exists.
        if (!getDpiForWindow) {
            if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) // kept for the life of the process
                getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFn>(
                    reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        }
    }
};

const Functions& Api()
{
    // A function-local static, so the table is built once, on the first call.
    static const Functions functions;
    return functions;
}

} // namespace

int Scaled(int length, UINT dpi)
{
    // MulDiv rounds to the nearest pixel: 10 at 144 dpi gives 15, and 11 gives 16.5, which rounds
    // to 17.
    return dpi == kLayoutDpi ? length : MulDiv(length, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}

RECT Scaled(const Rect& rect, UINT dpi)
{
    // The far edges come from the scaled far edge, not the scaled width. At 144 dpi, a box at left
    // 1 with width 1 runs from 2 to 3, and a box starting at 2 also starts at 3.
    return RECT{Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.left + rect.width, dpi),
        Scaled(rect.top + rect.height, dpi)};
}

UINT SystemDpi()
{
    if (Api().getDpiForSystem)
        return Api().getDpiForSystem();
    HDC screen = GetDC(nullptr);
    // GetDC may fail, and a zero reading then falls back to 96.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

UINT WindowDpi(HWND hwnd)
{
    if (Api().getDpiForWindow) {
        // A zero result, for a window it cannot read, skips the monitor branch and goes straight
        // to SystemDpi.
        if (const UINT dpi = Api().getDpiForWindow(hwnd))
            return dpi;
    } else if (Api().getDpiForMonitor) {
        UINT x = 0, y = 0;
        // The nearest monitor is used even for a window off every screen; only the horizontal DPI
        // is returned.
        if (SUCCEEDED(Api().getDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && x)
            return x; // 0: MDT_EFFECTIVE_DPI
    }
    return SystemDpi();
}

void AdjustFrame(RECT& client, DWORD style, DWORD exStyle, UINT dpi)
{
    if (Api().adjustWindowRectExForDpi)
        Api().adjustWindowRectExForDpi(&client, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&client, style, FALSE, exStyle); // the frame at the system DPI
}

std::vector<std::uint32_t> ScaledPixels(const BITMAPINFO& source, const void* bits, SIZE to)
{
    const SIZE from{source.bmiHeader.biWidth, std::abs(source.bmiHeader.biHeight)};
    // The sizes are checked before they are multiplied into buffer lengths.
    if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0)
        throw std::runtime_error("a picture cannot be scaled to nothing");

    // The source as 32-bit pixels, the top row first, drawn by GDI from whatever it holds.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = from.cx;
    // The negative height makes the section top-down, so row 0 of unpacked is the top row whatever
    // the source's order.
    info.bmiHeader.biHeight = -from.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* unpacked = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &unpacked, nullptr, 0);
    HDC memory = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!memory) {
        if (bitmap)
            DeleteObject(bitmap);
        throw std::runtime_error("no memory for a picture at this DPI");
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    // GDI converts the source from its own depth, palette and row order into the 32-bit section.
    SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(from.cx), static_cast<DWORD>(from.cy), 0, 0, 0,
        static_cast<UINT>(from.cy), bits, &source, DIB_RGB_COLORS);
    // GdiFlush makes GDI finish writing before the bits are read directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(unpacked);
    // The pixels are copied out so the section and DC can be freed before the scaling loop.
    const std::vector<std::uint32_t> in(first, first + static_cast<std::size_t>(from.cx) * static_cast<std::size_t>(from.cy));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);

    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(to.cx) * static_cast<std::size_t>(to.cy));
    auto* out = scaled.data();
    auto pixel = [&](int x, int y) { return in[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.cx) + static_cast<std::size_t>(x)]; };

    // Both sides must be the same whole multiple. 16x16 to 32x32 gives factor 2 and repeats
    // pixels. 16x16 to 24x24 gives factor 1, and since 24 is not 16 it is mixed. Shrinking gives
    // factor 0 and is also mixed.
    const int factor = to.cx / from.cx;
    if (to.cx == factor * from.cx && to.cy == factor * from.cy) {
        for (int y = 0; y < to.cy; ++y) {
            for (int x = 0; x < to.cx; ++x)
                *out++ = pixel(x / factor, y / factor);
        }
    } else {
        // Where the centre of each new pixel falls in the source, between the four nearest.
        auto place = [](int at, int toLength, int fromLength, int& low, int& high, double& fraction) {
            // This maps the centre of output pixel at back into the source. From 4 to 8, pixel 3
            // maps to 3.5*4/8-0.5 = 1.25, so low is 1, high is 2 and fraction is 0.25. Clamping
            // makes the edges repeat the border pixel.
            const double position = std::clamp((at + 0.5) * fromLength / toLength - 0.5, 0.0, fromLength - 1.0);
            low = static_cast<int>(std::floor(position));
            high = std::min(low + 1, fromLength - 1);
            fraction = position - low;
        };
        for (int y = 0; y < to.cy; ++y) {
            int y0, y1;
            double fy;
            place(y, to.cy, from.cy, y0, y1, fy);
            for (int x = 0; x < to.cx; ++x) {
                int x0, x1;
                double fx;
                place(x, to.cx, from.cx, x0, x1, fx);
                std::uint32_t mixed = 0;
                // Only the three low bytes are mixed, which are blue, green and red; the top byte
                // of each result stays zero.
                for (int shift = 0; shift < 24; shift += 8) {
                    auto channel = [shift](std::uint32_t value) { return static_cast<double>((value >> shift) & 0xFF); };
                    const double top = channel(pixel(x0, y0)) * (1 - fx) + channel(pixel(x1, y0)) * fx;
                    const double bottom = channel(pixel(x0, y1)) * (1 - fx) + channel(pixel(x1, y1)) * fx;
                    const auto value = static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
                    // The min keeps a rounded value within one byte.
                    mixed |= std::min<std::uint32_t>(value, 255) << shift;
                }
                *out++ = mixed;
            }
        }
    }
    return scaled;
}

} // namespace shulin::win32
