// What the Qt layer draws and delivers: every control's place, size, font, colours, pointer and
// accessible name, and clicks and keys reaching the handlers.  What the handlers then do is
// tested without a toolkit, in tests/ui.

#include "BundledFonts.h"
#include "QtToolkit.h"
#include "QtWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "drill.h"
#include "ticker.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace shulin;

namespace {

// Checks the Qt layer widget by widget against tables: where each control sits and how big it is,
// its font, colours, cursor, accessible name and the order in which pictures stack. Each test
// starts with fresh forms and only the main window shown. Clicks and key presses are sent through
// QTest to confirm they reach the right handlers and that clicks on inactive areas change nothing.
// Snapshot records every visible state and text so a click's effect can be compared before and
// after, and UrlCatcher records credit-line requests in place of the desktop. A final check
// confirms that the bundled font of each control holds every character that control can show.
const QColor kMoneyGreen(192, 220, 192);

QWidget* Window(int form)
{
    // Form 1 maps to Form1's widget and 2 to Form2's; any other number maps to Form3's.
    return form == 1 ? &QtWindowOf(*Form1) : form == 2 ? &QtWindowOf(*Form2) : &QtWindowOf(*Form3);
}

DrillForm* Drill(int form)
{
    // Form 2 gives Form2; any other number gives Form3.
    return form == 2 ? static_cast<DrillForm*>(Form2) : static_cast<DrillForm*>(Form3);
}

QWidget* ControlNamed(int form, const QString& name)
{
    // Direct children only, so a name matches only the control placed on that window.
    return Window(form)->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QString Text(const TLabel& label)
{
    return qobject_cast<QLabel*>(WidgetOf(label))->text();
}

void Click(QWidget* target, QPoint at = {})
{
    // A null point means the centre of the target, so QPoint(0, 0) cannot be used to click the
    // top-left corner.
    QTest::mouseClick(target, Qt::LeftButton, {}, at.isNull() ? target->rect().center() : at);
}

void Click(const shulin::Control& control)
{
    Click(WidgetOf(control));
}

// What a click can change: every window's and control's visibility and text, and the drill
// states; but for the ticker, which moves by itself, and for the text of except.
QStringList Snapshot(const QWidget* except = nullptr)
{
    // Lists each window's visibility flag, then for every descendant its name with its visibility
    // relative to the window, and the text of every label.
    QStringList state;
    for (int form = 1; form <= 3; ++form) {
        state << QString::number(Window(form)->isVisible());
        for (QWidget* child : Window(form)->findChildren<QWidget*>()) {
            // The ticker changes on its own timer, so including it would make two snapshots differ
            // without any click.
            if (child == WidgetOf(Form1->Label5) || child == except)
                continue;
            state << child->objectName() + QString::number(child->isVisibleTo(Window(form)));
            if (auto* label = qobject_cast<QLabel*>(child))
                state << label->text();
        }
    }
    for (const DrillState* drill : {&AdditionState, &SubtractionState}) {
        // When except lies in this drill's window, only the slot is recorded, because clicking a
        // range option may change the limit.
        if (except && except->parentWidget() == Window(drill == &AdditionState ? 2 : 3))
            state << QString::number(drill->CorrectSlot); // the range itself may change
        else
            state << QString::number(drill->RangeLimit) << QString::number(drill->CorrectSlot);
    }
    return state;
}

} // namespace

// Counts the requests to open a web page.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Keeps every URL in order, so both the number and the value of requests can be compared.
    QList<QUrl> requests;

public slots:
    void open(const QUrl& url) { requests << url; }
};

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterBundledFonts(); }

    void init()
    {
        CreateForms(toolkit_);
        // The main window is shown and exposed before each test, as at start-up.
        Window(1)->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window(1)));
    }

    void cleanup() { DestroyForms(); }

    void everyControlShouldSitWhereTheLayoutPutsIt_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("autoSize");

        struct Row {
            int form;
            const char* name;
            int left, top, width, height;
            bool autoSize;
        };
        // Each row gives the form, the name, the position and size in window coordinates, and
        // whether the control sizes itself.
        const Row rows[] = {
            {1, "Image1", 384, 8, 235, 349, true}, {1, "Label1", 24, 32, 325, 80, true},
            {1, "Label2", 72, 128, 97, 97, true}, {1, "Label3", 216, 192, 97, 97, true},
            {1, "Label4", 56, 328, 264, 16, true}, {1, "Label5", 384, 360, 233, 19, false},

            {2, "Label1", 24, 8, 20, 37, true}, {2, "Label2", 81, 8, 20, 37, true}, {2, "Label3", 136, 8, 20, 37, true},
            {2, "Label4", 184, 8, 20, 37, true}, {2, "Label5", 224, 8, 20, 37, true}, {2, "Label6", 264, 8, 20, 37, true},
            {2, "Label7", 304, 8, 20, 37, true}, {2, "Label8", 344, 8, 20, 37, true}, {2, "Label9", 384, 8, 37, 37, true},
            {2, "Label10", 448, 8, 39, 37, true}, {2, "Label11", 504, 8, 39, 37, true}, {2, "Label12", 560, 8, 39, 37, true},
            {2, "Label13", 616, 8, 39, 37, true}, {2, "Label14", 24, 56, 39, 37, true}, {2, "Label15", 80, 56, 39, 37, true},
            {2, "Label16", 136, 56, 39, 37, true}, {2, "Label17", 192, 56, 39, 37, true}, {2, "Label18", 256, 56, 56, 37, true},
            {2, "Label19", 336, 56, 76, 37, true}, {2, "Label20", 40, 128, 609, 81, false},
            {2, "Label21", 40, 240, 145, 49, false}, {2, "Label22", 200, 240, 137, 49, false},
            {2, "Label23", 360, 240, 137, 49, false}, {2, "Label24", 520, 240, 129, 49, false},
            {2, "Label25", 456, 56, 193, 37, false}, {2, "Image1", 128, 296, 60, 45, true},
            {2, "Image2", 128, 296, 109, 93, true}, {2, "Button1", 392, 344, 113, 25, false},

            {3, "Label1", 24, 16, 32, 41, false}, {3, "Label2", 72, 16, 20, 37, true}, {3, "Label3", 120, 16, 20, 37, true},
            {3, "Label4", 168, 16, 20, 37, true}, {3, "Label5", 208, 16, 20, 37, true}, {3, "Label6", 264, 16, 20, 37, true},
            {3, "Label7", 304, 16, 20, 37, true}, {3, "Label8", 352, 16, 20, 37, true}, {3, "Label9", 392, 16, 37, 37, true},
            {3, "Label10", 456, 16, 39, 37, true}, {3, "Label11", 512, 16, 39, 37, true}, {3, "Label12", 568, 16, 39, 37, true},
            {3, "Label13", 624, 16, 39, 37, true}, {3, "Label14", 16, 64, 39, 37, true}, {3, "Label15", 72, 64, 39, 37, true},
            {3, "Label16", 128, 64, 39, 37, true}, {3, "Label17", 184, 64, 39, 37, true}, {3, "Label18", 240, 64, 56, 37, true},
            {3, "Label19", 312, 64, 76, 37, true}, {3, "Label20", 24, 128, 625, 73, false},
            {3, "Label21", 24, 224, 137, 49, false}, {3, "Label22", 176, 224, 153, 49, false},
            {3, "Label23", 352, 224, 145, 49, false}, {3, "Label24", 512, 224, 137, 45, false},
            {3, "Label25", 400, 64, 257, 41, false}, {3, "Image1", 112, 280, 80, 80, true},
            {3, "Image2", 112, 280, 109, 93, true}, {3, "Button1", 368, 320, 129, 33, false},
        };
        for (const Row& row : rows) {
            // Row names take the form "Form2/Label7".
            QTest::addRow("Form%d/%s", row.form, row.name)
                << row.form << QString::fromLatin1(row.name) << QRect(row.left, row.top, row.width, row.height) << row.autoSize;
        }
    }

    void everyControlShouldSitWhereTheLayoutPutsIt()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, autoSize);

        QWidget* control = ControlNamed(form, name);
        QVERIFY(control);
        QCOMPARE(control->pos(), geometry.topLeft());
        auto* label = qobject_cast<QLabel*>(control);
        // A picture keeps the size of its image, so the table size is compared directly.
        if (label && !label->pixmap().isNull()) {
            QCOMPARE(control->size(), geometry.size()); // a picture takes its natural size
        } else if (autoSize) {
            // Sized to its text in the face actually used, slanted strokes included.
            const QFontMetrics metrics(control->font());
            // For a text label that sizes itself only the position comes from the table; its size
            // must equal the size hint, which covers its text and line height.
            QCOMPARE(control->size(), control->sizeHint());
            QVERIFY(control->width() >= metrics.horizontalAdvance(label->text()));
            QVERIFY(control->height() >= metrics.height());
        } else {
            QCOMPARE(control->size(), geometry.size());
        }
    }

    void everyControlShouldLookAsTheLayoutSays_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::addColumn<bool>("visible");

        // These two colours come from the application palette, so they follow the platform's
        // theme.
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);
        const QColor infoBk = QApplication::palette().color(QPalette::ToolTipBase);
        const QColor teal(0, 128, 128), blue(0, 0, 255), red(255, 0, 0), fuchsia(255, 0, 255), aqua(0, 255, 255);
        const QColor skyBlue(166, 202, 240);
        const auto hand = Qt::PointingHandCursor;
        const auto arrow = Qt::ArrowCursor;

        // Starts a row named like "Form3/Label12" and fills in its first two columns.
        auto row = [](int form, const char* name) -> QTestData& { return QTest::addRow("Form%d/%s", form, name) << form << QString::fromLatin1(name); };
        row(1, "Label1") << "数林小径" << "楷体_GB2312" << 80 << true << blue << kMoneyGreen << arrow << true;
        row(1, "Label2") << "＋" << "黑体" << 96 << false << aqua << fuchsia << hand << true;
        row(1, "Label3") << "－" << "黑体" << 96 << false << aqua << fuchsia << hand << true;
        row(1, "Label4") << QString::fromUtf8(kCreditLine) << "宋体" << 16 << false << windowText << kMoneyGreen << hand << true;
        row(1, "Label5") << "" << "楷体_GB2312" << 19 << false << red << kMoneyGreen << arrow << true;

        // captions[n - 1] is the caption of Label n, so Label1 shows "2" and Label19 shows ">100".
        const char* captions[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100", ">100"};
        for (int form : {2, 3}) {
            const auto windowCursor = form == 3 ? hand : arrow;
            for (int n = 1; n <= 19; ++n) {
                const QByteArray name = "Label" + QByteArray::number(n);
                row(form, name.constData()) << captions[n - 1] << "MS Sans Serif" << 32 << false << teal << kMoneyGreen
                                            << (form == 3 && n == 2 ? windowCursor : hand) << true;
            }
            row(form, "Label20") << "" << "黑体" << 80 << false << red << infoBk << windowCursor << true;
            for (const char* name : {"Label21", "Label22", "Label23", "Label24"})
                row(form, name) << "" << "黑体" << 48 << false << fuchsia << skyBlue << hand << true;
            // Every drill starts with the range 10 in force.
            row(form, "Label25") << "范围是10" << "MS Sans Serif" << 32 << false << blue << kMoneyGreen << windowCursor << true;
            row(form, "Button1") << (form == 2 ? ">>>>>>>>" : ">>>>>>>>>>") << (form == 2 ? "MS Sans Serif" : "Arial") << 19
                                 << false << windowText << QColor() << hand << true;
        }
    }

    void everyControlShouldLookAsTheLayoutSays()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, face);
        QFETCH(int, pixels);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(Qt::CursorShape, cursor);
        QFETCH(bool, visible);

        QWidget* control = ControlNamed(form, name);
        QVERIFY(control);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The drill labels whose text is random are given as empty and skipped, but Form1's
            // empty ticker text is still compared.
            if (!text.isEmpty() || form == 1)
                QCOMPARE(label->text(), text);
            QCOMPARE(label->palette().color(QPalette::WindowText), colour);
            QCOMPARE(label->palette().color(QPalette::Window), background);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QCOMPARE(label->margin(), 0);
            QVERIFY(!label->wordWrap());
        } else {
            auto* button = qobject_cast<QPushButton*>(control);
            QVERIFY(button);
            QCOMPARE(button->text(), text);
            QCOMPARE(button->palette().color(QPalette::ButtonText), colour);
        }
        const QFont font = control->font();
        // The named face where the desktop has it, and the bundled stand-in in any case.
        const QString bundled = BundledFamily(face.toStdString());
        // The named face comes first when the desktop has it, and the bundled family always comes
        // last.
        const QStringList families = QFontDatabase::hasFamily(face) ? QStringList{face, bundled} : QStringList{bundled};
        QCOMPARE(font.families(), families);
        QCOMPARE(font.pixelSize(), pixels);
        // Every text is bold except the credit line on the main window.
        QVERIFY(font.bold() || (form == 1 && name == "Label4"));
        QCOMPARE(font.italic(), italic);
        QCOMPARE(control->cursor().shape(), cursor);
        QCOMPARE(control->isVisibleTo(Window(form)), visible);
    }

    void picturesShouldStartHiddenWithTheRightOneAbove_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("addition") << 2;
        QTest::newRow("subtraction") << 3;
    }

    void picturesShouldStartHiddenWithTheRightOneAbove()
    {
        QFETCH(int, form);
        QWidget* wrong = WidgetOf(Drill(form)->Image1);
        QWidget* right = WidgetOf(Drill(form)->Image2);
        QVERIFY(!wrong->isVisibleTo(Window(form)));
        QVERIFY(!right->isVisibleTo(Window(form)));
        QCOMPARE(wrong->pos(), right->pos());
        // Children are stacked in creation order, so the right picture, created later, is drawn
        // above the wrong one.
        const QObjectList& order = Window(form)->children();
        QVERIFY(order.indexOf(right) > order.indexOf(wrong));
        QCOMPARE(wrong->accessibleName(), QStringLiteral("答错了"));
        QCOMPARE(right->accessibleName(), QStringLiteral("答对了"));
        QCOMPARE(wrong->cursor().shape(), form == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QCOMPARE(WidgetOf(Drill(form)->Button1)->accessibleName(), QStringLiteral("下一题"));
        QCOMPARE(WidgetOf(Form1->Image1)->accessibleName(), QStringLiteral("照片"));
    }

    void plusAndMinusShouldHideTheMainWindowThenShowTheirDrill_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("plus") << 2;
        QTest::newRow("minus") << 3;
    }

    void plusAndMinusShouldHideTheMainWindowThenShowTheirDrill()
    {
        QFETCH(int, form);
        QStringList order;
        struct Recorder : QObject {
            QStringList* order;
            // Records the Show and Hide events of the three windows in the order they arrive;
            // returning false lets each event go on to the window.
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
                    *order << watched->objectName() + (event->type() == QEvent::Hide ? " hidden" : " shown");
                return false;
            }
        } recorder;
        recorder.order = &order;
        for (int f = 1; f <= 3; ++f)
            Window(f)->installEventFilter(&recorder);

        const TLabel& sign = form == 2 ? Form1->Label2 : Form1->Label3;
        QCOMPARE(WidgetOf(sign)->accessibleName(), form == 2 ? QStringLiteral("加法练习") : QStringLiteral("减法练习"));
        Click(sign);
        QVERIFY(QTest::qWaitForWindowActive(Window(form)));
        for (int f = 1; f <= 3; ++f)
            Window(f)->removeEventFilter(&recorder);

        // Exactly two events in this order: the main window is hidden before the drill is shown.
        QCOMPARE(order, (QStringList{"Form1 hidden", QStringLiteral("Form%1 shown").arg(form)}));
        QVERIFY(!Window(1)->isVisible());
        // 5 - form is the other drill window: 3 for 2, and 2 for 3.
        QVERIFY(!Window(5 - form)->isVisible());
        QCOMPARE(QApplication::focusWidget(), WidgetOf(Drill(form)->Button1));

        QList<QWidget*> focusable;
        for (QWidget* child : Window(form)->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus)
                focusable << child;
        // The button is the only widget that can take focus, so the space bar always reaches it.
        QCOMPARE(focusable, QList<QWidget*>{WidgetOf(Drill(form)->Button1)});
    }

    // Each kind of click, and the space bar on the focused button, reaches its handler: a range
    // option its readout, a candidate its picture, the button a new problem.
    void clicksAndTheSpaceBarShouldReachTheirHandlers_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("addition") << 2;
        QTest::newRow("subtraction") << 3;
    }

    void clicksAndTheSpaceBarShouldReachTheirHandlers()
    {
        QFETCH(int, form);
        DrillForm* drill = Drill(form);
        Click(form == 2 ? Form1->Label2 : Form1->Label3);
        QVERIFY(QTest::qWaitForWindowActive(Window(form)));
        int millisecond = 1000;
        // Each read of the clock returns the next number, so millisecond counts how many times the
        // program read the clock.
        ProgramRandomSource().SetClock([&millisecond] { return millisecond++; });

        Click(drill->Label19);
        // The last range option gives ">100" and the first gives "2".
        QCOMPARE(Text(drill->Label25), QStringLiteral("范围是>100"));
        Click(drill->Label1);
        QCOMPARE(Text(drill->Label25), QStringLiteral("范围是2"));

        // CorrectSlot % 4 + 1 is the next slot around and never the correct one: 4 gives 1 and 2
        // gives 3.
        Click(drill->CandidateLabel(drill->state().CorrectSlot % 4 + 1));
        QVERIFY(WidgetOf(drill->Image1)->isVisible());
        Click(drill->CandidateLabel(drill->state().CorrectSlot));
        QVERIFY(WidgetOf(drill->Image2)->isVisible());

        QTest::keyClick(WidgetOf(drill->Button1), Qt::Key_Space);
        QVERIFY(!WidgetOf(drill->Image1)->isVisible());
        QVERIFY(!WidgetOf(drill->Image2)->isVisible());
        // The space bar made exactly one new problem, which read the clock exactly once.
        QCOMPARE(millisecond, 1001);
        // Under the range 2 both operands are single digits, so the question is four characters
        // long.
        QVERIFY(Text(drill->Label20).size() == 4); // a problem at range 2, such as 1+0=
        Click(drill->Button1);
        // A mouse click on the button makes one more new problem, which reads the clock one more
        // time.
        QCOMPARE(millisecond, 1002);
        ProgramRandomSource().SetClock(SystemMillisecondOfDay);
    }

    void clicksOutsideTheActiveControlsShouldChangeNothing_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("target"); // a control, or empty for the bare window
        QTest::addColumn<QPoint>("at");
        QTest::newRow("main/title") << 1 << "Label1" << QPoint();
        QTest::newRow("main/photograph") << 1 << "Image1" << QPoint();
        QTest::newRow("main/ticker") << 1 << "Label5" << QPoint();
        // Chosen so that no control lies at that point, and the click lands on the window itself.
        QTest::newRow("main/bare") << 1 << "" << QPoint(660, 200);
        for (int form : {2, 3}) {
            const QByteArray window = form == 2 ? "addition" : "subtraction";
            QTest::newRow(window + "/question") << form << "Label20" << QPoint();
            QTest::newRow(window + "/readout") << form << "Label25" << QPoint();
            QTest::newRow(window + "/wrongPicture") << form << "Image1" << QPoint();
            QTest::newRow(window + "/rightPicture") << form << "Image2" << QPoint();
            QTest::newRow(window + "/bare") << form << "" << QPoint(620, 385);
        }
    }

    void clicksOutsideTheActiveControlsShouldChangeNothing()
    {
        QFETCH(int, form);
        QFETCH(QString, target);
        QFETCH(QPoint, at);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        if (form != 1) {
            DrillForm* drill = Drill(form);
            Click(form == 2 ? Form1->Label2 : Form1->Label3);
            QVERIFY(QTest::qWaitForWindowActive(Window(form)));
            // The wrong candidate is clicked first and then the right one, so both pictures are
            // shown and childAt can find them.
            Click(drill->CandidateLabel(drill->state().CorrectSlot % 4 + 1));
            Click(drill->CandidateLabel(drill->state().CorrectSlot)); // both pictures shown, so both can be clicked
        }
        const QStringList before = Snapshot();
        // An empty target clicks the window itself at the given point.
        Click(target.isEmpty() ? Window(form) : ControlNamed(form, target), at);
        QDesktopServices::unsetUrlHandler("https");

        QCOMPARE(Snapshot(), before);
        QVERIFY(catcher.requests.isEmpty());
    }

    void creditLineShouldAskForTheHomePageOncePerClick()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        const QStringList before = Snapshot();
        for (int i = 0; i < 3; ++i)
            Click(Form1->Label4);
        QDesktopServices::unsetUrlHandler("https");

        // Three clicks give three equal requests for the home page.
        QCOMPARE(catcher.requests, QList<QUrl>(3, QUrl(QString::fromLatin1(kHomePage))));
        // Asking for the page must leave every window and control unchanged.
        QCOMPARE(Snapshot(), before);
    }

    // Whatever fonts the desktop has, no text shows as empty boxes: the bundled stand-in of
    // each control's face holds every character the control can ever show.
    void everyTextShouldBeInTheBundledFaceOfItsControl()
    {
        QStringList tickerTexts;
        // Resets the ticker so the texts collected here start from the beginning.
        TickerInit();
        for (int step = 0; step < 42; ++step)
            tickerTexts << QString::fromStdString(TickerStep());
        QStringList readouts;
        for (const RangeOption& option : RangeOptions)
            readouts << QString::fromUtf8(kReadoutPrefix.data(), kReadoutPrefix.size()) + QString::fromUtf8(option.Caption.data(), option.Caption.size());
        // Problem labels only ever show digits and these three signs, so one string holding all of
        // them is enough.
        const QStringList problemTexts{"0123456789+-="};

        int checked = 0;
        for (int form = 1; form <= 3; ++form) {
            for (QWidget* control : Window(form)->findChildren<QWidget*>()) {
                auto* label = qobject_cast<QLabel*>(control);
                auto* button = qobject_cast<QPushButton*>(control);
                // Pictures, and widgets that are neither labels nor buttons, show no text.
                if ((label && !label->pixmap().isNull()) || (!label && !button))
                    continue;
                QStringList texts{label ? label->text() : button->text()};
                if (control == WidgetOf(Form1->Label5))
                    texts << tickerTexts;
                else if (form != 1 && control == WidgetOf(Drill(form)->Label25))
                    texts << readouts;
                else if (form != 1 && QRegularExpression("^Label2[0-4]$").match(control->objectName()).hasMatch())
                    texts << problemTexts;

                // The last family is the bundled one, as the font check above requires.
                QFont bundled(control->font().families().constLast());
                // Font merging would borrow missing characters from other fonts and hide a gap in
                // the bundled face.
                bundled.setStyleStrategy(QFont::NoFontMerging);
                bundled.setPixelSize(control->font().pixelSize());
                // Confirms the bundled family really resolves and is not replaced by another font.
                QCOMPARE(QFontInfo(bundled).family(), bundled.family());
                const QFontMetrics metrics(bundled);
                for (const QString& text : texts) {
                    for (const QChar c : text)
                        QVERIFY2(metrics.inFont(c), qPrintable(control->objectName() + ": " + QString(c)));
                }
                ++checked;
            }
        }
        // 5 + 2 × 26 = 57 controls.
        QCOMPARE(checked, 5 + 2 * 26); // the labels of the main window, and 25 labels and a button per drill
    }

    void tickerShouldShowTheGreetingFromTheFirstTickOnAlsoWhileHidden()
    {
        // Nothing is shown before the first tick.
        QCOMPARE(Text(Form1->Label5), QString());
        // The first 400 ms tick must arrive within one second.
        QTRY_VERIFY_WITH_TIMEOUT(!Text(Form1->Label5).isEmpty(), 1000);
        QCOMPARE(Text(Form1->Label5), QStringLiteral("         以此"));

        Click(Form1->Label2);
        // With the main window hidden, its ticker must keep moving.
        QVERIFY(!Window(1)->isVisible());
        const QString hidden = Text(Form1->Label5);
        QTRY_VERIFY_WITH_TIMEOUT(Text(Form1->Label5) != hidden, 1000);
        // The ticker keeps its fixed size, whatever the length of its text.
        QCOMPARE(WidgetOf(Form1->Label5)->size(), QSize(233, 19));
    }

private:
    QtToolkit toolkit_{nullptr};
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
