// The windows that the Win32 layer builds from the program's layouts: place, frame, fonts,
// colours, pointers, clicks, keys, timers, what screen readers find, and the application
// window that holds the taskbar entry.  Labels and pictures have no window of their own: they
// are found as a user finds them, by their pixels, their place in the window's accessible
// object, and the mouse at a place.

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

// Reads at most 255 characters into a zeroed buffer, so a longer caption comes back cut and a
// failed read comes back empty.
std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// All three forms must be owned tool windows without WS_EX_APPWINDOW, so none gets a taskbar entry
// of its own; the unowned application window holds it. They are built hidden, with a caption and
// system menu but no sizing frame and no minimise or maximise box.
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

        // The layout's left and top place the outer frame, while its width and height size the
        // client area, so both rectangles are read.
        RECT frame, client;
        GetWindowRect(hwnd, &frame);
        GetClientRect(hwnd, &client);
        EXPECT_EQ(frame.left, kLayouts[f]->left);
        EXPECT_EQ(frame.top, kLayouts[f]->top);
        EXPECT_EQ(client.right, kLayouts[f]->clientWidth);
        EXPECT_EQ(client.bottom, kLayouts[f]->clientHeight);
    }
}

// The child windows of a window.
std::vector<HWND> ChildWindows(HWND hwnd)
{
    // EnumChildWindows also visits descendants. The captureless lambda converts to a WNDENUMPROC,
    // and the vector travels through the LPARAM. Returning TRUE keeps the enumeration going.
    std::vector<HWND> children;
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// Labels and pictures are drawn by the form itself, so the only child windows are push buttons,
// and they are made when the form first comes on screen. Each box is checked against the layout's
// bounds and each visibility against the accessible object.
TEST_F(WindowsTest, ControlsLieAtTheirPlaceAndOnlyThePushButtonIsAWindow)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        EXPECT_TRUE(ChildWindows(Form(f).hwnd()).empty()) << "no child window before the window first comes on screen";
        Form(f).Show();
        Pump(50);
        std::vector<HWND> buttons;
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            const RECT rect = Box(f, row);
            EXPECT_EQ(rect.left, layout.bounds.left);
            EXPECT_EQ(rect.top, layout.bounds.top);
            SIZE want{layout.bounds.width, layout.bounds.height};
            // An auto-sized label is as large as its caption drawn in its own font, not as large
            // as its layout bounds.
            if (layout.kind == ControlKind::Label && layout.autoSize)
                want = TextExtent(ControlOf(f, row).font(), Widen(layout.caption));
            EXPECT_EQ(rect.right - rect.left, want.cx);
            EXPECT_EQ(rect.bottom - rect.top, want.cy);
            // The accessible child ids are row + 1, because id 0 is CHILDID_SELF, the window
            // itself.
            EXPECT_EQ(!(AccessibleChildOf(Form(f).hwnd(), row + 1).state & STATE_SYSTEM_INVISIBLE), layout.visible);
            if (layout.kind == ControlKind::Button) {
                buttons.push_back(ControlOf(f, row).hwnd());
                const RECT window = ClientRect(ControlOf(f, row).hwnd());
                EXPECT_TRUE(EqualRect(&window, &rect)) << "the button's window at its box";
            }
        }
        // Comparing whole vectors also requires the enumeration order to match the row order of
        // the buttons.
        EXPECT_EQ(ChildWindows(Form(f).hwnd()), buttons) << kLayouts[f]->name;
        Form(f).Hide();
    }
}

