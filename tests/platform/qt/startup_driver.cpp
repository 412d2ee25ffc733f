// Runs the real program on Qt with one scripted way of ending or failing, for tst_startup.
// argv[1] names the scenario; all arguments are passed on to the program, which ignores them.
// It prints one line per event that the test checks: "shown FormN" and "destroyed FormN",
// "late" for anything that runs after the program should have ended, and what the scenario
// itself reports.

#include "QtToolkit.h"
#include "QtWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>

namespace {

QByteArray scenario;

void Print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Reports every window that comes on screen.
class ShowReporter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            Print("shown " + watched->objectName());
        return false;
    }
};

QWidget* Window(shulin::Form* form)
{
    return &shulin::QtWindowOf(*form);
}

// What the pupil can see: the windows on screen, and every control's visibility and text.
QStringList Screen()
{
    QStringList screen;
    QWidget* ticker = shulin::WidgetOf(shulin::Form1->Label5);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        screen << window->objectName() + (window->isVisible() ? " visible" : " hidden");
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child == ticker)
                continue; // the ticker moves by itself
            screen << child->objectName() + QString::number(child->isVisible());
            if (auto* label = qobject_cast<QLabel*>(child))
                screen << label->text();
        }
    }
    return screen;
}

void CloseDrillWindow(shulin::Form* drill)
{
    Window(shulin::Form1)->hide();
    Window(drill)->show();
    // Queued before the close: the loop must end without handing it out.
    QTimer::singleShot(0, [] { Print("late"); });
    Window(drill)->close();
}

// Clicks the credit line, then looks again after a while: nothing may have changed.
void ClickCreditLine()
{
    const QStringList before = Screen();
    QTest::mouseClick(shulin::WidgetOf(shulin::Form1->Label4), Qt::LeftButton);
    QTimer::singleShot(500, [before] {
        Print(Screen() == before ? "unchanged" : "changed");
        Window(shulin::Form1)->close();
    });
}

void Act()
{
    for (shulin::Form* form : {static_cast<shulin::Form*>(shulin::Form1), static_cast<shulin::Form*>(shulin::Form2),
             static_cast<shulin::Form*>(shulin::Form3)}) {
        QObject::connect(Window(form), &QObject::destroyed,
            [name = Window(form)->objectName()] { Print("destroyed " + name); });
    }
    if (scenario == "close-main")
        Window(shulin::Form1)->close();
    else if (scenario == "close-addition")
        CloseDrillWindow(shulin::Form2);
    else if (scenario == "close-subtraction")
        CloseDrillWindow(shulin::Form3);
    else if (scenario == "credit-line")
        ClickCreditLine();
}

// Runs once the toolkit exists; the action waits for the message loop, by which time the
// windows exist.
void ScheduleAct()
{
    qApp->installEventFilter(new ShowReporter(qApp));
    QTimer::singleShot(0, Act);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ScheduleAct)

int main(int argc, char* argv[])
{
    if (argc > 1)
        scenario = argv[1];
    if (scenario == "pictures-missing")
        Q_CLEANUP_RESOURCE(assets);
    shulin::QtToolkit toolkit(argv[0]);
    return shulin::RunProgram(toolkit);
}
