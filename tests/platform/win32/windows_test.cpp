// The windows that the Win32 layer builds from the program's layouts: place, frame, fonts,
// colours, pointers, clicks, keys, timers, names for screen readers, and the application
// window that holds the taskbar entry.

#include "WindowsFixture.h"

#include "Controls.h"
#include "Fonts.h"
#include "Text.h"
#include "ticker.h"

#include <oleacc.h>

#include <new>
#include <string>

namespace shulin::win32::testing {
namespace {

COLORREF Ref(Colour colour)
{
    return ColourRef(colour, ColourRef(Colour::MoneyGreen, 0));
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

TEST_F(WindowsTest, WindowsAreOwnedFixedToolWindowsAtTheirPlace)
{
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        HWND hwnd = Form(f).hwnd();
        const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
        EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), DWORD(WS_CAPTION | WS_SYSMENU));
        EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), TheApplication().hwnd());
        EXPECT_FALSE(IsWindowVisible(hwnd)) << "built hidden";
        EXPECT_EQ(Narrow(WindowText(hwnd)), kLayouts[f]->caption);

        RECT frame, client;
        GetWindowRect(hwnd, &frame);
        GetClientRect(hwnd, &client);
        EXPECT_EQ(frame.left, kLayouts[f]->left);
        EXPECT_EQ(frame.top, kLayouts[f]->top);
        EXPECT_EQ(client.right, kLayouts[f]->clientWidth);
        EXPECT_EQ(client.bottom, kLayouts[f]->clientHeight);
    }
}

TEST_F(WindowsTest, ControlsLieAtTheirPlaceLaterRowsAbove)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            HWND control = ControlOf(f, row);
            ASSERT_TRUE(control);
            const RECT rect = ClientRect(control);
            EXPECT_EQ(rect.left, layout.bounds.left);
            EXPECT_EQ(rect.top, layout.bounds.top);
            SIZE want{layout.bounds.width, layout.bounds.height};
            if (layout.kind == ControlKind::Label && layout.autoSize)
                want = TextExtent(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), Widen(layout.caption));
            EXPECT_EQ(rect.right - rect.left, want.cx);
            EXPECT_EQ(rect.bottom - rect.top, want.cy);
            EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0, layout.visible);
        }
        // From the top of the z-order down: the last row first.
        int row = static_cast<int>(controls.size());
        for (HWND child = GetWindow(Form(f).hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            EXPECT_EQ(GetDlgCtrlID(child), Control::IdOf(--row));
        EXPECT_EQ(row, 0);
    }
}

TEST_F(WindowsTest, FontsHaveTheLayoutsHeightStyleAndAFaceWithEveryGlyph)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            if (layout.kind == ControlKind::Picture)
                continue;
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            auto font = reinterpret_cast<HFONT>(SendMessageW(ControlOf(f, row), WM_GETFONT, 0, 0));
            ASSERT_TRUE(font);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            // GDI rounds ascent, descent and leading apiece: a pixel either way is the face's.
            EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, layout.font.pixels(), 1);
            EXPECT_EQ(metrics.tmWeight >= FW_BOLD, layout.font.bold);
            EXPECT_EQ(metrics.tmItalic != 0, layout.font.italic);
            if (layout.font.charset != Charset::Default) { // else the desktop's own
                EXPECT_EQ(metrics.tmCharSet, static_cast<BYTE>(layout.font.charset));
            }
            const std::wstring caption = Widen(layout.caption);
            std::vector<WORD> glyphs(caption.size());
            GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(),
                GGI_MARK_NONEXISTING_GLYPHS);
            for (WORD glyph : glyphs)
                EXPECT_NE(glyph, 0xFFFF) << "a character of the caption has no glyph";
            SelectObject(dc, old);
            DeleteDC(dc);
            const std::string face = Narrow(FaceOf(font));
            EXPECT_TRUE(face == layout.font.face || face == BundledStandIn(layout.font.face).family) << face;
        }
    }
}

// Whether the font that the label draws with holds a glyph for every character of text.
bool DrawsEveryGlyph(HWND label, const std::wstring& text)
{
    auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
}

TEST_F(WindowsTest, LaterTextsAreDrawnWithRealGlyphs)
{
    // The readout and the question of a drill window, the greeting of the main window.
    Form(1).SetText(24, "范围是>100");
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(1, 24), L"范围是>100"));
    Form(2).SetText(19, "99999+1=");
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(2, 19), L"99999+1="));
    TickerInit();
    std::string greeting;
    for (const std::string& cell : TickerCells())
        greeting += cell;
    Form(0).SetText(5, greeting);
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(0, 5), Widen(greeting)));
}