TEST_F(WindowsTest, FontsHaveTheLayoutsHeightStyleAndAFaceWithEveryGlyph)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            // A picture has no font to check.
            if (layout.kind == ControlKind::Picture)
                continue;
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            HFONT font = ControlOf(f, row).font();
            ASSERT_TRUE(font);
            // A memory DC compatible with the screen suffices for metrics and glyph lookups. The
            // old font is selected back before the DC is deleted.
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            // GDI rounds ascent, descent and leading apiece: a pixel either way is the face's.
            EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, layout.font.pixels(), 1);
            // Only the bold flag is compared, so any weight of at least FW_BOLD counts as bold.
            EXPECT_EQ(metrics.tmWeight >= FW_BOLD, layout.font.bold);
            EXPECT_EQ(metrics.tmItalic != 0, layout.font.italic);
            if (layout.font.charset != Charset::Default) { // else the desktop's own
                EXPECT_EQ(metrics.tmCharSet, static_cast<BYTE>(layout.font.charset));
            }
            const std::wstring caption = Widen(layout.caption);
            std::vector<WORD> glyphs(caption.size());
            // GGI_MARK_NONEXISTING_GLYPHS turns a character the font cannot draw into 0xFFFF
            // rather than a default glyph index.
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
bool DrawsEveryGlyph(const Control& label, const std::wstring& text)
{
    // An empty text yields an empty glyph vector, so the result is true.
    HFONT font = label.font();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
}

// Texts set after the windows are built must still find a font that holds them. Here that means
// the drill windows' readout (row 24) and question (row 19), and the main window's greeting (row
// 5).
TEST_F(WindowsTest, LaterTextsAreDrawnWithRealGlyphs)
{
    // The readout and the question of a drill window, the greeting of the main window.
    Form(1).SetText(24, "范围是>100");
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(1, 24), L"范围是>100"));
    Form(2).SetText(19, "99999+1=");
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(2, 19), L"99999+1="));
    // TickerInit comes before TickerCells. The greeting is every cell joined in order.
    TickerInit();
    std::string greeting;
    for (const std::string& cell : TickerCells())
        greeting += cell;
    Form(0).SetText(5, greeting);
    EXPECT_TRUE(DrawsEveryGlyph(ControlOf(0, 5), Widen(greeting)));
}

// Pump(300) lets the shown window finish painting before Pixels captures it. The points and counts
// then check the background, the boxes' fill colours and the text colours.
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
    EXPECT_GT(pixels.count(Box(1, 0), Ref(Colour::Teal)), 20) << "the option in teal";
    EXPECT_GT(pixels.count(Box(1, 19), Ref(Colour::Red)), 100) << "the question in red";
    EXPECT_GT(pixels.count(Box(1, 20), Ref(Colour::Fuchsia)), 50) << "the candidate in fuchsia";
    // Example: 237 - 128 = 109 and 389 - 296 = 93, the size of a picture as in kClickables. Every
    // pixel of that area must still be the background, because no picture is shown yet.
    EXPECT_EQ(pixels.count(RECT{128, 296, 237, 389}, Ref(Colour::MoneyGreen)), 109 * 93) << "no picture yet";
    Form(1).Hide();

    Form(0).Show();
    Pump(300);
    const Pixels main(Form(0).hwnd());
    EXPECT_EQ(main.at(74, 130), Ref(Colour::Fuchsia)) << "the square behind the plus";
    EXPECT_GT(main.count(Box(0, 2), Ref(Colour::Aqua)), 200) << "the plus in aqua";
    EXPECT_GT(main.count(Box(0, 1), Ref(Colour::Blue)), 200) << "the title in blue";
    EXPECT_EQ(main.at(385, 361), Ref(Colour::MoneyGreen)) << "the greeting's background";
}

// Row 20 is a fixed-size label. A text too long for it must neither grow the box nor spill past
// its right edge.
TEST_F(WindowsTest, AFixedLabelCutsALongTextAtItsEdge)
{
    const RECT box = Box(1, 20);
    Form(1).SetText(20, "1234567890123");
    Form(1).Show();
    Pump(300);
    const RECT after = Box(1, 20);
    EXPECT_TRUE(EqualRect(&box, &after)) << "the box keeps its size";
    const Pixels pixels(Form(1).hwnd());
    EXPECT_GT(pixels.count(box, Ref(Colour::Fuchsia)), 200);
    // A 15-pixel strip to the right of the box must be all background. With a box 20 pixels tall,
    // that is 15 * 20 = 300 background pixels.
    const RECT gap{box.right, box.top, box.right + 15, box.bottom}; // up to the next box
    EXPECT_EQ(pixels.count(gap, Ref(Colour::MoneyGreen)), 15 * (box.bottom - box.top)) << "nothing drawn beyond the edge";
    Form(1).Hide();
}

