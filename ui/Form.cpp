/*
 * Carries a window's events from the toolkit to the handlers its layout names, and each control's
 * property changes to the toolkit's window by the control's row. Every method but Load goes
 * through native_, so Load must come first.
 */
#include "Form.h"

#include "Startup.h"

namespace shulin {

void Control::Show()
{
    form_.native_->SetVisible(row_, true);
}

void Control::Hide()
{
    form_.native_->SetVisible(row_, false);
}

void TLabel::SetText(std::string_view text)
{
    form_.native_->SetText(row_, text);
}

Form::Form(const FormLayout& layout)
    : layout_(layout)
{
}

Form::~Form() = default;

void Form::Load(Toolkit& toolkit, WindowRole role)
{
    native_ = toolkit.BuildWindow(layout_, *this, role);
    if (layout_.onCreate)
        layout_.onCreate(*this);
}

void Form::Show()
{
    native_->Show();
}

void Form::Hide()
{
    native_->Hide();
}

void Form::Click(int control)
{
    if (ProgramEnding())
        return;
    // control must be a row of this layout, as the toolkit passes it; a row whose onClick is null
    // leaves the click unhandled.
    if (const Handler handler = layout_.controls[static_cast<std::size_t>(control)].onClick)
        handler(*this);
}

void Form::Tick(int timer)
{
    if (ProgramEnding())
        return;
    if (const Handler handler = layout_.timers[static_cast<std::size_t>(timer)].onTimer)
        handler(*this);
}

void Form::CloseQuery(bool& canClose)
{
    if (layout_.onCloseQuery && !ProgramEnding())
        layout_.onCloseQuery(*this, *this, canClose);
}

} // namespace shulin
