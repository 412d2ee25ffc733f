/*
 * Describes the subtraction drill window as data and hands it to the shared DrillForm base. A
 * constant table lists each control with its bounds, caption, picture, font, colours, cursor,
 * visibility and click handler. A compile-time check ties the table's order to the base's
 * control-name list. The form layout wraps the table with the window's own caption, bounds and
 * events. The constructor passes that layout, the subtraction kind and the global SubtractionState
 * to DrillForm.
 */
#include "Unit3.h"

#include "DrillLayout.h"

namespace shulin {

// Stays nullptr until start-up assigns the allocated window, so any code that reads it earlier
// sees null.
TForm3* Form3 = nullptr;
// A namespace-scope object, so it is zero-initialised before any code runs; the constructor below
// hands this same object to DrillForm.
DrillState SubtractionState;

namespace {

using namespace drill_layout;

// Arial bold at size -19, used only by Button1; every other row takes a shared font from
// drill_layout.
constexpr FontSpec kButtonFont{"Arial", -19, true, false, C::WindowText, Charset::Ansi};

// name, kind, bounds, caption, picture, font, background, AutoSize, pointer, visible,
// accessible name, OnClick
constexpr ControlLayout kControls[] = {
    {"Label1", K::Label, {24, 16, 32, 41}, "2", {}, kOptionFont, C::Window, kFixed, kHand, true, "", On<&F::RangeLabelClick<1>>},
    {"Label2", K::Label, {72, 16, 20, 37}, "3", {}, kOptionFont, C::Window, kAuto, kOwn, true, "", On<&F::RangeLabelClick<2>>},
    {"Label3", K::Label, {120, 16, 20, 37}, "4", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<3>>},
    {"Label4", K::Label, {168, 16, 20, 37}, "5", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<4>>},
    {"Label5", K::Label, {208, 16, 20, 37}, "6", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<5>>},
    {"Label6", K::Label, {264, 16, 20, 37}, "7", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<6>>},
    {"Label7", K::Label, {304, 16, 20, 37}, "8", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<7>>},
    {"Label8", K::Label, {352, 16, 20, 37}, "9", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<8>>},
    {"Label9", K::Label, {392, 16, 37, 37}, "10", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<9>>},
    {"Label10", K::Label, {456, 16, 39, 37}, "20", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<10>>},
    {"Label11", K::Label, {512, 16, 39, 37}, "30", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<11>>},
    {"Label12", K::Label, {568, 16, 39, 37}, "40", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<12>>},
    {"Label13", K::Label, {624, 16, 39, 37}, "50", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<13>>},
    {"Label14", K::Label, {16, 64, 39, 37}, "60", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<14>>},
    {"Label15", K::Label, {72, 64, 39, 37}, "70", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<15>>},
    {"Label16", K::Label, {128, 64, 39, 37}, "80", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<16>>},
    {"Label17", K::Label, {184, 64, 39, 37}, "90", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<17>>},
    {"Label18", K::Label, {240, 64, 56, 37}, "100", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<18>>},
    {"Label19", K::Label, {312, 64, 76, 37}, ">100", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<19>>},
    {"Label20", K::Label, {24, 128, 625, 73}, "", {}, kQuestionFont, C::InfoBk, kFixed, kOwn, true, ""},
    {"Label21", K::Label, {24, 224, 137, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<1>>},
    {"Label22", K::Label, {176, 224, 153, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<2>>},
    {"Label23", K::Label, {352, 224, 145, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<3>>},
    {"Label24", K::Label, {512, 224, 137, 45}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<4>>},
    {"Label25", K::Label, {400, 64, 257, 41}, "", {}, kReadoutFont, C::Window, kFixed, kOwn, true, ""},
    {"Image1", K::Picture, {112, 280, 80, 80}, "", PictureId::WrongB, {}, C::Window, kAuto, kOwn, false, "答错了"},
    {"Image2", K::Picture, {112, 280, 109, 93}, "", PictureId::RightB, {}, C::Window, kAuto, kOwn, false, "答对了"},
    {"Button1", K::Button, {368, 320, 129, 33}, ">>>>>>>>>>", {}, kButtonFont, C::Window, kFixed, kHand, true, "下一题", On<&F::Button1Click>},
};
// Compilation fails if the row names or their order drift from DrillForm::kControlNames, so
// adding, removing or reordering a row needs a matching change there. The template index in each
// click handler ties a label to its slot: Label10, captioned "20", passes 10 to RangeLabelClick,
// and Label21 to Label24 pass 1 to 4 to CandidateLabelClick.
static_assert(NamedInOrder(kControls, DrillForm::kControlNames));

} // namespace

// The caption asks the user to pick the minuend's range; FormCreate runs on creation, and
// FormCloseQuery is wired to the close query.
const FormLayout TForm3::kLayout{
    "Form3", "TForm3", "减法(请选择被减数的值范围)",
    72, 105, 675, 393,
    C::MoneyGreen,
    kWindowFont,
    kHand,
    kControls, {},
    On<&F::FormCreate>, OnCloseQuery<&F::FormCloseQuery>,
};

// Passes DrillKind::Subtraction together with this file's layout and state, so TForm2 and TForm3
// differ only in these three arguments.
TForm3::TForm3()
    : DrillForm(kLayout, DrillKind::Subtraction, SubtractionState)
{
}

} // namespace shulin
