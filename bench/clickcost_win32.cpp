// Measures, inside the Windows program and on its real windows, the work of one click: the
// press and release sent to the control as the window messages it handles, the handler, the
// texts and pictures it changes, the repaint that follows and the hand-over of the painted
// pixels to the window system (the message queue is emptied, which paints every invalid
// window and flushes the window surfaces).  It measures a ticker tick the same way and checks
// which controls a tick invalidates: the ticker label alone while the main window is on
// screen, nothing while it is hidden.  A click on a bare push button in a bare window of the
// same process is the platform's floor.
//
// usage: clickcost_win32 [ITERATIONS] [--server PID]
// Prints key=value lines: times in microseconds of the GUI thread's processor time, wall time
// beside them, and with --server the processor time that the process PID (under Wine, the
// wineserver, which every window call that crosses processes goes through) took meanwhile.
// The exit status is 1 when a tick invalidates more than the ticker label.

#include "Application.h"
#include "Controls.h"
#include "DrillForm.h"
#include "FormWindow.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "quantile.h"
#include "random_source.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

using shulin::win32::Application;
using shulin::win32::FormWindow;

// ---- clocks --------------------------------------------------------------------------------

// Which clock gives the GUI thread's processor time.  Windows counts a thread's time in
// scheduler ticks (15.6 ms); Wine reads the host's per-thread figures in 10 ms ticks and has
// no thread cycle counter.  Under Wine on Linux the thread's clock is read from the host
// kernel directly, in nanoseconds; on Windows the thread's cycle count is turned into time at
// the rate the time-stamp counter runs.
enum class CpuClock { LinuxThread, ThreadCycles };
CpuClock cpuClock = CpuClock::ThreadCycles;
double cyclesPerMicrosecond = 1;
double performanceFrequency = 1;

bool UnderWineOnLinux()
{
    using HostVersion = void(CDECL*)(const char** sysname, const char** release);
    const auto host = reinterpret_cast<HostVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_host_version")));
    if (!host)
        return false;
    const char* sysname = nullptr;
    const char* release = nullptr;
    host(&sysname, &release);
    return sysname && std::strcmp(sysname, "Linux") == 0;
}

// clock_gettime as a Linux system call: the code runs in a Linux thread under Wine, and the
// kernel answers it as it would a native program.
constexpr long kThreadCpuClock = 3; // CLOCK_THREAD_CPUTIME_ID

double LinuxClockMicroseconds(long clock)
{
    struct {
        long long seconds;
        long long nanoseconds;
    } now{};
    long result = 228; // __NR_clock_gettime on x86-64
    asm volatile("syscall" : "+a"(result) : "D"(clock), "S"(&now) : "rcx", "r11", "memory");
    return static_cast<double>(now.seconds) * 1e6 + static_cast<double>(now.nanoseconds) / 1e3;
}

double WallMicroseconds()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1e6 / performanceFrequency;
}

double ThreadCpuMicroseconds()
{
    if (cpuClock == CpuClock::LinuxThread)
        return LinuxClockMicroseconds(kThreadCpuClock);
    ULONG64 cycles = 0;
    QueryThreadCycleTime(GetCurrentThread(), &cycles);
    return static_cast<double>(cycles) / cyclesPerMicrosecond;
}

void ChooseClocks()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    performanceFrequency = static_cast<double>(frequency.QuadPart);
    if (UnderWineOnLinux()) {
        cpuClock = CpuClock::LinuxThread;
        return;
    }
    // The thread's cycles over 50 ms of busy waiting, against the wall clock.
    ULONG64 cycles0 = 0, cycles1 = 0;
    QueryThreadCycleTime(GetCurrentThread(), &cycles0);
    const double from = WallMicroseconds();
    while (WallMicroseconds() - from < 50'000) {
    }
    QueryThreadCycleTime(GetCurrentThread(), &cycles1);
    cyclesPerMicrosecond = std::max(1.0, static_cast<double>(cycles1 - cycles0) / (WallMicroseconds() - from));
}

