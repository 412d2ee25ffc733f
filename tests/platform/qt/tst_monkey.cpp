// Thousands of random clicks, drags and key presses, spread over every control and the bare
// areas of the three windows.  A model of what the pupil did says what each window must show;
// after every event the windows are compared with it.  The run is reproducible: the seed comes
// from SHULIN_MONKEY_SEED when set, and every failure names it.

#include "BundledFonts.h"
#include "QtToolkit.h"
#include "QtWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "drill.h"
#include "invariants.h"
#include "random_source.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <map>
#include <random>

using namespace shulin;

namespace {

// Runs 50 sessions of 200 random events (10,000 in all) against the three real windows and checks
// them after every event. One Mersenne Twister seeded from seed_ chooses every event and also
// feeds the program's clock, so a seed replays the whole run. RunSession keeps a DrillModel for
// each drill window and updates it from the control each event clicks, by the windows' rules.
// Inconsistency then compares each drill window's state, labels and pictures with its model. A map
// of hit targets, kept across sessions, proves at the end that the events reached every direct
// child control and the bare area of every window.
constexpr int kSessions = 50;
constexpr int kEventsPerSession = 200;

// Form 1 maps to Form1's widget and 2 to Form2's; any other number maps to Form3's.
QWidget* Window(int form)
{
    return form == 1 ? &QtWindowOf(*Form1) : form == 2 ? &QtWindowOf(*Form2) : &QtWindowOf(*Form3);
}

// Reads the text of the QLabel behind a TLabel; the cast takes the label's widget to be a QLabel.
QString Text(const TLabel& label)
{
    return qobject_cast<QLabel*>(WidgetOf(label))->text();
}

// Both drill windows are reached through their DrillForm base; 2 gives Form2 and any other number
// gives Form3.
DrillForm* Drill(int form)
{
    return form == 2 ? static_cast<DrillForm*>(Form2) : static_cast<DrillForm*>(Form3);
}

// Builds the readout the window must show under a range by finding the RangeOption whose Limit
// matches and appending its UTF-8 caption to the prefix.
QString Readout(int limit)
{
    for (const RangeOption& option : RangeOptions) {
        if (option.Limit == limit)
            return QStringLiteral("范围是") + QString::fromUtf8(option.Caption.data(), static_cast<qsizetype>(option.Caption.size()));
    }
    // No option has this limit; the empty string then matches only an empty readout label.
    return {};
}

// What one drill window must show, by what the pupil did to it.
struct DrillModel {
    int limit = 10;       // the range in force
    // Differs from limit once a range option is clicked without a next-problem press, because the
    // problem on show stays as it was made.
    int madeAt = 10;      // the range the problem on show was made under
    // Cleared by the first press; it is passed to CheckProblem with the range the problem was made
    // under.
    bool opening = true;  // the problem on show is the window's first
    bool wrong = false;   // Image1 visible
    bool right = false;   // Image2 visible
    int presses = 0;      // next-problem presses so far
    // Empty right after a press, so the new problem is judged by the generator's rules alone and
    // not against the old texts.
    QStringList problem;  // the question and the four candidates on show
};

QStringList ProblemTexts(const DrillForm* drill)
{
    // The order is the question (Label20) and then candidates 1 to 4; the list comparison in
    // Inconsistency depends on this order.
    return {Text(drill->Label20), Text(drill->Label21), Text(drill->Label22), Text(drill->Label23), Text(drill->Label24)};
}

// The problem as the window shows it, read back from its labels, or why it cannot be.
QString ReadProblem(DrillForm* drill, Problem& problem)
{
    // The pattern is compiled once. It accepts digits, one sign, digits and a final "="; for
    // example "12+7=" captures 12, + and 7.
    static const QRegularExpression question(QStringLiteral("^([0-9]+)([+-])([0-9]+)=$"));
    const QRegularExpressionMatch match = question.match(Text(drill->Label20));
    if (!match.hasMatch())
        return "the question \"" + Text(drill->Label20) + "\" is not a number, a sign, a number and =";
    problem.FirstOperand = match.captured(1).toInt();
    problem.SecondOperand = match.captured(3).toInt();
    // The answer comes from the window's kind and not from the sign that is shown.
    problem.Answer = drill->kind() == DrillKind::Addition ? problem.FirstOperand + problem.SecondOperand
                                                          : problem.FirstOperand - problem.SecondOperand;
    problem.QuestionText = Text(drill->Label20).toStdString();
    // The labels do not show which candidate is right, so the slot comes from the program's state.
    problem.CorrectSlot = drill->state().CorrectSlot;
    // Checked before the slot is used to pick decoys, so a bad slot gives a message and not a
    // wrong index.
    if (problem.CorrectSlot < 1 || problem.CorrectSlot > 4)
        return QStringLiteral("the state holds slot %1").arg(problem.CorrectSlot);

    // Counts 0 to 2 over the three slots other than the correct one; with slot 2 correct, slots 1,
    // 3 and 4 fill Decoys[0], [1] and [2].
    std::size_t decoy = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        const QString text = Text(drill->CandidateLabel(slot));
        // All four texts are stored, the correct one's too, but only the decoys are parsed as
        // numbers below.
        problem.CandidateTexts[static_cast<std::size_t>(slot - 1)] = text.toStdString();
        if (slot != problem.CorrectSlot) {
            bool number = false;
            problem.Decoys[decoy++] = text.toInt(&number);
            if (!number)
                return "candidate " + QString::number(slot) + " \"" + text + "\" is not a number";
        }
    }
    // An empty result means the problem could be read in full.
    return {};
}

