#pragma once

#include "Form.h"
#include "Toolkit.h"

#include <QLabel>
#include <QWidget>

#include <vector>

class QCloseEvent;
class QMouseEvent;

namespace shulin {

// A label that reports a click: a left press and release inside it.  Pictures are labels too.
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// A window built from its layout: a fixed-size top-level window whose title bar holds only a
// close button, with one child widget per row of the layout, named as the row.  It keeps its
// own taskbar entry and is created hidden.
class QtWindow final : public QWidget, public NativeWindow {
    Q_OBJECT

public:
    // The main window's close ends the message loop.  Throws std::runtime_error when a control
    // cannot be made.
    QtWindow(const FormLayout& layout, FormEvents& events, WindowRole role);

    // The widget of a row of the layout.  0 <= row < the number of rows.
    QWidget* control(int row) const { return controls_[static_cast<std::size_t>(row)]; }

    void Show() override;
    void Hide() override;
    void SetText(int control, std::string_view text) override;
    void SetVisible(int control, bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FormEvents& events_;
    std::vector<QWidget*> controls_;
    const bool main_;
};

// The window that the toolkit built for a form of the program, and the widget of one of its
// controls.  Precondition: the form is loaded on a QtToolkit.
QtWindow& QtWindowOf(NativeWindow& window);
QtWindow& QtWindowOf(const Form& form);
QWidget* WidgetOf(const Control& control);

} // namespace shulin