// The processor time of another process, read from the host's /proc through Wine's Z: drive.
// The file stays open: each reading is one read at offset 0, which Wine does in this process
// on the file's Unix descriptor, without asking the wineserver.
class ProcessClock {
public:
    explicit ProcessClock(unsigned long pid)
    {
        const std::wstring path = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\schedstat";
        file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
            nullptr);
    }
    ~ProcessClock()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    ProcessClock(const ProcessClock&) = delete;
    ProcessClock& operator=(const ProcessClock&) = delete;

    bool valid() const { return file_ != INVALID_HANDLE_VALUE; }

    // Microseconds on a processor so far (the process's main thread: the wineserver has one).
    double Microseconds() const
    {
        char text[128] = {};
        DWORD read = 0;
        OVERLAPPED at{};
        if (!ReadFile(file_, text, sizeof text - 1, &read, &at))
            return 0;
        return std::strtod(text, nullptr) / 1e3;
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

const ProcessClock* server = nullptr;

// ---- events --------------------------------------------------------------------------------

// Hands out every message that waits, as the program's loop does, until none is left; the
// window system then paints every invalid window, and the last empty look at the queue hands
// the painted pixels to the window system.  Timer messages are dropped: ticks are measured on
// their own, not inside a click.
void Settle()
{
    for (int round = 0; round < 2; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_TIMER)
                Application::Dispatch(message);
        }
        FormWindow::PaintChanges(); // what a click or tick sent straight to its window changed
    }
}

// Where the mouse clicks a control: the window that takes the click (the form for a label or a
// picture, the button's own) and the middle of the control in that window's client area.
struct Target {
    HWND window;
    POINT at;
};

// A left click, as the messages that the window handles itself.
void Click(const Target& target)
{
    const LPARAM at = MAKELPARAM(target.at.x, target.at.y);
    SendMessageW(target.window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(target.window, WM_LBUTTONUP, 0, at);
}

const FormWindow& WindowOf(const shulin::Form& form)
{
    return *static_cast<FormWindow*>(form.native());
}

Target ControlOf(const shulin::Control& control)
{
    const auto& native = WindowOf(control.form()).control(control.row());
    RECT box = native.box();
    if (native.hwnd())
        OffsetRect(&box, -box.left, -box.top);
    return Target{native.hwnd() ? native.hwnd() : WindowOf(control.form()).hwnd(),
        POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}};
}

// The names of the form's controls that wait to be painted, wholly or in part.
std::string Invalidated(const shulin::Form& form)
{
    std::string names;
    const FormWindow& window = WindowOf(form);
    for (int row = 0; row < window.controlCount(); ++row) {
        const auto& control = window.control(row);
        const bool painting = control.hwnd() ? GetUpdateRect(control.hwnd(), nullptr, FALSE) != FALSE
                                             : window.WaitsToBePainted(control.box());
        if (painting) {
            if (!names.empty())
                names += ',';
            names += control.layout().name;
        }
    }
    return names;
}

// ---- measuring -----------------------------------------------------------------------------

struct Sample {
    double cpu;
    double wall;
    double server;
    double handler; // processor time up to the return of the act, before the repaint
};

// Runs prepare (not timed) and then act with what it sets in motion (timed), n times.
std::vector<Sample> Measure(int n, const std::function<void()>& prepare, const std::function<void()>& act)
{
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (prepare) {
            prepare();
            Settle();
        }
        const double serverFrom = server ? server->Microseconds() : 0;
        const double cpu = ThreadCpuMicroseconds();
        const double wall = WallMicroseconds();
        act();
        const double handled = ThreadCpuMicroseconds();
        Settle();
        const double cpuTo = ThreadCpuMicroseconds();
        const double wallTo = WallMicroseconds();
        samples.push_back({cpuTo - cpu, wallTo - wall, server ? server->Microseconds() - serverFrom : 0, handled - cpu});
    }
    return samples;
}

void Report(const char* name, const std::vector<Sample>& samples)
{
    std::vector<double> cpu, wall, serverTime, handler;
    for (const Sample& s : samples) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
        serverTime.push_back(s.server);
        handler.push_back(s.handler);
    }
    std::printf("%s.median_us=%.1f\n%s.p99_us=%.1f\n%s.max_us=%.1f\n%s.wall_median_us=%.1f\n%s.wall_p99_us=%.1f\n"
                "%s.handler_median_us=%.1f\n",
        name, Quantile(cpu, 0.5), name, Quantile(cpu, 0.99), name, *std::max_element(cpu.begin(), cpu.end()), name,
        Quantile(wall, 0.5), name, Quantile(wall, 0.99), name, Quantile(handler, 0.5));
    if (server)
        std::printf("%s.server_median_us=%.1f\n%s.server_p99_us=%.1f\n", name, Quantile(serverTime, 0.5), name,
            Quantile(serverTime, 0.99));
}

