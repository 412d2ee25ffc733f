#pragma once

#include "Form.h"

#include "drill.h"

#include <array>
#include <string_view>

namespace shulin {

// What the addition and the subtraction window have in common: their controls and the
// handlers that wire them to the drill engine.  A window differs only in its layout, its kind
// and its state.
class DrillForm : public Form {
public:
    // The names of a drill layout's rows, in their order.
    static constexpr std::array<std::string_view, 28> kControlNames{"Label1", "Label2", "Label3", "Label4",
        "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Label14",
        "Label15", "Label16", "Label17", "Label18", "Label19", "Label20", "Label21", "Label22", "Label23", "Label24",
        "Label25", "Image1", "Image2", "Button1"};

    // layout names its rows as kControlNames does; state is the window's module-level state.
    // Both outlive the window.
    DrillForm(const FormLayout& layout, DrillKind kind, DrillState& state);

    DrillKind kind() const { return kind_; }
    const DrillState& state() const { return state_; }

    // Label1 to Label19: the range options; Label20: the question; Label21 to Label24: the
    // candidates of slots 1 to 4; Label25: the readout.
    TLabel Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11, Label12,
        Label13, Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label21, Label22, Label23, Label24,
        Label25;
    TImage Image1; // the wrong picture
    TImage Image2; // the right picture, above Image1
    TButton Button1;

    // The answer box of slot 1..4: Label21 to Label24.
    TLabel& CandidateLabel(int slot);

    void FormCreate();
    // Label1Click to Label19Click: applies range option 1..19 and shows its readout.
    template <int Option>
    void RangeLabelClick() { ChooseOption(Option); }
    // Label21Click to Label24Click: grades a pick of slot 1..4 and shows its picture.
    template <int Slot>
    void CandidateLabelClick() { Pick(Slot); }
    // Hides both pictures and shows the next problem in the range in force.
    void Button1Click();
    // Ends the program at once: no handler runs after it, and the end sequence follows as soon
    // as it returns.
    void FormCloseQuery(Form& sender, bool& canClose);

private:
    void ChooseOption(int option);
    void Pick(int slot);
    void ShowProblem(const Problem& problem);

    const DrillKind kind_;
    DrillState& state_;
};

} // namespace shulin