TEST_F(WindowsTest, ColoursOnScreen)
{
    Form(1).SetText(19, "7+2=");
    Form(1).SetText(20, "9");
    Form(1).Show();
    Pump(300);
    const Pixels pixels(Form(1).hwnd());
    EXPECT_EQ(pixels.at(4, 4), Ref(Colour::MoneyGreen)) << "the window's background";
    EXPECT_EQ(pixels.at(41, 129), Ref(Colour::InfoBk)) << "the question box";
    EXPECT_EQ(pixels.at(41, 241), Ref(Colour::SkyBlue)) << "an answer box";
    EXPECT_EQ(pixels.at(521, 241), Ref(Colour::SkyBlue)) << "an empty answer box";
    EXPECT_EQ(pixels.at(25, 9), Ref(Colour::MoneyGreen)) << "a range option on the window's colour";
    EXPECT_GT(pixels.count(ClientRect(ControlOf(1, 0)), Ref(Colour::Teal)), 20) << "the option in teal";
    EXPECT_GT(pixels.count(ClientRect(ControlOf(1, 19)), Ref(Colour::Red)), 100) << "the question in red";
    EXPECT_GT(pixels.count(ClientRect(ControlOf(1, 20)), Ref(Colour::Fuchsia)), 50) << "the candidate in fuchsia";
    EXPECT_EQ(pixels.count(RECT{128, 296, 237, 389}, Ref(Colour::MoneyGreen)), 109 * 93) << "no picture yet";
    Form(1).Hide();

    Form(0).Show();
    Pump(300);
    const Pixels main(Form(0).hwnd());
    EXPECT_EQ(main.at(74, 130), Ref(Colour::Fuchsia)) << "the square behind the plus";
    EXPECT_GT(main.count(ClientRect(ControlOf(0, 2)), Ref(Colour::Aqua)), 200) << "the plus in aqua";
    EXPECT_GT(main.count(ClientRect(ControlOf(0, 1)), Ref(Colour::Blue)), 200) << "the title in blue";
    EXPECT_EQ(main.at(385, 361), Ref(Colour::MoneyGreen)) << "the greeting's background";
}

TEST_F(WindowsTest, AFixedLabelCutsALongTextAtItsEdge)
{
    const RECT box = ClientRect(ControlOf(1, 20));
    Form(1).SetText(20, "1234567890123");
    Form(1).Show();
    Pump(300);
    const RECT after = ClientRect(ControlOf(1, 20));
    EXPECT_TRUE(EqualRect(&box, &after)) << "the box keeps its size";
    const Pixels pixels(Form(1).hwnd());
    EXPECT_GT(pixels.count(box, Ref(Colour::Fuchsia)), 200);
    const RECT gap{box.right, box.top, box.right + 15, box.bottom}; // up to the next box
    EXPECT_EQ(pixels.count(gap, Ref(Colour::MoneyGreen)), 15 * (box.bottom - box.top)) << "nothing drawn beyond the edge";
    Form(1).Hide();
}

TEST_F(WindowsTest, TheRightPictureCoversTheWrongOne)
{
    for (int f : {1, 2}) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        const RECT area = ClientRect(ControlOf(f, 26));
        const std::vector<COLORREF> redOnWhite{RGB(255, 0, 0), RGB(255, 255, 255)};
        Form(f).Show();
        Form(f).SetVisible(25, true);
        Pump(200);
        EXPECT_FALSE(Pixels(Form(f).hwnd()).only(ClientRect(ControlOf(f, 25)), redOnWhite)) << "the wrong picture";
        Form(f).SetVisible(26, true);
        Pump(200);
        EXPECT_TRUE(Pixels(Form(f).hwnd()).only(area, redOnWhite)) << "only the right picture";
        Form(f).SetVisible(26, false);
        Form(f).SetVisible(25, false);
        Pump(200);
        EXPECT_EQ(Pixels(Form(f).hwnd()).count(area, Ref(Colour::MoneyGreen)), (area.right - area.left) * (area.bottom - area.top));
        Form(f).Hide();
    }
}

TEST_F(WindowsTest, PointersFollowTheControlsAndTheWindow)
{
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (int f = 0; f < 3; ++f) {
        const FormLayout& form = *kLayouts[f];
        const auto& controls = form.controls;
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            SCOPED_TRACE(std::string(form.name) + "." + std::string(layout.name));
            HWND control = ControlOf(f, row);
            SetCursor(nullptr);
            SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            const bool wantHand = layout.pointer == Pointer::Hand || form.cursor == Pointer::Hand;
            EXPECT_EQ(GetCursor(), wantHand ? hand : arrow);
        }
        SetCursor(nullptr);
        HWND hwnd = Form(f).hwnd();
        SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), form.cursor == Pointer::Hand ? hand : arrow) << form.name << " bare";
    }
}