// The child of a window's accessible object at a point of its client area: the control's row
// + 1, CHILDID_SELF for the bare window, -1 for a child window.
long ChildAt(HWND window, POINT at)
{
    // Each early failure returns -2: no client object, a failed hit test, or a point that hits
    // nothing (VT_EMPTY).
    IAccessible* accessible = ClientObject(window);
    if (!accessible)
        return -2;
    // accHitTest takes screen coordinates, while at is in client coordinates.
    ClientToScreen(window, &at);
    VARIANT child{};
    long found = -2;
    if (SUCCEEDED(accessible->accHitTest(at.x, at.y, &child))) {
        // A child window such as the button comes back as its own IDispatch object, not as an id.
        // That object is released so it does not leak.
        found = child.vt == VT_I4 ? child.lVal : child.vt == VT_DISPATCH ? -1 : -2;
        if (child.vt == VT_DISPATCH)
            child.pdispVal->Release();
    }
    accessible->Release();
    return found;
}

// Rows 25 and 26 are the wrong and the right picture. They overlap at corner, which the hit test
// and the pixels use to show which picture is on top.
TEST_F(WindowsTest, TheRightPictureCoversTheWrongOne)
{
    for (int f : {1, 2}) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        const RECT area = Box(f, 26);
        const POINT corner{area.left + 2, area.top + 2}; // in both pictures
        const std::vector<COLORREF> redOnWhite{RGB(255, 0, 0), RGB(255, 255, 255)};
        Form(f).Show();
        EXPECT_EQ(ChildAt(Form(f).hwnd(), corner), CHILDID_SELF) << "no picture";
        Form(f).SetVisible(25, true);
        Pump(200);
        EXPECT_FALSE(Pixels(Form(f).hwnd()).only(Box(f, 25), redOnWhite)) << "the wrong picture";
        // With only row 25 shown, the hit at corner finds child 26, which is row 25 + 1.
        EXPECT_EQ(ChildAt(Form(f).hwnd(), corner), 26);
        Form(f).SetVisible(26, true);
        Pump(200);
        EXPECT_TRUE(Pixels(Form(f).hwnd()).only(area, redOnWhite)) << "only the right picture";
        EXPECT_EQ(ChildAt(Form(f).hwnd(), corner), 27) << "the later row on top";
        Form(f).SetVisible(26, false);
        Form(f).SetVisible(25, false);
        Pump(200);
        // Once both pictures are hidden, every pixel of the area must be background again, that is
        // width * height pixels.
        EXPECT_EQ(Pixels(Form(f).hwnd()).count(area, Ref(Colour::MoneyGreen)), (area.right - area.left) * (area.bottom - area.top));
        Form(f).Hide();
    }
}

// Whether the window waits to paint exactly box: the box, and none of a ring of a pixel around it.
bool WaitsToPaintJust(const FormWindow& form, const RECT& box)
{
    // The ring is four one-pixel strips above, below, left and right of the box. The top and
    // bottom strips include the corners. If any strip waits to be painted, more than the box was
    // invalidated.
    const RECT ring[] = {{box.left - 1, box.top - 1, box.right + 1, box.top}, {box.left - 1, box.bottom, box.right + 1, box.bottom + 1},
        {box.left - 1, box.top, box.left, box.bottom}, {box.right, box.top, box.right + 1, box.bottom}};
    for (const RECT& outside : ring) {
        if (form.WaitsToBePainted(outside))
            return false;
    }
    return form.WaitsToBePainted(box);
}

