// The windows at the DPI that Wine was started with (dpi.sh runs this program at 96, 120, 144
// and 192 dpi and names the DPI in SHULIN_TEST_DPI): the process works at that DPI itself,
// places, sizes and fonts scale by dpi / 96, a text that fits its box at 96 dpi fits it at
// every DPI, pictures are drawn at the scaled size, and a window told of another DPI scales to
// it and back.

#include "WindowsFixture.h"

#include "Controls.h"
#include "Dpi.h"
#include "Fonts.h"
#include "Resources.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace shulin::win32::testing {
namespace {

UINT DesktopDpi()
{
    const char* named = std::getenv("SHULIN_TEST_DPI");
    return named ? static_cast<UINT>(std::atoi(named)) : kLayoutDpi;
}

std::string Name(const FormLayout& form, const ControlLayout& control)
{
    return std::string(form.name) + "." + std::string(control.name);
}

// 32-bit pixels, the top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Image FromBitmap(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> bgra(static_cast<std::size_t>(4 * width * height));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS);
    Image image{width, height, {}};
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        image.pixels.push_back(RGB(bgra[i + 2], bgra[i + 1], bgra[i]));
    return image;
}

// What a control draws, the window asked to draw into memory: the whole of the control's box,
// whatever lies on screen.
Image Drawn(const FormWindow& form, const RECT& box)
{
    RECT client;
    GetClientRect(form.hwnd(), &client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageW(form.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    SelectObject(memory, old);
    const Image whole = FromBitmap(memory, bitmap, client.right, client.bottom);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Image image{box.right - box.left, box.bottom - box.top, {}};
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x)
            image.pixels.push_back(whole.at(x, y));
    }
    return image;
}

// The picture file as the program carries it.
Image Source(std::string_view picture)
{
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), ResourceName(picture).c_str(),
        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC screen = GetDC(nullptr);
    Image image = FromBitmap(screen, bitmap, info.bmWidth, info.bmHeight);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return image;
}

// Form f at dpi: the client area and every control's edges at the layout's times dpi / 96, to
// the pixel that rounding costs; a label that sizes itself as large as its caption in its font;
// the fonts' characters as high as the layout's times dpi / 96.
void ExpectScaled(const FormWindow& form, UINT dpi)
{
    const FormLayout& layout = form.layout();
    const double scale = dpi / 96.0;
    RECT client;
    GetClientRect(form.hwnd(), &client);
    EXPECT_NEAR(client.right, layout.clientWidth * scale, 1) << layout.name;
    EXPECT_NEAR(client.bottom, layout.clientHeight * scale, 1) << layout.name;
    for (std::size_t row = 0; row < layout.controls.size(); ++row) {
        const ControlLayout& control = layout.controls[row];
        SCOPED_TRACE(Name(layout, control));
        const HFONT font = form.control(static_cast<int>(row)).font();
        const RECT rect = AccessibleChildOf(form.hwnd(), static_cast<long>(row) + 1).box;
        EXPECT_NEAR(rect.left, control.bounds.left * scale, 1);
        EXPECT_NEAR(rect.top, control.bounds.top * scale, 1);
        if (control.kind == ControlKind::Label && control.autoSize) {
            const SIZE size = TextExtent(font, Widen(control.caption));
            EXPECT_EQ(rect.right - rect.left, size.cx);
            EXPECT_EQ(rect.bottom - rect.top, size.cy);
        } else {
            EXPECT_NEAR(rect.right, (control.bounds.left + control.bounds.width) * scale, 1);
            EXPECT_NEAR(rect.bottom, (control.bounds.top + control.bounds.height) * scale, 1);
        }
        if (control.kind != ControlKind::Picture) {
            // GDI rounds ascent, descent and leading apiece: a pixel either way is the face's.
            EXPECT_NEAR(CharacterHeight(font), control.font.pixels() * scale, 1.5);
        }
    }
}

using DpiTest = WindowsTest;

// A setting of the manifest's windowsSettings, as the loader read it; "(none)" where it has none.
std::wstring ManifestSetting(const wchar_t* space, const wchar_t* name)
{
    using Query = BOOL(WINAPI*)(DWORD, HANDLE, const wchar_t*, const wchar_t*, wchar_t*, SIZE_T, SIZE_T*);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryActCtxSettingsW")));
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!query || !query(0, nullptr, space, name, value, 64, &written))
        return L"(none)";
    return value;
}