// Why a drill window does not show what its model says, or an empty string.
QString Inconsistency(DrillForm* drill, const DrillModel& model, int presses)
{
    const DrillState& state = drill->state();
    // The checks run from cheap to costly and stop at the first mismatch, so one message names one
    // cause.
    if (state.RangeLimit != model.limit)
        return QStringLiteral("the range in force is %1, not %2").arg(state.RangeLimit).arg(model.limit);
    if (Text(drill->Label25) != Readout(model.limit))
        return "the readout is \"" + Text(drill->Label25) + "\" under the range " + QString::number(model.limit);
    // presses counts the button's real clicked signals and model.presses counts the presses the
    // model expects; a stray or missing press shows up here.
    if (presses != model.presses)
        return QStringLiteral("the next-problem button was pressed %1 times, not %2").arg(presses).arg(model.presses);
    // Applied only while the model holds the texts, that is, when no press happened since the last
    // check.
    if (!model.problem.isEmpty() && ProblemTexts(drill) != model.problem)
        return "the problem changed without a press: " + ProblemTexts(drill).join(' ');

    Problem problem;
    const QString unreadable = ReadProblem(drill, problem);
    if (!unreadable.isEmpty())
        return unreadable;
    // The range may have changed since the problem was made; the generator's rules hold for
    // the range it was made under.
    const DrillState asMade{model.madeAt, state.CorrectSlot};
    const std::string broken = sweep::CheckProblem(problem, {drill->kind(), model.opening, model.madeAt}, asMade);
    if (!broken.empty())
        return QString::fromStdString(broken) + " under the range " + QString::number(model.madeAt);

    // isVisibleTo the window, not isVisible, so the pictures of a hidden drill window are still
    // judged by their own state.
    const bool wrong = WidgetOf(drill->Image1)->isVisibleTo(&QtWindowOf(*drill));
    const bool right = WidgetOf(drill->Image2)->isVisibleTo(&QtWindowOf(*drill));
    if (wrong != model.wrong || right != model.right)
        return QStringLiteral("pictures wrong %1 right %2, the table says wrong %3 right %4")
            .arg(wrong)
            .arg(right)
            .arg(model.wrong)
            .arg(model.right);
    return {};
}

} // namespace