// Each change must invalidate only the changed control's box, and Pump(50) must then paint it. The
// ASSERT first makes sure nothing was still pending from showing the window.
TEST_F(WindowsTest, ANewTextOrAPictureShownOrHiddenRepaintsJustItsBox)
{
    Form(1).Show();
    Pump(200);
    const RECT client{0, 0, kLayouts[1]->clientWidth, kLayouts[1]->clientHeight};
    ASSERT_FALSE(Form(1).WaitsToBePainted(client));
    struct Case {
        const char* name;
        int row;
        void (*act)(FormWindow&);
    };
    const Case cases[] = {
        {"a new question", 19, [](FormWindow& form) { form.SetText(19, "12+34="); }},
        {"the wrong picture shown", 25, [](FormWindow& form) { form.SetVisible(25, true); }},
        {"the wrong picture hidden", 25, [](FormWindow& form) { form.SetVisible(25, false); }},
    };
    for (const Case& c : cases) {
        c.act(Form(1));
        EXPECT_TRUE(WaitsToPaintJust(Form(1), Box(1, c.row))) << c.name;
        Pump(50);
        EXPECT_FALSE(Form(1).WaitsToBePainted(client)) << c.name << ": painted";
    }
    // Setting the text a row already shows invalidates nothing. Neither does any change to a
    // window that is off screen.
    Form(1).SetText(19, "12+34=");
    EXPECT_FALSE(Form(1).WaitsToBePainted(client)) << "the same text again";
    Form(1).Hide();
    Form(1).SetText(19, "5+6=");
    EXPECT_FALSE(Form(1).WaitsToBePainted(client)) << "a window off screen";
}

// A press of the left button at a point of window's client area and its release at another, as
// the mouse makes them.
void Press(HWND window, POINT at, POINT release)
{
    // The messages are posted, as the mouse would queue them, and Pump(0) dispatches them. A click
    // counts only if the release lands on the same control as the press.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    Pump(0);
}

// Every control except a button is pressed just inside its top-left corner. Only those with an
// onClick handler report their row. A release five pixels left of the box, outside it, reports
// nothing.
TEST_F(WindowsTest, ClicksReachTheHandlersOfClickableControlsOnly)
{
    for (int f = 0; f < 3; ++f) {
        const auto& controls = kLayouts[f]->controls;
        HWND hwnd = Form(f).hwnd();
        Form(f).Show();
        for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
            const ControlLayout& layout = controls[static_cast<std::size_t>(row)];
            if (layout.kind == ControlKind::Button)
                continue;
            SCOPED_TRACE(std::string(kLayouts[f]->name) + "." + std::string(layout.name));
            // Controls that start hidden are shown so the press can reach them.
            Form(f).SetVisible(row, true);
            const RECT box = Box(f, row);
            const POINT inside{box.left + 2, box.top + 2};
            events[f].clicks.clear();
            Press(hwnd, inside, POINT{inside.x + 1, inside.y + 1});
            if (layout.onClick)
                EXPECT_EQ(events[f].clicks, std::vector<int>{row});
            else
                EXPECT_TRUE(events[f].clicks.empty());
            events[f].clicks.clear();
            Press(hwnd, inside, POINT{box.left - 5, inside.y + 1});
            EXPECT_TRUE(events[f].clicks.empty()) << "released outside";
        }
        events[f].clicks.clear();
        // The test relies on no control covering the point (2, 2) of any of the three forms.
        Press(hwnd, POINT{2, 2}, POINT{3, 3});
        EXPECT_TRUE(events[f].clicks.empty()) << "the bare window";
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
// A form of its own, built with WindowRole::Other outside the fixture's three forms. Its picture
// and its label both have a handler.
constexpr FormLayout kClickableLayout{"FormX", "TFormX", "x", 10, 10, 300, 100, Colour::MoneyGreen, {}, Pointer::Default,
    kClickables, {}, nullptr, nullptr};

// The window is never shown; its posted messages are still dispatched by Pump. In the sequence
// down, up, double-click, up, the double-click message stands for the second press, so the label
// reports two clicks.
TEST(Clicks, APictureWithAHandlerIsClickedAndEveryPressOfADoubleClickCounts)
{
    Recorder events;
    auto form = TheApplication().BuildWindow(kClickableLayout, events, WindowRole::Other);
    HWND hwnd = static_cast<FormWindow&>(*form).hwnd();
    Press(hwnd, POINT{5, 5}, POINT{6, 6});
    EXPECT_EQ(events.clicks, std::vector<int>{0});

    events.clicks.clear();
    const LPARAM label = MAKELPARAM(202, 2);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, label);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, label);
    PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, label);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, label);
    Pump(0);
    EXPECT_EQ(events.clicks, (std::vector<int>{1, 1}));
}

