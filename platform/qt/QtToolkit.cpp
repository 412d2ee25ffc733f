#include "QtToolkit.h"

#include "BundledFonts.h"
#include "QtWindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace shulin {

namespace {

// The toolkit's messages.  While the toolkit starts they are held back: if it cannot start,
// they are the reason given in the one line of the failure; if it can, they go on unchanged.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler toolkitHandler = nullptr;
std::mutex heldMutex;
bool holding = false;
std::atomic<bool> started = false; // the message loop has been reached
std::vector<HeldMessage> held;

const char* OrNull(const QByteArray& text)
{
    return text.isNull() ? nullptr : text.constData();
}

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (toolkitHandler)
        toolkitHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Writes the one line of a toolkit failure and ends the process with exit code 1.
[[noreturn]] void Fail(const QString& reason)
{
    std::fprintf(stderr, "shulin: %s: %s\n", started ? "stopped by a toolkit error" : "cannot start",
        qPrintable(reason.simplified()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// A fatal message ends the program with exit code 1 instead of the toolkit's abort, in one
// line that gives the toolkit's reason: what its platform plugin said while the toolkit
// started, else the fatal message's first line.
void ReportToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::unique_lock lock(heldMutex);
    if (type == QtFatalMsg) {
        QStringList reasons;
        for (const HeldMessage& m : held) {
            if (m.type != QtDebugMsg && m.type != QtInfoMsg && m.category.startsWith("qt.qpa"))
                reasons << m.text.trimmed();
        }
        if (reasons.isEmpty())
            reasons << message.section(QLatin1Char('\n'), 0, 0);
        Fail(reasons.join(QStringLiteral("; ")));
    }
    if (holding) {
        held.push_back({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
            context.line, message});
        return;
    }
    lock.unlock();
    PassOn(type, context, message);
}

// Passes on the messages held back while the toolkit started, in their order.
void StopHolding()
{
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        holding = false;
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function), OrNull(m.category));
        PassOn(m.type, context, m.text);
    }
}

} // namespace

QtToolkit::QtToolkit(char* programName)
    : argv_{programName, nullptr}
{
}

QtToolkit::~QtToolkit() = default;

void QtToolkit::Initialise()
{
    holding = true;
    toolkitHandler = qInstallMessageHandler(ReportToolkitMessage);
    application_ = std::make_unique<QApplication>(argc_, argv_);
    StopHolding();
    // The loop ends when the main window closes, not when the last window goes off screen.
    QApplication::setQuitOnLastWindowClosed(false);

    // Read as PNG and nothing else: guessing the format would load every image-format plugin
    // on the machine.  Without its icon the program still runs.
    QFile iconFile(QStringLiteral(":/icons/shulin-32.png"));
    if (iconFile.open(QIODevice::ReadOnly)) {
        QImageReader icon(&iconFile, "png");
        icon.setAutoDetectImageFormat(false);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    }
    RegisterBundledFonts();
}

std::unique_ptr<NativeWindow> QtToolkit::BuildWindow(const FormLayout& layout, FormEvents& events, WindowRole role)
{
    auto window = std::make_unique<QtWindow>(layout, events, role);
    if (role == WindowRole::Main)
        main_ = window.get();
    return window;
}

void QtToolkit::Run(LoopEvents& loop)
{
    started = true;
    main_->Show();
    QApplication::exec();
    loop.LoopEnded();
}

void QtToolkit::RequestEnd()
{
    // Once the handler that asks has returned, exec() returns without handing out another event.
    QCoreApplication::exit(0);
}

void QtToolkit::OpenUrl(std::string_view url)
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
}

void QtToolkit::ReportStartupFailure(std::string_view reason)
{
    std::fprintf(stderr, "shulin: cannot start: %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::fflush(stderr);
}

void QtToolkit::Exit(int code)
{
    application_.reset();
    std::exit(code);
}

} // namespace shulin