// Counts the requests to open a web page.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Kept across sessions; RunSession compares differences from the value at its start.
    int requests = 0;

public slots:
    // Must be a slot, because setUrlHandler calls it by the name "open".
    void open(const QUrl&) { ++requests; }
};

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterBundledFonts();
        bool given = false;
        // An unset or non-numeric variable leaves given false, and a fresh seed is then drawn.
        seed_ = qEnvironmentVariable("SHULIN_MONKEY_SEED").toUInt(&given);
        if (!given)
            seed_ = std::random_device{}();
        // The seed is printed even when it was given, so any log has what is needed to repeat the
        // run.
        qInfo("monkey seed %u (SHULIN_MONKEY_SEED=%u repeats this run)", seed_, seed_);
    }

    // The test replaced the program's clock with one that captures a local engine, so the system
    // clock is restored here.
    void cleanupTestCase() { ProgramRandomSource().SetClock(SystemMillisecondOfDay); }

    void randomEventsShouldKeepEveryWindowConsistent()
    {
        // One engine serves both the event choices and the clock, so their interleaving is part of
        // the sequence a seed repeats.
        std::mt19937 random(seed_);
        // The clock that every problem is reseeded from follows the seed too.
        ProgramRandomSource().SetClock([&random] {
            // 0 to 86,399,999 covers every millisecond of a day (24 × 3600 × 1000 = 86,400,000).
            return static_cast<MillisecondOfDay>(std::uniform_int_distribution<int>(0, 86'399'999)(random));
        });
        UrlCatcher catcher;
        // Requests to open https pages go to catcher and not to the desktop, so credit-line clicks
        // can be counted.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        // Keys have the form "Form2/Label7" or "Form1/bare", with counts summed over all sessions.
        std::map<QString, int> hits;

        for (session_ = 1; session_ <= kSessions; ++session_) {
            RunSession(random, catcher, hits);
            DestroyForms();
            // A failed QVERIFY inside RunSession returns only from RunSession, so the loop must
            // stop here itself.
            if (QTest::currentTestFailed())
                break;
        }
        QDesktopServices::unsetUrlHandler("https");
        if (QTest::currentTestFailed())
            return;

        // The events reached every control and the bare area of every window.
        QStringList missed;
        // Fresh forms are built only to list their controls; hits are keyed by object name, so
        // these names match the earlier sessions'.
        CreateForms(toolkit_);
        for (int form = 1; form <= 3; ++form) {
            // Direct children only, the same set RunSession aims its events at.
            for (const QWidget* control : Window(form)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!hits.contains(QStringLiteral("Form%1/%2").arg(form).arg(control->objectName())))
                    missed << QStringLiteral("Form%1/%2").arg(form).arg(control->objectName());
            }
            if (!hits.contains(QStringLiteral("Form%1/bare").arg(form)))
                missed << QStringLiteral("Form%1/bare").arg(form);
        }
        DestroyForms();
        QVERIFY2(missed.isEmpty(), qPrintable(Where() + ": never reached " + missed.join(' ')));

        int events[4] = {};
        for (const auto& [target, count] : hits)
            events[target.mid(4, 1).toInt()] += count;
        qInfo("pointer events on the main window %d, the addition window %d, the subtraction window %d; %d home page requests",
            events[1], events[2], events[3], catcher.requests);
    }