TEST_F(DpiTest, TheProgramDrawsAtTheDesktopsDpiItself)
{
    // What Windows reads to leave the scaling to the program: per-monitor v2, v1 where v2 is not
    // known, and the system DPI on Windows 7 and 8.  (Wine 8 gives every process per-monitor
    // awareness and the LogPixels DPI, manifest or not, and stretches nothing; the sizes below
    // are the program's own doing.)
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
        L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");

    const UINT dpi = DesktopDpi();
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX)), dpi) << "Wine took LogPixels";
    ReleaseDC(nullptr, screen);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(Form(f).dpi(), dpi) << kLayouts[f]->name;
}

TEST_F(DpiTest, WindowsScaleAsAWhole)
{
    const UINT dpi = DesktopDpi();
    for (int f = 0; f < 3; ++f) {
        RECT frame, client;
        GetWindowRect(Form(f).hwnd(), &frame);
        GetClientRect(Form(f).hwnd(), &client);
        EXPECT_NEAR(frame.left, kLayouts[f]->left * dpi / 96.0, 1) << kLayouts[f]->name << ": the frame's corner";
        EXPECT_NEAR(frame.top, kLayouts[f]->top * dpi / 96.0, 1) << kLayouts[f]->name;
        EXPECT_GT(frame.right - frame.left, client.right) << kLayouts[f]->name << ": the frame around the client area";
        ExpectScaled(Form(f), dpi);
    }
}

TEST_F(DpiTest, ATextThatFitsItsBoxAt96DpiFitsItAtEveryDpi)
{
    struct Case {
        int form, row;
        std::vector<const char*> texts;
    };
    const std::vector<const char*> questions{"7+2=", "10-10=", "99+99=", "100-37=", "99999+1=", "54321-12345="};
    const std::vector<const char*> candidates{"0", "9", "10", "100", "1999", "100000"};
    const std::vector<const char*> readouts{"范围是2", "范围是10", "范围是100", "范围是>100"};
    std::vector<Case> cases;
    for (int f : {1, 2}) {
        cases.push_back({f, 19, questions});
        for (int row = 20; row <= 23; ++row)
            cases.push_back({f, row, candidates});
        cases.push_back({f, 24, readouts});
    }
    int fitting = 0;
    for (const Case& c : cases) {
        const ControlLayout& layout = kLayouts[c.form]->controls[static_cast<std::size_t>(c.row)];
        const Control& label = ControlOf(c.form, c.row);
        const RECT box = Box(c.form, c.row);
        for (const char* text : c.texts) {
            SCOPED_TRACE(Name(*kLayouts[c.form], layout) + " \"" + text + "\"");
            const std::wstring wide = Widen(text);
            ControlFont at96(layout.font, wide);
            const SIZE size96 = TextExtent(at96.handle(), wide);
            if (size96.cx > layout.bounds.width || size96.cy > layout.bounds.height)
                continue; // cut at its edge at 96 dpi already
            ++fitting;
            Form(c.form).SetText(c.row, text);
            const SIZE size = TextExtent(label.font(), wide);
            EXPECT_LE(size.cx, box.right - box.left);
            EXPECT_LE(size.cy, box.bottom - box.top);
        }
    }
    EXPECT_GT(fitting, 40) << "most of the texts fit at 96 dpi";

    // The button's caption, which the button centres in its box.
    for (int f : {1, 2}) {
        const RECT box = Box(f, 27);
        const SIZE size = TextExtent(ControlOf(f, 27).font(), Widen(kLayouts[f]->controls[27].caption));
        EXPECT_LT(size.cx, box.right - box.left) << kLayouts[f]->name;
        EXPECT_LT(size.cy, box.bottom - box.top) << kLayouts[f]->name;
    }
}

