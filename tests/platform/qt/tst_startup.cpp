// The program on Qt as a whole process: the windows' settings as the window system gets them,
// the exit codes of every way of ending through real close events, the toolkit's start-up
// failures, and the credit line's request to the desktop.

#include "BundledFonts.h"
#include "QtToolkit.h"
#include "QtWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "ticker.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace shulin;

namespace {

// Holds the result of one child process: its exit code, how it ended and its stdout and stderr.
// The defaults of -1 and CrashExit stand for a run that timed out, so such a run fails the status
// check.
struct Outcome {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// A run that has not finished within 20 seconds is killed and returns the default Outcome.
Outcome Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(20'000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.status = process.exitStatus();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// An X server of the test's own, on a display it picks itself.
class XServer {
public:
    bool start()
    {
        // With -displayfd 1 Xvfb picks a free display and writes its number to stdout, so tests
        // running in parallel do not collide.
        process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!process_.waitForStarted(10'000))
            return false;
        QByteArray number;
        // Reads until a full line arrives, or stops when no output comes for 10 seconds.
        while (!number.endsWith('\n') && process_.waitForReadyRead(10'000))
            number += process_.readAllStandardOutput();
        display_ = ":" + QString::fromLatin1(number.trimmed());
        // A display of ":" alone means no number was read, which counts as a failed start.
        return display_.size() > 1;
    }

    QString display() const { return display_; }

    ~XServer()
    {
        // Stops the server even when a test fails part-way through.
        process_.terminate();
        process_.waitForFinished(5'000);
    }

private:
    QProcess process_;
    QString display_;
};

QWidget* Window(int form)
{
    return form == 1 ? &QtWindowOf(*Form1) : form == 2 ? &QtWindowOf(*Form2) : &QtWindowOf(*Form3);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterBundledFonts(); }
    // Every test function gets freshly created forms, and cleanup destroys them again.
    void init() { CreateForms(toolkit_); }
    void cleanup() { DestroyForms(); }

    void windowsShouldHaveTheirFixedSettings_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::newRow("main") << 1 << "数林小径" << QPoint(72, 94) << QSize(673, 404) << Qt::ArrowCursor;
        QTest::newRow("addition") << 2 << "加法(请选择和的值范围)" << QPoint(74, 94) << QSize(673, 402)
                                  << Qt::ArrowCursor;
        QTest::newRow("subtraction") << 3 << "减法(请选择被减数的值范围)" << QPoint(72, 105) << QSize(675, 393)
                                     << Qt::PointingHandCursor;
    }

    void windowsShouldHaveTheirFixedSettings()
    {
        QFETCH(int, form);
        QFETCH(QString, caption);
        QFETCH(QPoint, position);
        QFETCH(QSize, client);
        QFETCH(Qt::CursorShape, cursor);
        QWidget* window = Window(form);
        // The forms are created hidden; show is the first thing that maps them.
        QVERIFY(!window->isVisible()); // created hidden
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->objectName(), QStringLiteral("Form%1").arg(form));
        QCOMPARE(window->windowTitle(), caption);
        // Compares the frame's corner, so the position is where the window system put the whole
        // window.
        QCOMPARE(window->frameGeometry().topLeft(), position);
        QCOMPARE(window->size(), client);
        // Minimum and maximum equal to the size make the window impossible to resize.
        QCOMPARE(window->minimumSize(), client);
        QCOMPARE(window->maximumSize(), client);
        const Qt::WindowFlags flags = window->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // an ordinary window: it keeps its taskbar entry
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(192, 220, 192));
        QVERIFY(window->autoFillBackground());
        QCOMPARE(window->cursor().shape(), cursor);
    }

    void timerShouldTickEvery400msIntoTheTickerAlsoWhileHidden()
    {
        auto* timer = Window(1)->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 400);
        QVERIFY(timer->isActive());
        // init does not show the main window, so the timer is checked while the window is hidden.
        QVERIFY(!Window(1)->isVisible());
        QCOMPARE(TickerPos(), 1);
        // Two further ticks at 400 ms each must arrive within the 2 second limit.
        QTRY_COMPARE_WITH_TIMEOUT(TickerPos(), 3, 2000);
        // Checks the ticker label's text after these ticks, with its leading spaces.
        QCOMPARE(qobject_cast<QLabel*>(WidgetOf(Form1->Label5))->text(), QStringLiteral("        以此送"));
    }

    void everyWayOfEndingShouldGiveItsExitCode_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // a pattern for the whole of stderr; empty: not checked

        // The expected stdout lists the windows as they were shown and then their destruction, in
        // the order Form3, Form2, Form1.
        const QString destroyed = "destroyed Form3\ndestroyed Form2\ndestroyed Form1\n";
        QTest::newRow("mainWindowClosed") << DRIVER << QStringList{"close-main"} << "offscreen" << 0
                                          << "shown Form1\n" + destroyed << "";
        QTest::newRow("additionWindowClosedEndsAtOnce") << DRIVER << QStringList{"close-addition"} << "offscreen" << 0
                                                        << "shown Form1\nshown Form2\n" + destroyed << "";
        QTest::newRow("subtractionWindowClosedEndsAtOnce") << DRIVER << QStringList{"close-subtraction"} << "offscreen"
                                                           << 0 << "shown Form1\nshown Form3\n" + destroyed << "";
        // Even Qt's own -platform option must not change the platform; QT_QPA_PLATFORM alone
        // decides it.
        QTest::newRow("argumentsHaveNoEffect") << DRIVER << QStringList{"close-main", "-platform", "nonesuch", "--help"}
                                               << "offscreen" << 0 << "shown Form1\n" + destroyed << "";

        // A start that fails: one line on stderr, exit code 1, no window on screen.
        const QString failed = "shulin: cannot start: ";
        // xcb with DISPLAY removed cannot connect, which shows how a failed start is reported.
        QTest::newRow("noDisplay") << PROGRAM << QStringList{} << "xcb" << 1 << ""
                                   << failed + "[^\n]*could not connect to display[^\n]*\n";
        QTest::newRow("unusablePlatformPlugin") << PROGRAM << QStringList{} << "nonesuch" << 1 << ""
                                                << failed + "[^\n]*\"nonesuch\"[^\n]*\n";
        // The dot is escaped because err is a regular expression.
        QTest::newRow("pictureCannotBeLoaded")
            << DRIVER << QStringList{"pictures-missing"} << "offscreen" << 1 << ""
            << failed + "the window Form1 cannot be built: the picture :/pictures/photo\\.bmp cannot be loaded: [^\n]+\n";
    }

