/*
 * Lays out the addition window's 28 controls in the row order DrillForm expects, and binds each to
 * DrillForm's shared handlers, with the kind Addition and the state AdditionState; the window has
 * no timers. Range rows 1 to 19 bind RangeLabelClick with their own number, and the candidate rows
 * 21 to 24 bind slots 1 to 4, so a row's template argument must match its place. The two pictures
 * share a top-left corner and both start hidden; Image2 lies above Image1 as the later row.
 */
#include "Unit2.h"

#include "DrillLayout.h"

namespace shulin {

// Start-up allocates and builds this window; null until then, and null again once DestroyForms has
// deleted it.
TForm2* Form2 = nullptr;
// Kept at namespace scope, outside the window, so it outlives TForm2 as DrillForm's constructor
// requires.
DrillState AdditionState;

namespace {

using namespace drill_layout;

// The button's font is defined here; the label fonts come from drill_layout.
constexpr FontSpec kButtonFont{"MS Sans Serif", -19, true, false, C::WindowText, Charset::Default};

// name, kind, bounds, caption, picture, font, background, AutoSize, pointer, visible,
// accessible name, OnClick
constexpr ControlLayout kControls[] = {
    {"Label1", K::Label, {24, 8, 20, 37}, "2", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<1>>},
    {"Label2", K::Label, {81, 8, 20, 37}, "3", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<2>>},
    {"Label3", K::Label, {136, 8, 20, 37}, "4", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<3>>},
    {"Label4", K::Label, {184, 8, 20, 37}, "5", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<4>>},
    {"Label5", K::Label, {224, 8, 20, 37}, "6", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<5>>},
    {"Label6", K::Label, {264, 8, 20, 37}, "7", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<6>>},
    {"Label7", K::Label, {304, 8, 20, 37}, "8", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<7>>},
    {"Label8", K::Label, {344, 8, 20, 37}, "9", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<8>>},
    {"Label9", K::Label, {384, 8, 37, 37}, "10", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<9>>},
    {"Label10", K::Label, {448, 8, 39, 37}, "20", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<10>>},
    {"Label11", K::Label, {504, 8, 39, 37}, "30", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<11>>},
    {"Label12", K::Label, {560, 8, 39, 37}, "40", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<12>>},
    {"Label13", K::Label, {616, 8, 39, 37}, "50", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<13>>},
    {"Label14", K::Label, {24, 56, 39, 37}, "60", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<14>>},
    {"Label15", K::Label, {80, 56, 39, 37}, "70", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<15>>},
    {"Label16", K::Label, {136, 56, 39, 37}, "80", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<16>>},
    {"Label17", K::Label, {192, 56, 39, 37}, "90", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<17>>},
    {"Label18", K::Label, {256, 56, 56, 37}, "100", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<18>>},
    {"Label19", K::Label, {336, 56, 76, 37}, ">100", {}, kOptionFont, C::Window, kAuto, kHand, true, "", On<&F::RangeLabelClick<19>>},
    {"Label20", K::Label, {40, 128, 609, 81}, "", {}, kQuestionFont, C::InfoBk, kFixed, kOwn, true, ""},
    {"Label21", K::Label, {40, 240, 145, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<1>>},
    {"Label22", K::Label, {200, 240, 137, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<2>>},
    {"Label23", K::Label, {360, 240, 137, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<3>>},
    {"Label24", K::Label, {520, 240, 129, 49}, "", {}, kCandidateFont, C::SkyBlue, kFixed, kHand, true, "", On<&F::CandidateLabelClick<4>>},
    {"Label25", K::Label, {456, 56, 193, 37}, "", {}, kReadoutFont, C::Window, kFixed, kOwn, true, ""},
    {"Image1", K::Picture, {128, 296, 60, 45}, "", PictureId::WrongA, {}, C::Window, kAuto, kOwn, false, "答错了"},
    {"Image2", K::Picture, {128, 296, 109, 93}, "", PictureId::RightA, {}, C::Window, kAuto, kOwn, false, "答对了"},
    {"Button1", K::Button, {392, 344, 113, 25}, ">>>>>>>>", {}, kButtonFont, C::Window, kFixed, kHand, true, "下一题", On<&F::Button1Click>},
};
// Fails to compile unless the rows bear exactly the names of DrillForm::kControlNames in that
// order, which DrillForm expects of its layout.
static_assert(NamedInOrder(kControls, DrillForm::kControlNames));

} // namespace

// The OnCreate and close-query entries call DrillForm's handlers through F, so CallHandler casts
// the form to DrillForm, which TForm2 is. FormCloseQuery ends the program at once, and
// Form::CloseQuery skips it once the end has begun.
const FormLayout TForm2::kLayout{
    "Form2", "TForm2", "加法(请选择和的值范围)",
    74, 94, 673, 402,
    C::MoneyGreen,
    kWindowFont,
    kOwn,
    kControls, {},
    On<&F::FormCreate>, OnCloseQuery<&F::FormCloseQuery>,
};

// TForm2 adds no controls of its own; DrillForm holds them and takes the layout, kind and state.
TForm2::TForm2()
    : DrillForm(kLayout, DrillKind::Addition, AdditionState)
{
}

} // namespace shulin
