// The choice between a face of the desktop and the bundled stand-in, with a face that Wine
// finds on the build machine.

#include "Fonts.h"
#include "WindowsFixture.h"

#include <gtest/gtest.h>

namespace shulin::win32::testing {
namespace {

TEST(ControlFont, TheDesktopsFaceUntilATextNeedsTheStandInThenTheStandInForGood)
{
    TheApplication(); // the bundled faces registered
    const FontSpec wanted{"DejaVu Sans", -32, true, false, Colour::Blue, Charset::Default};
    ControlFont font(wanted, L"10");
    if (FaceOf(font.handle()) != L"DejaVu Sans")
        GTEST_SKIP() << "the desktop has no DejaVu Sans";
    EXPECT_EQ(FaceOf(font.For(L"20")), L"DejaVu Sans");
    EXPECT_EQ(FaceOf(font.For(L"范围是10")), L"Shulin Sans") << "a character the face lacks";
    EXPECT_EQ(FaceOf(font.For(L"20")), L"Shulin Sans") << "no going back";
}

TEST(ControlFont, AMissingFaceGivesTheStandInOfItsKindAtTheLayoutsHeight)
{
    TheApplication();
    struct Case {
        FontSpec wanted;
        const wchar_t* face;
    };
    const Case cases[] = {
        {{"楷体_GB2312", -80, true, true, Colour::Blue, Charset::GB2312}, L"Shulin Kai"},
        {{"宋体", -16, false, false, Colour::WindowText, Charset::GB2312}, L"Shulin Song"},
        {{"黑体", -96, true, false, Colour::Aqua, Charset::GB2312}, L"Shulin Sans"},
        {{"No Such Face", -19, true, false, Colour::WindowText, Charset::Ansi}, L"Shulin Sans"},
    };
    for (const Case& c : cases) {
        ControlFont font(c.wanted, L"");
        EXPECT_EQ(FaceOf(font.handle()), c.face);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font.handle());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, c.wanted.pixels()) << c.wanted.face;
    }
}

} // namespace
} // namespace shulin::win32::testing
