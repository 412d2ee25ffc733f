/*
 * Lays out the main window as six controls and one timer, and handles its events. On creation the
 * ticker is set up, every 400 ms Timer1 writes the ticker's next step into Label5, the two sign
 * labels swap this window for a drill window, and the credit line asks the desktop to open the
 * home page. The handlers reach the other windows through the globals Form2 and Form3, which
 * start-up fills before it runs the loop that delivers clicks.
 */
#include "Unit1.h"

#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"
#include "ticker.h"

namespace shulin {

TForm1* Form1 = nullptr;

namespace {

using K = ControlKind;
using C = Colour;
constexpr bool kAuto = true;
constexpr bool kFixed = false;
constexpr Pointer kHand = Pointer::Hand;
constexpr Pointer kOwn = Pointer::Default;

constexpr FontSpec kTitleFont{"楷体_GB2312", -80, true, true, C::Blue, Charset::GB2312};
constexpr FontSpec kSignFont{"黑体", -96, true, false, C::Aqua, Charset::GB2312};
constexpr FontSpec kCreditFont{"宋体", -16, false, false, C::WindowText, Charset::GB2312};
constexpr FontSpec kTickerFont{"楷体_GB2312", -19, true, false, C::Red, Charset::GB2312};

// name, kind, bounds, caption, picture, font, background, AutoSize, pointer, visible,
// accessible name, OnClick
constexpr ControlLayout kControls[] = {
    {"Image1", K::Picture, {384, 8, 235, 349}, "", PictureId::Photo, {}, C::Window, kAuto, kOwn, true, "照片"},
    {"Label1", K::Label, {24, 32, 325, 80}, "数林小径", {}, kTitleFont, C::Window, kAuto, kOwn, true},
    {"Label2", K::Label, {72, 128, 97, 97}, "＋", {}, kSignFont, C::Fuchsia, kAuto, kHand, true, "加法练习", On<&TForm1::Label2Click>},
    {"Label3", K::Label, {216, 192, 97, 97}, "－", {}, kSignFont, C::Fuchsia, kAuto, kHand, true, "减法练习", On<&TForm1::Label3Click>},
    {"Label4", K::Label, {56, 328, 264, 16}, kCreditLine, {}, kCreditFont, C::Window, kAuto, kHand, true, "", On<&TForm1::Label4Click>},
    {"Label5", K::Label, {384, 360, 233, 19}, "", {}, kTickerFont, C::MoneyGreen, kFixed, kOwn, true},
};

constexpr TimerLayout kTimers[] = {
    {"Timer1", 400, On<&TForm1::Timer1Timer>},
};

// The row of a control, found when the program is compiled.
consteval int Row(std::string_view name)
{
    // IndexOf throws when the name is missing, and a throw cannot be evaluated in a consteval
    // call, so a misspelt row name fails to compile.
    return IndexOf(kControls, name);
}

} // namespace

// No close-query handler is bound, so a close of the main window is never vetoed and ends the
// loop.
const FormLayout TForm1::kLayout{
    "Form1", "TForm1", "数林小径",
    72, 94, 673, 404,
    C::MoneyGreen,
    {"MS Sans Serif", -11, false, false, C::WindowText, Charset::Default},
    kOwn,
    kControls, kTimers,
    On<&TForm1::FormCreate>, nullptr,
};

TForm1::TForm1()
    : Form(kLayout)
    , Image1(*this, Row("Image1"))
    , Label1(*this, Row("Label1"))
    , Label2(*this, Row("Label2"))
    , Label3(*this, Row("Label3"))
    , Label4(*this, Row("Label4"))
    , Label5(*this, Row("Label5"))
{
}

void TForm1::FormCreate()
{
    TickerInit();
}

void TForm1::Timer1Timer()
{
    Label5.SetText(TickerStep());
}

void TForm1::Label4Click()
{
    TheToolkit().OpenUrl(kHomePage);
}

void TForm1::Label2Click()
{
    Form1->Hide();
    Form2->Show();
}

void TForm1::Label3Click()
{
    Form1->Hide();
    Form3->Show();
}

} // namespace shulin
