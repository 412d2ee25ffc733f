/*
 * Builds a top-level Qt window from a form layout and relays its user and timer events to the
 * form. The constructor makes one child widget per layout row through MakeControl, which picks the
 * label, picture or button maker and then sets colours, place, size, pointer, accessible name and
 * visibility. Widgets are kept in controls_ in row order, so a row index is at once the control
 * number taken by SetText and SetVisible and the number reported through events_.Click. Timers
 * report their index in layout.timers through events_.Tick. closeEvent asks events_.CloseQuery
 * before a window closes.
 */
#include "QtWindow.h"

#include "BundledFonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace shulin {

namespace {

// The size is passed explicitly, so a string_view that is not null-terminated converts only its
// own bytes.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The colour behind a layout's name; the system colours come from the desktop's palette.
QColor Resolve(Colour colour, const QColor& window)
{
    // Colour::Window takes the caller's colour, so a control's Window colour follows the form's
    // background rather than the desktop's.
    switch (colour) {
    case Colour::Window: return window;
    case Colour::WindowText: return QApplication::palette().color(QPalette::WindowText);
    case Colour::InfoBk: return QApplication::palette().color(QPalette::ToolTipBase);
    default: {
        const Rgb rgb = NamedRgb(colour);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    }
}

QFont FontOf(const FontSpec& font)
{
    return LayoutFont(font.face, font.pixels(), font.bold, font.italic);
}

// The text colour, and for labels and pictures the background; a button keeps the platform's face.
void ApplyColours(QWidget& control, const ControlLayout& row, const QColor& window)
{
    // Starting from the control's own palette keeps the desktop's values for every role not set
    // here.
    QPalette palette = control.palette();
    const QColor text = Resolve(row.font.colour, window);
    palette.setColor(QPalette::WindowText, text);
    // The text colour goes to both roles: labels draw with WindowText, buttons with ButtonText.
    palette.setColor(QPalette::ButtonText, text);
    if (row.kind != ControlKind::Button)
        palette.setColor(QPalette::Window, Resolve(row.background, window));
    control.setPalette(palette);
}

ClickLabel* MakeLabel(QWidget& window, const ControlLayout& row)
{
    auto* label = new ClickLabel(&window);
    // Plain text, no margin and no indent make the caption draw literally from the top-left corner
    // of the row's bounds.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    label->setMargin(0);
    label->setIndent(0);
    // Without auto-fill the Window colour that ApplyColours sets would not be painted behind the
    // label.
    label->setAutoFillBackground(true);
    const QString caption = FromUtf8(row.caption);
    // The font is chosen for the caption's characters before the text is set, so a caption the
    // desktop face cannot draw starts in the bundled face.
    label->setFont(FontForText(FontOf(row.font), caption));
    label->setText(caption);
    return label;
}

ClickLabel* MakePicture(QWidget& window, const ControlLayout& row)
{
    // The format comes from the name alone: guessing it from the content would load every
    // image-format plugin on the machine.
    const QString path = QStringLiteral(":/pictures/") + FromUtf8(PictureName(row.picture)) + QStringLiteral(".bmp");
    QFile file(path);
    // A missing resource throws with the path and the reason, and the exception leaves the
    // QtWindow constructor.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the picture " + path.toStdString() + " cannot be loaded: " + file.errorString().toStdString());
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    // A read failure yields a null pixmap, which gets the same kind of error as a failed open.
    if (pixmap.isNull())
        throw std::runtime_error("the picture " + path.toStdString() + " cannot be loaded: " + reader.errorString().toStdString());
    auto* picture = new ClickLabel(&window);
    picture->setAutoFillBackground(true);
    picture->setPixmap(pixmap);
    return picture;
}

QPushButton* MakeButton(QWidget& window, const ControlLayout& row)
{
    auto* button = new QPushButton(FromUtf8(row.caption), &window);
    // The font is chosen from the button's own text after construction, as for labels.
    button->setFont(FontForText(FontOf(row.font), button->text()));
    button->setAutoDefault(false);
    return button;
}

// Makes one control of window from its row and gives it its place, look and pointer.
QWidget* MakeControl(QWidget& window, const ControlLayout& row)
{
    QWidget* control = nullptr;
    switch (row.kind) {
    case ControlKind::Label: control = MakeLabel(window, row); break;
    case ControlKind::Picture: control = MakePicture(window, row); break;
    case ControlKind::Button: control = MakeButton(window, row); break;
    }
    control->setObjectName(FromUtf8(row.name));
    // This passes the window's Window colour, which the constructor sets before it makes any
    // control.
    ApplyColours(*control, row, window.palette().color(QPalette::Window));

    control->move(row.bounds.left, row.bounds.top);
    // With autoSize only the row's left and top are used; the widget takes its size hint.
    if (row.autoSize)
        control->resize(control->sizeHint());
    else
        control->resize(row.bounds.width, row.bounds.height);
    if (row.pointer == Pointer::Hand)
        control->setCursor(Qt::PointingHandCursor);
    if (!row.accessibleName.empty())
        control->setAccessibleName(FromUtf8(row.accessibleName));
    // A visible child of a window that is still hidden shows only once the window is shown.
    control->setVisible(row.visible);
    return control;
}

} // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Any press that is not a left press clears pressed_, so only a left press followed by a left
    // release counts.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click, so a press dragged off the label reports
    // nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // clicked is emitted after the base handler, once pressed_ has been reset.
    if (click)
        emit clicked();
}

