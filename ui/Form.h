#pragma once

#include "Layout.h"
#include "Toolkit.h"

#include <memory>
#include <string_view>

namespace shulin {

class Form;

// A control of a window, as its handlers see it: the row of the window's layout that made it.
class Control {
public:
    // 0 <= row < the number of rows of form's layout.
    Control(Form& form, int row)
        : form_(form)
        , row_(row)
    {
    }

    // The Visible property.
    void Show();
    void Hide();

    Form& form() const { return form_; }
    int row() const { return row_; }

protected:
    Form& form_;
    const int row_;
};

class TLabel : public Control {
public:
    using Control::Control;

    // The Caption property.
    void SetText(std::string_view text);
};

class TImage : public Control {
public:
    using Control::Control;
};

class TButton : public Control {
public:
    using Control::Control;
};

// A window of the program: its layout, and the window that the toolkit built from it.  The
// derived classes hold the controls and the handlers that the layout names.
class Form : public FormEvents {
public:
    explicit Form(const FormLayout& layout);
    virtual ~Form();

    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Has the toolkit build every control and timer of the layout in the window's role, then
    // runs the layout's OnCreate handler.  Called once, by start-up.  Throws as
    // Toolkit::BuildWindow does.
    void Load(Toolkit& toolkit, WindowRole role);

    // The Visible property.  Precondition: loaded.
    void Show();
    void Hide();

    const FormLayout& layout() const { return layout_; }
    // The toolkit's window; null until loaded.
    NativeWindow* native() const { return native_.get(); }

    // The layout's handlers, but for none once the program has begun to end.
    void Click(int control) override;
    void Tick(int timer) override;
    void CloseQuery(bool& canClose) override;

private:
    friend class Control;
    friend class TLabel;

    const FormLayout& layout_;
    std::unique_ptr<NativeWindow> native_;
};

} // namespace shulin
