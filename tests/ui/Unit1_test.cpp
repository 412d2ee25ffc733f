/*
 * Tests the main window on the recording toolkit that the WindowsTest fixture has started, with
 * the main window on screen and both drill windows hidden. Each test drives events through the
 * toolkit, then checks the toolkit's log of shows, hides and shell requests and the Changes
 * between two Screen snapshots. Any side effect on a window or a drill state therefore shows up as
 * an extra change.
 */
#include "WindowsFixture.h"

#include "Unit1.h"
#include "ticker.h"

#include <string>
#include <vector>

namespace shulin {
namespace {

using MainWindowTest = WindowsTest;

struct SignRow {
    const char* name;
    const char* sign;  // the label clicked
    const char* drill; // the window it leads to
    const char* other; // the window it never shows

    friend void PrintTo(const SignRow& row, std::ostream* out) { *out << row.name; }
};

// Runs once per sign label; each row names the drill that label must lead to and the drill that
// must stay hidden.
class NavigationTest : public WindowsTest, public testing::WithParamInterface<SignRow> {};

// The main window goes first, then the drill comes on screen as start-up left it; after that
// nothing the pupil does in the drill brings back the main window or shows the other drill.
TEST_P(NavigationTest, signShouldHideTheMainWindowThenShowItsDrillForTheRestOfTheRun)
{
    const SignRow& row = GetParam();
    const auto before = Screen();

    toolkit.Click("Form1", row.sign);

    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"hide Form1", std::string("show ") + row.drill}));
    EXPECT_EQ(Changes(before, Screen()),
        (std::vector<std::string>{"Form1: on screen -> hidden", std::string(row.drill) + ": hidden -> on screen"}));

    // Cleared so that the empty-log check below covers only what happens once the drill is on
    // screen.
    toolkit.log.clear();
    // Three rounds that click every control in the drill's layout, Button1 included, with a tick
    // after each round, so picks, new problems and ticker steps all run while the drill shows.
    for (int round = 0; round < 3; ++round) {
        for (const ControlLayout& control : toolkit.Window(row.drill).layout->controls)
            toolkit.Click(row.drill, control.name);
        toolkit.Tick("Form1", "Timer1");
    }
    EXPECT_EQ(toolkit.log, std::vector<std::string>{});
    EXPECT_TRUE(toolkit.Window(row.drill).onScreen);
    EXPECT_FALSE(toolkit.Window("Form1").onScreen);
    EXPECT_FALSE(toolkit.Window(row.other).onScreen);
}

INSTANTIATE_TEST_SUITE_P(BothSigns, NavigationTest,
    testing::Values(SignRow{"plus", "Label2", "Form2", "Form3"}, SignRow{"minus", "Label3", "Form3", "Form2"}),
    [](const testing::TestParamInfo<SignRow>& info) { return std::string(info.param.name); });

// The eleven cells from the ticker's position on, as one text.
std::string CellsFromThePosition()
{
    std::string text;
    // TickerPos counts from 1 while TickerCells is indexed from 0, hence cell - 1; at position 3
    // the text joins indices 2 through kTickerWidth + 1.
    for (int cell = TickerPos(); cell < TickerPos() + kTickerWidth; ++cell)
        text += TickerCells()[static_cast<std::size_t>(cell - 1)];
    return text;
}

TEST_F(MainWindowTest, tickerShouldStepOnEveryTickAlsoWhileTheMainWindowIsHidden)
{
    const TimerLayout& timer = toolkit.Window("Form1").layout->timers[0];
    EXPECT_EQ(timer.name, "Timer1");
    EXPECT_EQ(timer.interval, 400);
    EXPECT_EQ(toolkit.Window("Form1").Text("Label5"), "") << "empty until the first tick";

    auto before = Screen();
    toolkit.Tick("Form1", "Timer1");
    EXPECT_EQ(toolkit.Window("Form1").Text("Label5"), "         以此");
    EXPECT_EQ(Changes(before, Screen()), std::vector<std::string>{"Form1.Label5:  ->          以此"});

    toolkit.Click("Form1", "Label2");
    // The main window is hidden from here on; this many ticks carry the ticker from
    // kTickerPositions back to 1 at least twice.
    for (int tick = 2; tick <= 2 * kTickerPositions + 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const int position = TickerPos();
        before = Screen();
        toolkit.Tick("Form1", "Timer1");
        EXPECT_EQ(TickerPos(), position == kTickerPositions ? 1 : position + 1);
        EXPECT_EQ(toolkit.Window("Form1").Text("Label5"), CellsFromThePosition());
        // A tick may change only Label5; the drill states and the windows' visibility stay as they
        // were.
        for (const std::string& change : Changes(before, Screen()))
            EXPECT_TRUE(change.starts_with("Form1.Label5:")) << change;
    }
}

TEST_F(MainWindowTest, creditLineShouldAskTheShellForTheHomePageOncePerClick)
{
    EXPECT_TRUE(std::string(kHomePage).starts_with("https://")) << kHomePage;
    const auto before = Screen();
    for (int click = 0; click < 3; ++click)
        toolkit.Click("Form1", "Label4");

    const std::string request = std::string("open ") + kHomePage + " owned by Form1";
    // Three clicks give three identical requests, each owned by Form1.
    EXPECT_EQ(toolkit.log, std::vector<std::string>(3, request));
    EXPECT_EQ(Changes(before, Screen()), std::vector<std::string>{});
}

TEST_F(MainWindowTest, clicksOnControlsWithoutAHandlerShouldChangeNothing)
{
    toolkit.Tick("Form1", "Timer1"); // the ticker shows text, which a click must leave alone
    for (const char* control : {"Label1", "Image1", "Label5"}) {
        SCOPED_TRACE(control);
        const auto before = Screen();
        toolkit.Click("Form1", control);
        EXPECT_EQ(Changes(before, Screen()), std::vector<std::string>{});
    }
    EXPECT_EQ(toolkit.log, std::vector<std::string>{});
}

} // namespace
} // namespace shulin