void ReportOnce(const char* name, const Sample& sample)
{
    std::printf("%s.once_us=%.1f\n%s.wall_once_us=%.1f\n", name, sample.cpu, name, sample.wall);
    if (server)
        std::printf("%s.server_once_us=%.1f\n", name, sample.server);
}

// The floor: a click on a push button that does nothing, in a bare window at the main
// window's place and of its client size.
void MeasureBareClick(HINSTANCE instance, int n)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(192, 220, 192));
    windowClass.lpszClassName = L"BareClickWindow";
    RegisterClassExW(&windowClass);
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, 673, 404};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"bare", style, 72, 94,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    const HWND button = CreateWindowExW(0, L"BUTTON", L">>>>>>>>", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 392, 344,
        113, 25, window, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    Settle();
    Report("bare.click", Measure(n, nullptr, [&] { Click(Target{button, POINT{56, 12}}); }));
    DestroyWindow(window);
    Settle();
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    int n = 2000;
    unsigned long serverPid = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--server") == 0 && i + 1 < argc)
            serverPid = std::wcstoul(argv[++i], nullptr, 10);
        else
            n = std::max(1, _wtoi(argv[i]));
    }
    _setmode(_fileno(stdout), _O_BINARY); // key=value lines end in a bare line feed, as on Linux
    ChooseClocks();
    std::printf("cpu_clock=%s\n",
        cpuClock == CpuClock::LinuxThread ? "host thread clock (Linux, under Wine)" : "thread cycles");
    ProcessClock serverClock(serverPid);
    if (serverPid) {
        if (!serverClock.valid()) {
            std::fprintf(stderr, "clickcost_win32: cannot read the processor time of process %lu\n", serverPid);
            return 2;
        }
        server = &serverClock;
    }

    // The program's own set-up, as start-up does it, but with a clock that moves on by one
    // millisecond per problem, so that every click makes a problem of its own.
    shulin::ProgramRandomSource().SetClock([ms = 0]() mutable { return ms++ % 86'400'000; });
    // Start-up in the process, step by step, once: the toolkit's set-up (COM, the common
    // controls, the bundled fonts, the window classes and the application window), the three
    // windows with their controls, and the first show and paint of the main window.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Application application(instance);
    ReportOnce("startup.initialise", Measure(1, nullptr, [&] { application.Initialise(); }).front());
    ReportOnce("startup.create_forms", Measure(1, nullptr, [&] { shulin::CreateForms(application); }).front());
    shulin::TForm1& main = *shulin::Form1;
    ReportOnce("startup.show_main", Measure(1, nullptr, [&] { main.Show(); }).front());

    int status = 0;
    // One tick, then what waits to be painted.
    auto checkTick = [&](const char* key, const char* expected) {
        main.Timer1Timer();
        const std::string names = Invalidated(main);
        Settle();
        std::printf("%s=%s\n", key, names.c_str());
        if (names != expected)
            status = 1;
    };
    checkTick("tick.visible.repainted", "Label5");
    const auto ticks = Measure(n, nullptr, [&] { main.Timer1Timer(); });
    Report("tick.visible", ticks);

    shulin::DrillForm& drill = *shulin::Form2;
    ReportOnce("click.open_drill", Measure(1, nullptr, [&] { Click(ControlOf(main.Label2)); }).front());
    if (!IsWindowVisible(WindowOf(drill).hwnd()) || IsWindowVisible(WindowOf(main).hwnd())) {
        std::fprintf(stderr, "clickcost_win32: \"＋\" did not open the addition window\n");
        return 1;
    }

    checkTick("tick.hidden.repainted", "");
    const auto hiddenTicks = Measure(n, nullptr, [&] { main.Timer1Timer(); });
    Report("tick.hidden", hiddenTicks);

    auto correct = [&] { return ControlOf(drill.CandidateLabel(drill.state().CorrectSlot)); };
    const Target next = ControlOf(drill.Button1);

    // Range option 9 is "10", option 19 is ">100".
    Click(ControlOf(drill.Label9));
    Settle();
    ReportOnce("click.next_problem.first", Measure(1, nullptr, [&] { Click(next); }).front());
    Report("click.next_problem.range10", Measure(n, [&] { Click(correct()); }, [&] { Click(next); }));
    Click(ControlOf(drill.Label19));
    Settle();
    Report("click.next_problem.range100000", Measure(n, [&] { Click(correct()); }, [&] { Click(next); }));

    drill.Hide();
    Settle();
    MeasureBareClick(instance, n);

    shulin::DestroyForms();
    return status;
}
