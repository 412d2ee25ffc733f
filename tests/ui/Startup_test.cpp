#include "RecordingToolkit.h"
#include "WindowsFixture.h"

#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "ticker.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace shulin {
namespace {

// Destroys whatever windows a test leaves behind; declared after the toolkit they were built on.
struct FormsGuard {
    ~FormsGuard() { DestroyForms(); }
};

TEST(StartupTest, startUpShouldCreateTheMainWindowFirstAndEveryWindowHidden)
{
    AdditionState = {};
    SubtractionState = {};
    TickerInit();
    TickerStep();

    // What each window's build found: which references were set, the main window, and the
    // drill states, which their windows' FormCreate sets up.
    struct Seen {
        std::string window;
        bool form1, form2, form3, mainIsForm1;
        std::int32_t additionLimit, subtractionLimit;
        std::string readout;
    };
    std::vector<Seen> seen;
    RecordingToolkit toolkit;
    FormsGuard guard;
    toolkit.onBuilt = [&](const RecordedWindow& window) {
        const std::string readout = window.name() == "Form1" ? "" : window.Text("Label25");
        seen.push_back({std::string(window.name()), Form1 != nullptr, Form2 != nullptr, Form3 != nullptr,
            MainForm() != nullptr && MainForm() == Form1, AdditionState.RangeLimit, SubtractionState.RangeLimit,
            readout});
    };
    toolkit.Initialise();

    CreateForms(toolkit);

    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"initialise", "build Form1", "build Form2", "build Form3"}));
    ASSERT_EQ(seen.size(), 3U);
    // The reference is set before the window is built; the first window becomes the main
    // window once its FormCreate has run; a drill window's FormCreate runs after its build.
    EXPECT_TRUE(seen[0].form1 && !seen[0].form2 && !seen[0].form3 && !seen[0].mainIsForm1);
    EXPECT_TRUE(seen[1].form1 && seen[1].form2 && !seen[1].form3 && seen[1].mainIsForm1);
    EXPECT_TRUE(seen[2].form1 && seen[2].form2 && seen[2].form3 && seen[2].mainIsForm1);
    EXPECT_EQ(seen[1].additionLimit, 0);
    EXPECT_EQ(seen[1].readout, "");
    EXPECT_EQ(seen[2].additionLimit, 10);
    EXPECT_EQ(seen[2].subtractionLimit, 0);
    EXPECT_EQ(seen[2].readout, "");

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(MainForm(), Form1);
    EXPECT_EQ(&Form2->state(), &AdditionState);
    EXPECT_EQ(&Form3->state(), &SubtractionState);
    EXPECT_EQ(Form2->kind(), DrillKind::Addition);
    EXPECT_EQ(Form3->kind(), DrillKind::Subtraction);
    EXPECT_EQ(SubtractionState.RangeLimit, 10);
    EXPECT_EQ(toolkit.Window("Form2").Text("Label25"), "范围是10");
    EXPECT_EQ(toolkit.Window("Form3").Text("Label25"), "范围是10");
    EXPECT_EQ(TickerPos(), 1) << "the main window's FormCreate sets the ticker up afresh";
    EXPECT_EQ(TickerCells().size(), 52U);
    for (const char* window : {"Form1", "Form2", "Form3"})
        EXPECT_FALSE(toolkit.Window(window).onScreen) << window;
}

// Runs the program on toolkit with a script of steps: "click Form1.Label2", "close Form2",
// "tick" (Timer1), "late" (logs "late": the program was still running).  The log has
// "return <code>" when RunProgram returns.  On a toolkit whose loop belongs to the platform,
// the turns that the toolkit put off and then the steps come after RunProgram has returned, the
// steps as long as the loop runs.
void RunScripted(RecordingToolkit& toolkit, const std::vector<std::string>& steps)
{
    for (const std::string& step : steps) {
        toolkit.script.push_back([&toolkit, step] {
            if (step.starts_with("click ")) {
                const std::size_t dot = step.find('.');
                toolkit.Click(step.substr(6, dot - 6), step.substr(dot + 1));
            } else if (step.starts_with("close ")) {
                toolkit.Close(step.substr(6));
            } else if (step == "tick") {
                toolkit.Tick("Form1", "Timer1");
            } else {
                toolkit.log.push_back(step);
            }
        });
    }
    try {
        toolkit.log.push_back("return " + std::to_string(RunProgram(toolkit)));
        while (toolkit.RunLater()) {
        }
        for (std::size_t i = 0; toolkit.platformLoop && toolkit.looping() && i < toolkit.script.size(); ++i)
            toolkit.script[i]();
    } catch (const ProgramEnded&) {
        // Exit has logged the code.
    }
}

struct EndingRow {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> log; // after start-up and the main window's first show

    friend void PrintTo(const EndingRow& row, std::ostream* out) { *out << row.name; }
};

// The row, on a toolkit that owns its loop or one whose loop belongs to the platform.
class EndingTest : public testing::TestWithParam<std::tuple<EndingRow, bool>> {};