// Whether a channel of colour lies between those of the four source pixels around the centre of
// the scaled pixel x, y (a pixel of slack for rounding).
bool Between(const Image& source, const Image& scaled, int x, int y)
{
    auto around = [](int at, int scaledLength, int sourceLength, int& low, int& high) {
        const double position = (at + 0.5) * sourceLength / scaledLength - 0.5;
        low = std::clamp(static_cast<int>(std::floor(position)), 0, sourceLength - 1);
        high = std::clamp(static_cast<int>(std::ceil(position)), 0, sourceLength - 1);
    };
    int x0, x1, y0, y1;
    around(x, scaled.width, source.width, x0, x1);
    around(y, scaled.height, source.height, y0, y1);
    const COLORREF corners[] = {source.at(x0, y0), source.at(x1, y0), source.at(x0, y1), source.at(x1, y1)};
    const COLORREF colour = scaled.at(x, y);
    for (int shift : {0, 8, 16}) {
        int low = 255, high = 0;
        for (COLORREF corner : corners) {
            low = std::min(low, static_cast<int>((corner >> shift) & 0xFF));
            high = std::max(high, static_cast<int>((corner >> shift) & 0xFF));
        }
        const int value = static_cast<int>((colour >> shift) & 0xFF);
        if (value < low - 1 || value > high + 1)
            return false;
    }
    return true;
}

TEST_F(DpiTest, PicturesAreDrawnWholeAtTheScaledSize)
{
    const UINT dpi = DesktopDpi();
    struct Case {
        int form, row;
    };
    for (const Case c : {Case{0, 0}, Case{1, 25}, Case{1, 26}, Case{2, 25}, Case{2, 26}}) {
        const ControlLayout& layout = kLayouts[c.form]->controls[static_cast<std::size_t>(c.row)];
        SCOPED_TRACE(Name(*kLayouts[c.form], layout));
        const Image source = Source(PictureName(layout.picture));
        Form(c.form).SetVisible(c.row, true);
        const Image drawn = Drawn(Form(c.form), Box(c.form, c.row));
        ASSERT_NEAR(drawn.width, source.width * dpi / 96.0, 1);
        ASSERT_NEAR(drawn.height, source.height * dpi / 96.0, 1);
        std::vector<COLORREF> palette = source.pixels;
        std::sort(palette.begin(), palette.end());
        int wrong = 0, blended = 0;
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = 0; x < drawn.width; ++x) {
                if (dpi % 96 == 0) { // each pixel repeated, unchanged
                    const int factor = static_cast<int>(dpi / 96);
                    wrong += drawn.at(x, y) != source.at(x / factor, y / factor);
                } else {
                    wrong += !Between(source, drawn, x, y);
                    blended += !std::binary_search(palette.begin(), palette.end(), drawn.at(x, y));
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        if (dpi % 96 != 0) {
            EXPECT_GT(blended, drawn.width) << "smoothed, not pixels repeated";
        }
    }
}

TEST_F(DpiTest, AWindowToldOfAnotherDpiScalesToItAndBack)
{
    const UINT dpi = DesktopDpi();
    const UINT other = dpi == 144 ? 120 : 144;
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        HWND hwnd = Form(f).hwnd();
        RECT frame;
        GetWindowRect(hwnd, &frame);
        std::vector<RECT> boxes;
        for (int row = 0; row < Form(f).controlCount(); ++row)
            boxes.push_back(Box(f, row));
        const Image photo = Drawn(Form(0), Box(0, 0));

        // Windows suggests a place on the other screen and a size; the window takes the place.
        RECT suggested{frame.left + 30, frame.top + 20, frame.left + 500, frame.top + 400};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(Form(f).dpi(), other);
        RECT moved;
        GetWindowRect(hwnd, &moved);
        EXPECT_EQ(moved.left, suggested.left);
        EXPECT_EQ(moved.top, suggested.top);
        ExpectScaled(Form(f), other);

        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
        RECT back;
        GetWindowRect(hwnd, &back);
        EXPECT_TRUE(EqualRect(&back, &frame)) << "the frame as it was";
        for (int row = 0; row < Form(f).controlCount(); ++row) {
            const RECT box = Box(f, row);
            EXPECT_TRUE(EqualRect(&box, &boxes.at(static_cast<std::size_t>(row)))) << "row " << row << " as it was";
        }
        ExpectScaled(Form(f), dpi);
        EXPECT_EQ(Drawn(Form(0), Box(0, 0)).pixels, photo.pixels) << "the photo as it was";
    }
}

} // namespace
} // namespace shulin::win32::testing
