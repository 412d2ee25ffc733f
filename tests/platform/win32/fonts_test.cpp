// The choice between a face of the desktop and the bundled stand-in.  ControlFont runs on the
// tests' fonts, where the desktop has no layout face (win32.windows); DesktopFaces on the tests'
// faces (tests/fonts/with-faces.conf, win32.faces): "黑体", which holds the digits and the ASCII
// signs and nothing else, and "Liberation Sans", which the desktop offers for "Arial", each drawn
// wider than the bundled face.

#include "Fonts.h"
#include "Text.h"
#include "WindowsFixture.h"

#include <gtest/gtest.h>

#include <string_view>

namespace shulin::win32::testing {
namespace {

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
        {{"Arial", -19, true, false, Colour::WindowText, Charset::Ansi}, L"Shulin Sans"},
        {{"No Such Face", -19, true, false, Colour::WindowText, Charset::Ansi}, L"Shulin Sans"},
    };
    for (const Case& c : cases) {
        ControlFont font(c.wanted, L"");
        EXPECT_EQ(FaceOf(font.handle()), c.face) << c.wanted.face;
        EXPECT_EQ(CharacterHeight(font.handle()), c.wanted.pixels()) << c.wanted.face;
    }
}

class DesktopFaces : public WindowsTest {
protected:
    // The font of the control called name in form 0..2.
    HFONT FontOf(int form, std::string_view name) const
    {
        const auto& controls = kLayouts[form]->controls;
        for (std::size_t row = 0; row < controls.size(); ++row) {
            if (controls[row].name == name)
                return ControlOf(form, static_cast<int>(row)).font();
        }
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
};

TEST_F(DesktopFaces, TheLayoutsFaceDrawsTheTextsItHoldsThenTheStandInForGood)
{
    const FontSpec question{"黑体", -80, true, false, Colour::Red, Charset::GB2312};
    ControlFont font(question, L"7+2=");
    EXPECT_EQ(FaceOf(font.handle()), L"黑体");
    EXPECT_EQ(CharacterHeight(font.handle()), 80);
    EXPECT_EQ(FaceOf(font.For(L"99999+1=")), L"黑体");
    EXPECT_EQ(FaceOf(font.For(L"范围是10")), L"Shulin Sans") << "a character the face lacks";
    EXPECT_EQ(FaceOf(font.For(L"20")), L"Shulin Sans") << "no going back";

    // The same rule in the windows: the main window's "＋" is a character the face lacks, the
    // question box's problem is not.
    EXPECT_EQ(FaceOf(FontOf(0, "Label2")), L"Shulin Sans");
    Form(1).SetText(19, "7+2=");
    EXPECT_EQ(FaceOf(FontOf(1, "Label20")), L"黑体");
    // Drawn in the face, the problem is as wide as the face makes it, not as the stand-in would.
    const SIZE inFace = TextExtent(FontOf(1, "Label20"), L"7+2=");
    ControlFont standIn({"No Such Face", -80, true, false, Colour::Red, Charset::GB2312}, L"7+2=");
    EXPECT_GT(inFace.cx, TextExtent(standIn.handle(), L"7+2=").cx * 6 / 5);
}

TEST_F(DesktopFaces, AMetricTwinOfTheLayoutsFaceCountsAsTheFace)
{
    // The subtraction window's next-problem button names "Arial"; the addition window's names
    // "MS Sans Serif", which has no twin.
    EXPECT_EQ(FaceOf(FontOf(2, "Button1")), L"Liberation Sans");
    EXPECT_EQ(FaceOf(FontOf(1, "Button1")), L"Shulin Sans");
    const FontSpec arial{"Arial", -19, true, false, Colour::WindowText, Charset::Ansi};
    ControlFont font(arial, L">>>>>>>>>>");
    EXPECT_EQ(FaceOf(font.handle()), L"Liberation Sans");
    EXPECT_EQ(CharacterHeight(font.handle()), 19);
}

} // namespace
} // namespace shulin::win32::testing
