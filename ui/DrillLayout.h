#pragma once

#include "DrillForm.h"

// Shorthands for the two drill windows' layout tables.
namespace shulin::drill_layout {

using F = DrillForm;
using K = ControlKind;
using C = Colour;
inline constexpr bool kAuto = true;
inline constexpr bool kFixed = false;
inline constexpr Pointer kHand = Pointer::Hand;
inline constexpr Pointer kOwn = Pointer::Default;

inline constexpr FontSpec kOptionFont{"MS Sans Serif", -32, true, false, C::Teal, Charset::Default};
inline constexpr FontSpec kQuestionFont{"黑体", -80, true, false, C::Red, Charset::GB2312};
inline constexpr FontSpec kCandidateFont{"黑体", -48, true, false, C::Fuchsia, Charset::GB2312};
inline constexpr FontSpec kReadoutFont{"MS Sans Serif", -32, true, false, C::Blue, Charset::Default};
// The font of the window itself, which no control uses.
inline constexpr FontSpec kWindowFont{"MS Sans Serif", -11, false, false, C::WindowText, Charset::Default};

} // namespace shulin::drill_layout
