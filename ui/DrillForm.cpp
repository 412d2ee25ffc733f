/*
 * Drives one drill window, whose kind and shared drill state are fixed at construction. FormCreate
 * sets up the state and shows the first problem. A range choice writes its readout to Label25, and
 * a pick shows Image2 when it is right and Image1 otherwise. Button1 clears both images and shows
 * the next problem, and any close request ends the whole program.
 */
#include "DrillForm.h"

#include "Startup.h"

namespace shulin {

DrillForm::DrillForm(const FormLayout& layout, DrillKind kind, DrillState& state)
    : Form(layout)
    , Label1(*this, 0), Label2(*this, 1), Label3(*this, 2), Label4(*this, 3), Label5(*this, 4), Label6(*this, 5)
    , Label7(*this, 6), Label8(*this, 7), Label9(*this, 8), Label10(*this, 9), Label11(*this, 10)
    , Label12(*this, 11), Label13(*this, 12), Label14(*this, 13), Label15(*this, 14), Label16(*this, 15)
    , Label17(*this, 16), Label18(*this, 17), Label19(*this, 18), Label20(*this, 19), Label21(*this, 20)
    , Label22(*this, 21), Label23(*this, 22), Label24(*this, 23), Label25(*this, 24)
    , Image1(*this, 25), Image2(*this, 26), Button1(*this, 27)
    , kind_(kind)
    , state_(state)
{
}

TLabel& DrillForm::CandidateLabel(int slot)
{
    TLabel* const candidates[] = {&Label21, &Label22, &Label23, &Label24};
    // Slots run from 1 to 4; slot 1 is Label21.
    return *candidates[slot - 1];
}

void DrillForm::FormCreate()
{
    Label25.SetText(SetUpDrillState(state_));
    ShowProblem(GenerateProblem(kind_, state_, true));
}

void DrillForm::ChooseOption(int option)
{
    Label25.SetText(ChooseRange(state_, option));
}

void DrillForm::Pick(int slot)
{
    if (CheckPick(state_, slot) == Verdict::Right)
        Image2.Show();
    else
        Image1.Show();
}

void DrillForm::Button1Click()
{
    Image2.Hide();
    Image1.Hide();
    ShowProblem(GenerateProblem(kind_, state_, false));
}

void DrillForm::ShowProblem(const Problem& problem)
{
    Label20.SetText(problem.QuestionText);
    for (int slot = 1; slot <= 4; ++slot)
        CandidateLabel(slot).SetText(problem.CandidateTexts[static_cast<std::size_t>(slot - 1)]);
}

void DrillForm::FormCloseQuery(Form&, bool&)
{
    // The window is never merely hidden: canClose is left as it is, and the end of the program is
    // requested instead.
    EndProgramNow();
}

} // namespace shulin