// Events whose handlers run out of memory once.
struct FailingOnce : Recorder {
    // Only the first Click throws. Every later one is recorded by Recorder.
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

// Counts across the whole process. Only the error test below resets nothing and reads it, so it
// must stay the only test that raises a message box.
int messageBoxes = 0;

// Counts the message boxes that come up and closes them.
LRESULT CALLBACK CloseMessageBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    // A WH_CBT hook sees HCBT_ACTIVATE with the activated window in wParam. Message boxes use the
    // standard dialog class "#32770". The posted IDOK closes the box once its modal loop runs, so
    // the test never blocks.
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

// The hook is installed for this thread only. The first press throws bad_alloc in the handler,
// which must surface as exactly one message box and no recorded click. The second press at the
// label (row 1) must then be handled normally, with no further box.
TEST(Errors, AnErrorThatEscapesAHandlerIsReportedAndTheLoopGoesOn)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, CloseMessageBoxes, nullptr, GetCurrentThreadId());
    FailingOnce events;
    auto form = TheApplication().BuildWindow(kClickableLayout, events, WindowRole::Other);
    HWND hwnd = static_cast<FormWindow&>(*form).hwnd();
    Press(hwnd, POINT{202, 2}, POINT{203, 3});
    EXPECT_EQ(messageBoxes, 1);
    EXPECT_TRUE(events.clicks.empty());
    Press(hwnd, POINT{202, 2}, POINT{203, 3});
    EXPECT_EQ(events.clicks, std::vector<int>{1});
    EXPECT_EQ(messageBoxes, 1);
    UnhookWindowsHookEx(hook);
}