// Every way of ending: the window on screen goes off, the loop ends, then the windows are
// destroyed, the last created first, and the program ends with code 0; when a drill window
// closes, no event is handled after its close query.  The same whoever owns the loop.
TEST_P(EndingTest, everyWayOfEndingShouldDestroyTheWindowsLastFirstAndEndWithZero)
{
    const auto& [row, platformLoop] = GetParam();
    RecordingToolkit toolkit;
    FormsGuard guard;
    toolkit.platformLoop = platformLoop;

    RunScripted(toolkit, row.steps);

    // On a platform's loop, each window after the first is built in a later turn.
    std::vector<std::string> expected = platformLoop
        ? std::vector<std::string>{"initialise", "build Form1", "return 0", "build Form2", "build Form3", "show Form1"}
        : std::vector<std::string>{"initialise", "build Form1", "build Form2", "build Form3", "show Form1"};
    expected.insert(expected.end(), row.log.begin(), row.log.end());
    EXPECT_EQ(toolkit.log, expected);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(MainForm(), nullptr);
}

const std::vector<std::string> kEnded{"loop ended", "destroy Form3", "destroy Form2", "destroy Form1", "exit 0"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest,
    testing::Combine(
        testing::Values(
            EndingRow{"mainWindowClosed", {"tick", "close Form1", "late"}, Then({"close Form1", "hide Form1"}, kEnded)},
            EndingRow{"additionWindowClosedEndsAtOnce", {"click Form1.Label2", "close Form2", "late"},
                Then({"hide Form1", "show Form2", "close Form2", "hide Form2"}, kEnded)},
            EndingRow{"subtractionWindowClosedEndsAtOnce", {"click Form1.Label3", "tick", "close Form3", "late"},
                Then({"hide Form1", "show Form3", "close Form3", "hide Form3"}, kEnded)},
            // The taskbar's close goes to the hidden main window; the drill window's close
            // query does not run.
            EndingRow{"closeFromTheTaskbarWhileADrillIsOnScreen", {"click Form1.Label2", "close Form1", "late"},
                Then({"hide Form1", "show Form2", "close Form1", "loop ended", "hide Form2"},
                    {"destroy Form3", "destroy Form2", "destroy Form1", "exit 0"})}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<EndingRow, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "OnAPlatformLoop" : "");
    });

struct FailureRow {
    const char* name;
    std::string initialiseFailure;
    std::string unbuildableWindow;
    std::vector<std::string> log; // but for the report
    std::string reason;           // what the one report says
    bool platformLoop = false;

    friend void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }
};

class StartFailureTest : public testing::TestWithParam<FailureRow> {};

// A start that fails reports the failure once and ends with 1 before any window comes on
// screen (on a platform's loop, whose start-up has returned 0 by then, it ends no less), the
// windows built so far destroyed, the last first.
TEST_P(StartFailureTest, failedStartShouldReportOnceDestroyWhatWasBuiltAndEndWithOne)
{
    const FailureRow& row = GetParam();
    RecordingToolkit toolkit;
    FormsGuard guard;
    toolkit.initialiseFailure = row.initialiseFailure;
    toolkit.unbuildableWindow = row.unbuildableWindow;
    toolkit.platformLoop = row.platformLoop;

    RunScripted(toolkit, {"late"});

    std::vector<std::string> reports;
    std::vector<std::string> rest;
    for (const std::string& line : toolkit.log)
        (line.starts_with("report ") ? reports : rest).push_back(line);
    EXPECT_EQ(rest, row.log);
    ASSERT_EQ(reports.size(), 1U) << testing::PrintToString(toolkit.log);
    EXPECT_NE(reports[0].find(row.reason), std::string::npos) << reports[0];
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(MainForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, StartFailureTest,
    testing::Values(
        FailureRow{"toolkitCannotStart", "cannot open display :0", "", {"return 1"}, "cannot open display :0"},
        FailureRow{"mainWindowCannotBeBuilt", "", "Form1", {"initialise", "cannot build Form1", "return 1"},
            "the window Form1 cannot be built: its layout is broken"},
        FailureRow{"additionWindowCannotBeBuilt", "", "Form2",
            {"initialise", "build Form1", "cannot build Form2", "destroy Form1", "return 1"},
            "the window Form2 cannot be built: its layout is broken"},
        FailureRow{"subtractionWindowCannotBeBuiltAfterTheOthers", "", "Form3",
            {"initialise", "build Form1", "build Form2", "cannot build Form3", "destroy Form2", "destroy Form1",
                "return 1"},
            "the window Form3 cannot be built: its layout is broken"},
        // A page's start-up has returned by then: the failure is reported all the same.
        FailureRow{"subtractionWindowCannotBeBuiltInALaterTurnOfAPlatformLoop", "", "Form3",
            {"initialise", "build Form1", "return 0", "build Form2", "cannot build Form3", "destroy Form2", "destroy Form1"},
            "the window Form3 cannot be built: its layout is broken", true}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

using EndRequestTest = WindowsTest;

// A drill window's close query asks for the end; whatever the loop hands out before it has
// ended (a tick, clicks queued behind the close) reaches no handler.
TEST_F(EndRequestTest, noHandlerShouldRunOnceADrillWindowHasAskedForTheEnd)
{
    toolkit.Click("Form1", "Label2");
    toolkit.log.clear();
    bool canClose = true;
    Form2->CloseQuery(canClose);
    const auto before = Screen();

    Form1->Tick(0);
    for (const char* control : {"Label19", "Label21", "Label22", "Label23", "Label24", "Button1"})
        Form2->Click(toolkit.Window("Form2").Row(control));
    Form1->Click(toolkit.Window("Form1").Row("Label4"));
    Form2->CloseQuery(canClose);

    EXPECT_EQ(Changes(before, Screen()), std::vector<std::string>{});
    EXPECT_EQ(toolkit.log, std::vector<std::string>{});
    EXPECT_FALSE(toolkit.looping());
}

} // namespace
} // namespace shulin