    void everyWayOfEndingShouldGiveItsExitCode()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        // Both display variables are removed so that only QT_QPA_PLATFORM selects the window
        // system.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        const Outcome outcome = Run(program, arguments, environment);

        QCOMPARE(outcome.status, QProcess::NormalExit); // never an abort signal
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out, out);
        if (!err.isEmpty()) {
            // Anchored, so the pattern must match the whole of stderr and not just a part of it.
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(err));
            QVERIFY2(pattern.match(outcome.err).hasMatch(), qPrintable(outcome.err));
        }
    }

    // On the real window system: with an opener on PATH the click reaches it, so the run
    // without one shows what a click does when no browser can be opened.
    void creditLineWithoutABrowserShouldChangeNothingAndStayUp()
    {
        XServer server;
        QVERIFY2(server.start(), "Xvfb starts");
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString asked = bin.filePath("asked");
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // Writes a shell script that stores its first argument in the file asked, in place of a
        // real opener.
        opener.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + asked + "'\n").toUtf8());
        opener.close();
        // Only the owner may run it, which is enough for the child process started by this test.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", server.display());
        // PATH holds only the temporary directory, and the desktop variables are removed, so the
        // only opener that can be found is the script.
        environment.insert("PATH", bin.path());
        for (const char* name : {"WAYLAND_DISPLAY", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(name);
        const QString out = "shown Form1\nunchanged\ndestroyed Form3\ndestroyed Form2\ndestroyed Form1\n";

        const Outcome withOpener = Run(DRIVER, {"credit-line"}, environment);
        QCOMPARE(withOpener.status, QProcess::NormalExit);
        QCOMPARE(withOpener.exitCode, 0);
        QCOMPARE(withOpener.out, out);
        // The opener may finish after the driver has exited, so the file is polled for up to 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(asked).size() > 0, 5000);
        QFile request(asked);
        QVERIFY(request.open(QIODevice::ReadOnly));
        // The request must be exactly the home page, followed by the newline the script adds.
        QCOMPARE(request.readAll(), QByteArray(kHomePage) + "\n");

        // Without the opener the same run must give the same stdout and exit code 0.
        QVERIFY(QFile::remove(opener.fileName()));
        const Outcome without = Run(DRIVER, {"credit-line"}, environment);
        QCOMPARE(without.status, QProcess::NormalExit);
        QCOMPARE(without.exitCode, 0);
        QCOMPARE(without.out, out);
    }

private:
    QtToolkit toolkit_{nullptr};
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