// With no parent the widget is top-level; CustomizeWindowHint with only the title and close hints
// leaves the title bar without minimise or maximise buttons.
QtWindow::QtWindow(const FormLayout& layout, FormEvents& events, WindowRole role)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , events_(events)
    , main_(role == WindowRole::Main)
{
    setObjectName(FromUtf8(layout.name));
    setWindowTitle(FromUtf8(layout.caption));
    setFixedSize(layout.clientWidth, layout.clientHeight);
    move(layout.left, layout.top);

    QPalette background = palette();
    // The layout's colour is resolved against an empty QColor, because no window colour exists
    // before this one is set.
    background.setColor(QPalette::Window, Resolve(layout.color, QColor()));
    setPalette(background);
    setAutoFillBackground(true);
    if (layout.cursor == Pointer::Hand)
        setCursor(Qt::PointingHandCursor);

    // Later controls lie above earlier ones: children stack in the order they are made.
    controls_.reserve(layout.controls.size());
    for (const ControlLayout& row : layout.controls) {
        QWidget* control = MakeControl(*this, row);
        // The index is taken before the push, so it equals the row's position in layout.controls;
        // the lambdas capture it by value.
        const int index = static_cast<int>(controls_.size());
        controls_.push_back(control);
        // Rows without onClick still take their place in controls_, so later indices stay aligned
        // with the rows.
        if (!row.onClick)
            continue;
        // Pictures are ClickLabels too, so this branch serves labels and pictures alike.
        if (auto* label = qobject_cast<ClickLabel*>(control))
            connect(label, &ClickLabel::clicked, this, [this, index] { events_.Click(index); });
        else if (auto* button = qobject_cast<QPushButton*>(control))
            connect(button, &QPushButton::clicked, this, [this, index] { events_.Click(index); });
    }

    for (std::size_t index = 0; index < layout.timers.size(); ++index) {
        auto* timer = new QTimer(this);
        timer->setObjectName(FromUtf8(layout.timers[index].name));
        timer->setInterval(layout.timers[index].interval);
        connect(timer, &QTimer::timeout, this, [this, index] { events_.Tick(static_cast<int>(index)); });
        // Timers start here, in the constructor, before the window is shown.
        timer->start();
    }
}

void QtWindow::Show()
{
    show();
    // Raising and activating bring the window to the front, and focus then goes to the first
    // control in row order that accepts focus.
    raise();
    activateWindow();
    for (QWidget* control : controls_) {
        if (control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}

void QtWindow::Hide()
{
    hide();
}

void QtWindow::SetText(int control, std::string_view text)
{
    // The static_cast requires that the control at this row be a QLabel.
    auto* label = static_cast<QLabel*>(controls_[static_cast<std::size_t>(control)]);
    const QString shown = FromUtf8(text);
    const QFont font = FontForText(label->font(), shown);
    // The font is replaced only when FontForText switched families; once a label holds the bundled
    // face alone, FontForText returns it unchanged.
    if (font.families() != label->font().families())
        label->setFont(font);
    label->setText(shown);
}

void QtWindow::SetVisible(int control, bool visible)
{
    controls_[static_cast<std::size_t>(control)]->setVisible(visible);
}

void QtWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // CloseQuery may set canClose to false to keep the window open.
    events_.CloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    // Other windows are only closed; only the main window's close quits the loop.
    if (main_)
        QCoreApplication::quit();
}

QtWindow& QtWindowOf(NativeWindow& window)
{
    // The static_cast requires that the window was built by QtWindow.
    return static_cast<QtWindow&>(window);
}

QtWindow& QtWindowOf(const Form& form)
{
    return QtWindowOf(*form.native());
}

QWidget* WidgetOf(const Control& control)
{
    // The control's row indexes controls_, which holds the widgets in row order.
    return QtWindowOf(control.form()).control(control.row());
}

} // namespace shulin