// Row 27 is each drill window's push button, which takes the focus when the window is shown.
// BM_CLICK, Space and Enter must each report one press of row 27, and Escape must report none.
TEST_F(WindowsTest, TheButtonIsPressedByMouseSpaceAndEnterWithTheFocusOnShow)
{
    for (int f : {1, 2}) {
        SCOPED_TRACE(std::string(kLayouts[f]->name));
        Form(f).Show();
        Pump(50);
        HWND button = ControlOf(f, 27).hwnd();
        EXPECT_EQ(GetFocus(), button);
        const std::vector<int> pressed{27};

        events[f].clicks.clear();
        SendMessageW(button, BM_CLICK, 0, 0);
        Pump(30);
        EXPECT_EQ(events[f].clicks, pressed) << "a click";

        events[f].clicks.clear();
        // The lParam values carry a repeat count of 1 and the key's scan code. The key-up values
        // also set the two top bits that mark a release, as a real keyboard does.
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

// Form 0's timer keeps ticking while every window is hidden, and form 1 has no ticks. The range
// from 2 to 4 leaves slack for how long Pump actually runs.
TEST_F(WindowsTest, TheTimerTicksWhileTheWindowIsHidden)
{
    Pump(1300);
    EXPECT_GE(events[0].ticks, 2);
    EXPECT_LE(events[0].ticks, 4);
    EXPECT_EQ(events[1].ticks, 0);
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
    // Each accessible name is looked up by row + 1 on the form's client object, and it works
    // without the form ever being shown.
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(AccessibleChildOf(Form(c.form).hwnd(), c.row + 1).name), c.name);
    Form(2).Show();
    // Once shown, the button has a window. Its name must be the same through the form's child 28
    // and through the button window's own object.
    EXPECT_EQ(Narrow(AccessibleChildOf(Form(2).hwnd(), 28).name), "下一题") << "the button's window made";
    EXPECT_EQ(Narrow(AccessibleChildOf(ControlOf(2, 27).hwnd(), CHILDID_SELF).name), "下一题") << "the button's own";
    Form(2).Hide();
    Form(1).SetText(24, "范围是20");
    // A label's accessible name is its current text, not the layout caption.
    EXPECT_EQ(Narrow(AccessibleChildOf(Form(1).hwnd(), 25).name), "范围是20") << "a label's name follows its text";
}

// Form 1 exposes 28 children, one per row 0 to 27. Each is hidden while the window is off screen,
// and the button has its role even before its window exists.
TEST_F(WindowsTest, TheWindowsAccessibleObjectHasEveryControlAsAChild)
{
    HWND hwnd = Form(1).hwnd();
    EXPECT_TRUE(AccessibleChildOf(hwnd, 20).state & STATE_SYSTEM_INVISIBLE) << "the window off screen";
    EXPECT_EQ(AccessibleChildOf(hwnd, 28).role, ROLE_SYSTEM_PUSHBUTTON) << "the button before its window is made";
    Form(1).Show();
    Pump(100);
    IAccessible* accessible = ClientObject(hwnd);
    ASSERT_TRUE(accessible);
    long count = 0;
    accessible->get_accChildCount(&count);
    EXPECT_EQ(count, 28);

    // The button's role is what its own object says: a push button on Windows.
    const long button = AccessibleChildOf(ControlOf(1, 27).hwnd(), CHILDID_SELF).role;
    EXPECT_NE(button, 0);
    struct Case {
        int row;
        long role;
        bool shown;
    };
    const Case cases[] = {
        {0, ROLE_SYSTEM_STATICTEXT, true}, {19, ROLE_SYSTEM_STATICTEXT, true}, {25, ROLE_SYSTEM_GRAPHIC, false},
        {26, ROLE_SYSTEM_GRAPHIC, false}, {27, button, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const AccessibleChild child = AccessibleChildOf(hwnd, c.row + 1);
        EXPECT_EQ(child.role, c.role);
        EXPECT_EQ(!(child.state & STATE_SYSTEM_INVISIBLE), c.shown);
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = c.row + 1;
        IDispatch* object = nullptr;
        // Only the button, which has a window, gives back an IDispatch. For the other rows
        // get_accChild returns S_FALSE with no object, and the caller then asks the parent about
        // that id.
        const HRESULT result = accessible->get_accChild(id, &object);
        EXPECT_EQ(object != nullptr, c.row == 27) << "only the button is an object of its own";
        EXPECT_EQ(result, object ? S_OK : S_FALSE);
        if (object)
            object->Release();
        const RECT box = Box(1, c.row);
        if (c.shown) {
            // A hit at the centre of a shown control gives row + 1, except for the button, which
            // ChildAt reports as -1 because it comes back as its own object.
            EXPECT_EQ(ChildAt(hwnd, POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}),
                c.row == 27 ? -1 : c.row + 1);
        }
    }
    EXPECT_EQ(ChildAt(hwnd, POINT{2, 2}), CHILDID_SELF) << "the bare window";
    Form(1).SetVisible(25, true);
    EXPECT_FALSE(AccessibleChildOf(hwnd, 26).state & STATE_SYSTEM_INVISIBLE) << "a picture shown";

    VARIANT self{}, first{}, next{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // Navigation runs over the child ids: the first child is 1, and the one after it is 2.
    EXPECT_EQ(accessible->accNavigate(NAVDIR_FIRSTCHILD, self, &first), S_OK);
    EXPECT_EQ(first.vt, VT_I4);
    EXPECT_EQ(first.lVal, 1);
    EXPECT_EQ(accessible->accNavigate(NAVDIR_NEXT, first, &next), S_OK);
    EXPECT_EQ(next.lVal, 2);
    accessible->Release();
    Form(1).Hide();
}

// The unowned application window carries WS_EX_APPWINDOW, the caption "shulin" and a class icon.
// It is visible exactly while some form is on screen, so the taskbar entry appears and disappears
// with the forms.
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
    EXPECT_EQ(GetFocus(), ControlOf(2, 27).hwnd());
    Form(2).Hide();
    EXPECT_FALSE(IsWindowVisible(app));
}

bool QuitPosted()
{
    // PM_REMOVE takes the WM_QUIT out of the queue, so a later check starts from an empty queue.
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// WM_CLOSE on a drill window runs that form's close query and hides it without ending the loop. A
// taskbar close is routed to the main form's close query even while form 2 is on screen, and it
// posts WM_QUIT. Closing the main form does the same, so its query count reaches 2.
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
    // The version resource is read from the running test executable itself.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::vector<char> data(GetFileVersionInfoSizeW(path, nullptr));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()));
    // A missing key gives "(none)" instead of failing, so the EXPECT shows which value is absent.
    auto value = [&](const wchar_t* name) {
        void* text = nullptr;
        UINT length = 0;
        // The block key 080404b0 holds a language (0804) and a code page (hex 04b0, which is
        // 1200). The Translation pair checked below must name the same two values.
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