void Press(HWND control, int x, int y, int releaseX, int releaseY)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, releaseY));
    Pump(0);
}

TEST_F(WindowsTest, ClicksReachTheHandlersOfClickableControlsOnly)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        Form(f).Show();
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            if (layout.kind == ControlKind::Button)
                continue;
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            Form(f).SetVisible(row, true);
            events[f].clicks.clear();
            Press(ControlOf(f, row), 2, 2, 3, 3);
            if (layout.onClick)
                EXPECT_EQ(events[f].clicks, std::vector<int>{row});
            else
                EXPECT_TRUE(events[f].clicks.empty());
            events[f].clicks.clear();
            Press(ControlOf(f, row), 2, 2, -5, 3);
            EXPECT_TRUE(events[f].clicks.empty()) << "released outside";
        }
        Form(f).Hide();
    }
}

// A window of one picture with a handler, under a label with one.
constexpr ControlLayout kClickables[] = {
    {"Image1", ControlKind::Picture, {0, 0, 109, 93}, "", PictureId::RightA, {}, Colour::Window, true,
        Pointer::Default, true, "", [](Form&) {}},
    {"Label1", ControlKind::Label, {200, 0, 50, 20}, "x", {}, {"Arial", -16}, Colour::Window, false,
        Pointer::Default, true, "", [](Form&) {}},
};
constexpr FormLayout kClickableLayout{"FormX", "TFormX", "x", 10, 10, 300, 100, Colour::MoneyGreen, {}, Pointer::Default,
    kClickables, {}, nullptr, nullptr};

TEST(Clicks, APictureWithAHandlerIsClickedAndEveryPressOfADoubleClickCounts)
{
    Recorder events;
    auto form = TheApplication().BuildWindow(kClickableLayout, events, WindowRole::Other);
    HWND hwnd = static_cast<FormWindow&>(*form).hwnd();
    Press(GetDlgItem(hwnd, Control::IdOf(0)), 5, 5, 6, 6);
    EXPECT_EQ(events.clicks, std::vector<int>{0});

    events.clicks.clear();
    HWND label = GetDlgItem(hwnd, Control::IdOf(1));
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PostMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump(0);
    EXPECT_EQ(events.clicks, (std::vector<int>{1, 1}));
}

// Events whose handlers run out of memory once.
struct FailingOnce : Recorder {
    bool failed = false;
    void Click(int control) override
    {
        if (!failed) {
            failed = true;
            throw std::bad_alloc();
        }
        Recorder::Click(control);
    }
};

int messageBoxes = 0;

// Counts the message boxes that come up and closes them.
LRESULT CALLBACK CloseMessageBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        wchar_t name[16] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16);
        if (std::wstring_view(name) == L"#32770") {
            ++messageBoxes;
            PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(Errors, AnErrorThatEscapesAHandlerIsReportedAndTheLoopGoesOn)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, CloseMessageBoxes, nullptr, GetCurrentThreadId());
    FailingOnce events;
    auto form = TheApplication().BuildWindow(kClickableLayout, events, WindowRole::Other);
    HWND label = GetDlgItem(static_cast<FormWindow&>(*form).hwnd(), Control::IdOf(1));
    Press(label, 2, 2, 3, 3);
    EXPECT_EQ(messageBoxes, 1);
    EXPECT_TRUE(events.clicks.empty());
    Press(label, 2, 2, 3, 3);
    EXPECT_EQ(events.clicks, std::vector<int>{1});
    EXPECT_EQ(messageBoxes, 1);
    UnhookWindowsHookEx(hook);
}

TEST_F(WindowsTest, TheButtonIsPressedByMouseSpaceAndEnterWithTheFocusOnShow)
{
    for (int f : {1, 2}) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        HWND button = ControlOf(f, 27);
        Form(f).Show();
        Pump(50);
        EXPECT_EQ(GetFocus(), button);
        const std::vector<int> pressed{27};

        events[f].clicks.clear();
        SendMessageW(button, BM_CLICK, 0, 0);
        Pump(30);
        EXPECT_EQ(events[f].clicks, pressed) << "a click";

        events[f].clicks.clear();
        PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        PostMessageW(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
        Pump(30);
        EXPECT_EQ(events[f].clicks, pressed) << "Space";

        events[f].clicks.clear();
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageW(button, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001));
        Pump(30);
        EXPECT_EQ(events[f].clicks, pressed) << "Enter";

        events[f].clicks.clear();
        PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        Pump(30);
        EXPECT_TRUE(events[f].clicks.empty()) << "Escape";
        Form(f).Hide();
    }
}