private:
    QString Where() const
    {
        // The seed and the last event's description are given so any failure can be replayed and
        // found.
        return QStringLiteral("seed %1, session %2, event %3 (%4)").arg(seed_).arg(session_).arg(event_).arg(what_);
    }

    void RunSession(std::mt19937& random, UrlCatcher& catcher, std::map<QString, int>& hits)
    {
        CreateForms(toolkit_);
        Window(1)->show();
        // Each session starts on the main window, with both drill windows hidden.
        QVERIFY(QTest::qWaitForWindowExposed(Window(1)));

        int onScreen = 1;
        // catcher counts across sessions, so the expected count starts from its current value.
        int credits = catcher.requests;
        // models[0] is Form2's and models[1] is Form3's, the same offset form - 2 used for
        // presses.
        DrillModel models[2];
        int presses[2] = {0, 0};
        for (int form = 2; form <= 3; ++form) {
            // Pins each drill's first problem, so any change to it without a press is caught.
            models[form - 2].problem = ProblemTexts(Drill(form));
            QObject::connect(qobject_cast<QPushButton*>(WidgetOf(Drill(form)->Button1)), &QPushButton::clicked, [&presses, form] { ++presses[form - 2]; });
        }
        // chance(60) is true for draws 0 to 59 out of 0 to 99, so 60 percent of the time.
        auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
        // count must be at least 1; the result lies between 0 and count - 1.
        auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };

        for (event_ = 1; event_ <= kEventsPerSession; ++event_) {
            QWidget* window = Window(onScreen);
            // Listed again for each event, because the window on screen may have changed.
            const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);

            // A point in a random control (hidden pictures included) or anywhere in the window.
            auto randomPoint = [&]() {
                // Aiming at control rectangles makes small controls likely to be hit; a hidden
                // picture's rectangle sends the event to whatever lies beneath it.
                const QRect area = chance(60) ? controls[pick(static_cast<int>(controls.size()))]->geometry() : window->rect();
                // For an area 97 wide at left 72, x falls in 72 to 168.
                return QPoint(area.left() + pick(area.width()), area.top() + pick(area.height()));
            };
            auto targetAt = [&](QPoint point) {
                // childAt skips hidden widgets, so the recorded target is the control that really
                // receives the event.
                QWidget* hit = window->childAt(point);
                hits[QStringLiteral("Form%1/%2").arg(onScreen).arg(hit ? hit->objectName() : QStringLiteral("bare"))]++;
                return hit;
            };

            // Carry out one event and find the control it clicks, if any.
            QWidget* clicked = nullptr;
            // Draws 0 to 59 give a left click, 60 to 69 a right or middle click, 70 to 79 a drag
            // and 80 to 99 a key.
            const int kind = pick(100);
            if (kind < 60) {
                const QPoint at = randomPoint();
                what_ = QStringLiteral("left click at %1,%2").arg(at.x()).arg(at.y());
                clicked = targetAt(at);
                // Sent to the window handle in window coordinates, so the window system routes the
                // click as a real one.
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
            } else if (kind < 70) {
                const QPoint at = randomPoint();
                const Qt::MouseButton button = chance(50) ? Qt::RightButton : Qt::MiddleButton;
                what_ = QStringLiteral("%1 click at %2,%3").arg(button == Qt::RightButton ? "right" : "middle").arg(at.x()).arg(at.y());
                // Recorded for coverage only; clicked stays null, so the model expects no change.
                targetAt(at);
                QTest::mouseClick(window->windowHandle(), button, {}, at);
            } else if (kind < 80) {
                // Pressed in one place and let go in another: a click only if both lie in one control.
                const QPoint from = randomPoint();
                // Otherwise a short drag: pick(41) - 20 moves each axis by -20 to 20.
                QPoint to = chance(50) ? randomPoint() : from + QPoint(pick(41) - 20, pick(41) - 20);
                // Clamped into the window so that the release is delivered there too.
                to = QPoint(std::clamp(to.x(), 0, window->width() - 1), std::clamp(to.y(), 0, window->height() - 1));
                what_ = QStringLiteral("drag from %1,%2 to %3,%4").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y());
                QWidget* pressed = targetAt(from);
                QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
                QTest::mouseMove(window->windowHandle(), to);
                QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
                // The geometry is in the window's coordinates, as to is, because every control is
                // a direct child.
                if (pressed && pressed->geometry().contains(to))
                    clicked = pressed;
            } else {
                // Space appears twice, so it is drawn in 2 of 24 key events.
                static const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                    Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_A,
                    Qt::Key_Q, Qt::Key_W, Qt::Key_0, Qt::Key_5, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Equal, Qt::Key_F1,
                    Qt::Key_F4, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete};
                const Qt::Key key = keys[pick(static_cast<int>(std::size(keys)))];
                // NoModifier appears twice, so it is drawn 2 times in 5.
                static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                    Qt::ControlModifier, Qt::AltModifier};
                const Qt::KeyboardModifiers modifier =
                    key == Qt::Key_Space ? Qt::NoModifier : modifiers[pick(static_cast<int>(std::size(modifiers)))];
                what_ = "key " + QKeySequence(QKeyCombination(modifier, key)).toString();
                QTest::keyClick(window->windowHandle(), key, modifier);
                // Only the space bar presses the focused button; the main window has no focus.
                if (key == Qt::Key_Space && onScreen != 1)
                    clicked = WidgetOf(Drill(onScreen)->Button1);
            }

            // What the click does, by the tables of the windows.
            if (onScreen == 1 && clicked == WidgetOf(Form1->Label2)) {
                onScreen = 2;
            } else if (onScreen == 1 && clicked == WidgetOf(Form1->Label3)) {
                onScreen = 3;
            } else if (onScreen == 1 && clicked == WidgetOf(Form1->Label4)) {
                ++credits;
            } else if (onScreen != 1 && clicked) {
                DrillForm* drill = Drill(onScreen);
                DrillModel& model = models[onScreen - 2];
                const QString name = clicked->objectName();
                // "Label7" gives 7; "Button1" gives 0 because its fifth character is not a digit,
                // and pictures fail the Label prefix test below.
                const int number = name.mid(5).toInt();
                if (clicked == WidgetOf(drill->Button1)) {
                    // A new problem hides both pictures and is made under the range now in force.
                    model.wrong = model.right = false;
                    model.opening = false;
                    model.madeAt = model.limit;
                    ++model.presses;
                    model.problem.clear(); // a new one, checked against the rules alone
                } else if (name.startsWith("Label") && number >= 1 && number <= 19) {
                    model.limit = RangeOptions[static_cast<std::size_t>(number - 1)].Limit;
                } else if (name.startsWith("Label") && number >= 21 && number <= 24) {
                    (number - 20 == drill->state().CorrectSlot ? model.right : model.wrong) = true;
                }
            }
            // Keys must reach the drill window, so a newly shown drill is waited on until it is
            // active before the checks.
            if (onScreen != 1 && !Window(onScreen)->isActiveWindow())
                QVERIFY2(QTest::qWaitForWindowActive(Window(onScreen)), qPrintable(Where() + ": the drill window is not active"));

            // The windows against the model.
            for (int form = 1; form <= 3; ++form) {
                // Exactly one window, the one the model expects, must be shown.
                QVERIFY2(Window(form)->isVisible() == (form == onScreen),
                    qPrintable(Where() + QStringLiteral(": Form%1 is %2").arg(form).arg(Window(form)->isVisible() ? "shown" : "hidden")));
            }
            QVERIFY2(catcher.requests == credits,
                qPrintable(Where() + QStringLiteral(": %1 requests for the home page, not %2").arg(catcher.requests).arg(credits)));
            for (int form = 2; form <= 3; ++form) {
                // Both drill windows are checked after every event, the hidden one too.
                const QString why = Inconsistency(Drill(form), models[form - 2], presses[form - 2]);
                QVERIFY2(why.isEmpty(), qPrintable(Where() + QStringLiteral(": Form%1: ").arg(form) + why));
                // Re-pins the texts now on show, so the next event may change them only through a
                // press.
                models[form - 2].problem = ProblemTexts(Drill(form));
            }
        }
    }

    QtToolkit toolkit_{nullptr};
    unsigned seed_ = 0;
    int session_ = 0;
    int event_ = 0;
    QString what_;
};

// Creates the application and runs the private slots in declaration order.
QTEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