TEST_F(WindowsTest, TheTimerTicksWhileTheWindowIsHidden)
{
    Pump(1300);
    EXPECT_GE(events[0].ticks, 2);
    EXPECT_LE(events[0].ticks, 4);
    EXPECT_EQ(events[1].ticks, 0);
}

std::wstring AccessibleName(HWND hwnd)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
            reinterpret_cast<void**>(&accessible))))
        return L"(none)";
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(none)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
        result = name;
        SysFreeString(name);
    }
    accessible->Release();
    return result;
}

TEST_F(WindowsTest, ScreenReadersHearTheSameNamesAsOnLinux)
{
    struct Case {
        int form, row;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "照片"}, {0, 1, "数林小径"}, {0, 2, "加法练习"}, {0, 3, "减法练习"},
        {0, 4, "小禾工作室出品，2026年12月发布"}, {1, 0, "2"}, {1, 18, ">100"}, {1, 25, "答错了"},
        {1, 26, "答对了"}, {2, 27, "下一题"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(AccessibleName(ControlOf(c.form, c.row))), c.name);
    Form(1).SetText(24, "范围是20");
    EXPECT_EQ(Narrow(AccessibleName(ControlOf(1, 24))), "范围是20") << "a label's name follows its text";
}

TEST_F(WindowsTest, TheApplicationWindowHoldsTheTaskbarEntryWhileAWindowIsOnScreen)
{
    HWND app = TheApplication().hwnd();
    EXPECT_FALSE(GetWindow(app, GW_OWNER));
    EXPECT_TRUE(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(WindowText(app), L"shulin");
    EXPECT_TRUE(GetClassLongPtrW(app, GCLP_HICON));

    EXPECT_FALSE(IsWindowVisible(app));
    Form(0).Show();
    EXPECT_TRUE(IsWindowVisible(app));
    Form(0).Hide();
    EXPECT_FALSE(IsWindowVisible(app));
    Form(2).Show();
    EXPECT_TRUE(IsWindowVisible(app));
    EXPECT_EQ(GetForegroundWindow(), Form(2).hwnd());

    // Minimising the entry takes the window off screen; restoring brings it back.
    SendMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump(100);
    EXPECT_FALSE(IsWindowVisible(Form(2).hwnd()));
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump(100);
    EXPECT_TRUE(IsWindowVisible(Form(2).hwnd()));
    EXPECT_EQ(GetActiveWindow(), Form(2).hwnd()) << "the window takes over from the entry";
    EXPECT_EQ(GetFocus(), ControlOf(2, 27));
    Form(2).Hide();
    EXPECT_FALSE(IsWindowVisible(app));
}

bool QuitPosted()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST_F(WindowsTest, CloseRequestsGoToTheirWindowAndTheTaskbarsToTheMainWindow)
{
    Form(1).Show();
    SendMessageW(Form(1).hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(events[1].closeQueries, 1);
    EXPECT_FALSE(IsWindowVisible(Form(1).hwnd())) << "a window other than the main one goes off screen";
    EXPECT_FALSE(QuitPosted());

    Form(2).Show();
    SendMessageW(TheApplication().hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(events[2].closeQueries, 0) << "the window on screen hears nothing";
    EXPECT_EQ(events[0].closeQueries, 1);
    EXPECT_TRUE(QuitPosted()) << "the main window stops the loop";
    Form(2).Hide();

    Form(0).Show();
    SendMessageW(Form(0).hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(events[0].closeQueries, 2);
    EXPECT_TRUE(QuitPosted());
    Form(0).Hide();
}

TEST(Resources, VersionInformationInChinese)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::vector<char> data(GetFileVersionInfoSizeW(path, nullptr));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()));
    auto value = [&](const wchar_t* name) {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &text, &length))
            return std::string("(none)");
        return Narrow(static_cast<const wchar_t*>(text));
    };
    EXPECT_EQ(value(L"ProductName"), "数林小径");
    EXPECT_EQ(value(L"CompanyName"), "小禾工作室");
    EXPECT_EQ(value(L"ProductVersion"), SHULIN_VERSION);
    void* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &translation, &length));
    EXPECT_EQ(static_cast<const WORD*>(translation)[0], 0x0804);
    EXPECT_EQ(static_cast<const WORD*>(translation)[1], 1200);
}

} // namespace
} // namespace shulin::win32::testing
