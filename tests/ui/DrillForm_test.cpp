/*
 * Tests the two drill windows, addition and subtraction, by driving them through the recording
 * toolkit's clicks and reading back their texts, picture visibility and drill state. Each fixture
 * names its window through Drill(), and DrillWindowTest turns that choice into control lookups,
 * screen-key filters and ways to find the right or a wrong answer box from the shown texts alone.
 * Expected problems come from GenerateProblem with a RandomSource on a fixed clock. Tests compare
 * them with what the window shows, and use Screen and Changes snapshots to prove that a click
 * altered nothing beyond the keys it should.
 */
#include "WindowsFixture.h"

#include "DrillForm.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace shulin {
namespace {

struct DrillWindow {
    // Names the test case in printed parameters and test names.
    const char* name;  // "addition"
    // The window name the toolkit records, used for every Click and Window lookup.
    const char* form;  // "Form2"
    // Prefix of this window's drill-state keys in a Screen snapshot, as in
    // "AdditionState.CorrectSlot".
    const char* state; // the name of its drill state in a screen
    DrillKind kind;
    char sign;
    // The drill state the window uses, read directly by State().
    DrillState* drill;

    friend void PrintTo(const DrillWindow& window, std::ostream* out) { *out << window.name; }
};

const DrillWindow kAddition{"addition", "Form2", "AdditionState", DrillKind::Addition, '+', &AdditionState};
const DrillWindow kSubtraction{"subtraction", "Form3", "SubtractionState", DrillKind::Subtraction, '-', &SubtractionState};
const DrillWindow kDrillWindows[] = {kAddition, kSubtraction};

// Range option 1..19 sits on Label1..Label19, so option 9 is "Label9".
std::string OptionLabel(int option)
{
    return "Label" + std::to_string(option);
}

// The answer box of slot 1..4.
std::string AnswerBox(int slot)
{
    // Slot 1 maps to Label21 and slot 4 to Label24; Label20 holds the question.
    return "Label" + std::to_string(20 + slot);
}

// The question and the four candidates, as a window shows them or a problem holds them.
std::vector<std::string> Texts(const Problem& problem)
{
    // Same order as Shown() (Label20, then Label21..Label24), so a window's texts and a generated
    // problem compare with one EXPECT_EQ.
    std::vector<std::string> texts{problem.QuestionText};
    texts.insert(texts.end(), problem.CandidateTexts.begin(), problem.CandidateTexts.end());
    return texts;
}

// One drill window, freshly created; the main window is on screen.
class DrillWindowTest : public WindowsTest {
protected:
    // Each parameterised fixture below supplies the window from its own parameter type.
    virtual const DrillWindow& Drill() const = 0;

    RecordedWindow& Window() { return toolkit.Window(Drill().form); }
    DrillState& State() { return *Drill().drill; }
    void Click(const std::string& control) { toolkit.Click(Drill().form, control); }

    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const char* control : {"Label20", "Label21", "Label22", "Label23", "Label24"})
            texts.push_back(Window().Text(control));
        return texts;
    }

    // Which pictures are visible, wrong then right: "10" is the wrong picture alone.
    std::string Pictures()
    {
        // Image1 is the wrong picture and Image2 the right one.
        return std::string(Window().Visible("Image1") ? "1" : "0") + (Window().Visible("Image2") ? "1" : "0");
    }

    // The box that holds the answer of the question on show, read from the texts alone.
    std::string BoxWithTheAnswer()
    {
        // Computes the answer from the question text rather than CorrectSlot, so the grading is
        // checked against the numbers themselves.
        const std::string answer = std::to_string(Parse(Window().Text("Label20")).Answer());
        for (int slot = 1; slot <= 4; ++slot) {
            if (Window().Text(AnswerBox(slot)) == answer)
                return AnswerBox(slot);
        }
        // ADD_FAILURE does not stop the test, so a box is still returned and the caller carries
        // on.
        ADD_FAILURE() << "no box holds the answer of " << Window().Text("Label20");
        return AnswerBox(1);
    }

    // A box that does not hold the answer.
    std::string BoxWithoutTheAnswer()
    {
        const std::string right = BoxWithTheAnswer();
        // Takes the slot after the right one, wrapping 4 to 1; for "Label22" it parses 22 from the
        // text after "Label", adds one and gives "Label23".
        return right == AnswerBox(4) ? AnswerBox(1) : "Label" + std::to_string(std::stoi(right.substr(5)) + 1);
    }

    // The screen keys of this window's problem: the question, the candidates and the slot.
    bool IsProblemKey(const std::string& change)
    {
        // Changes lines read "key: old -> new", so the trailing colon matches a control's text key
        // but not its " visible" key.
        const std::string form = Drill().form;
        for (const char* control : {".Label20:", ".Label21:", ".Label22:", ".Label23:", ".Label24:"}) {
            if (change.starts_with(form + control))
                return true;
        }
        return change.starts_with(std::string(Drill().state) + ".CorrectSlot:");
    }
};

class DrillTest : public DrillWindowTest, public testing::WithParamInterface<DrillWindow> {
protected:
    // Both windows run every DrillTest case through this parameter.
    const DrillWindow& Drill() const override { return GetParam(); }
};

// Names each instantiated case after the window, e.g. "addition".
auto WindowName = [](const testing::TestParamInfo<DrillWindow>& info) { return std::string(info.param.name); };

// At this reading a next subtraction at limit 10 is "10-6="; an opening one is never 10 minus
// something.
constexpr MillisecondOfDay kTenMinusReading = 28;

TEST_P(DrillTest, openingShouldShowRangeTenTheOpeningProblemAndNoPicture)
{
    // The windows are created on this reading; the assertion below checks that the reading gives a
    // next problem starting "10-", so a "10-" question on show would mean the opening rule was not
    // applied.
    Create(FixedClock(kTenMinusReading));
    RandomSource source(FixedClock(kTenMinusReading));
    DrillState next{10, 0};
    ASSERT_TRUE(GenerateProblem(DrillKind::Subtraction, next, false, source).QuestionText.starts_with("10-"))
        << "the reading must tell an opening problem from a next one";

    // Creating the drill window builds it but does not put it on screen.
    EXPECT_FALSE(Window().onScreen);
    EXPECT_EQ(Window().Text("Label25"), "范围是10");
    EXPECT_EQ(State().RangeLimit, 10);
    const Question question = Parse(Window().Text("Label20"));
    ASSERT_EQ(question.sign, Drill().sign) << Window().Text("Label20");
    ASSERT_GE(State().CorrectSlot, 1);
    ASSERT_LE(State().CorrectSlot, 4);
    EXPECT_EQ(Window().Text(AnswerBox(State().CorrectSlot)), std::to_string(question.Answer()));
    EXPECT_EQ(Pictures(), "00");

    DrillState fresh{10, 0};
    // The flag true asks for an opening problem; under the same reading it must match what the
    // window shows.
    EXPECT_EQ(Shown(), Texts(GenerateProblem(Drill().kind, fresh, true, source)));
    EXPECT_LT(question.first, 10) << "an opening subtraction stays below 10";
}

// The right picture lies above the wrong one and covers it, so with both visible the pupil
// sees only the right one.
TEST_P(DrillTest, rightPictureShouldLieAboveTheWrongOneAndCoverIt)
{
    // A higher row in the controls list lies above the earlier ones, so Image2 must come after
    // Image1.
    const auto& controls = Window().layout->controls;
    const int wrong = Window().Row("Image1");
    const int right = Window().Row("Image2");
    EXPECT_GT(right, wrong);
    const Rect w = controls[static_cast<std::size_t>(wrong)].bounds;
    const Rect r = controls[static_cast<std::size_t>(right)].bounds;
    // r must contain w on every side, so no part of the wrong picture shows around the right one.
    EXPECT_TRUE(r.left <= w.left && r.top <= w.top && r.left + r.width >= w.left + w.width
        && r.top + r.height >= w.top + w.height);
}

// Each box is graded by the number it holds: the one with the answer shows the right picture,
// every other box the wrong one, whatever slot the answer is in.
TEST_P(DrillTest, everyAnswerBoxShouldBeGradedByTheNumberItHolds)
{
    // Six problems times four slots; a Button1 click before each pick gives a fresh problem with
    // both pictures hidden, so each pick is graded on its own.
    for (int problem = 0; problem < 6; ++problem) {
        for (int slot = 1; slot <= 4; ++slot) {
            Click("Button1");
            // Grades the slot before the click, from the texts, so a repeated number in another
            // box would be graded the same way.
            const bool right = Window().Text(AnswerBox(slot)) == std::to_string(Parse(Window().Text("Label20")).Answer());
            SCOPED_TRACE(Window().Text("Label20") + " picked in slot " + std::to_string(slot));
            Click(AnswerBox(slot));
            EXPECT_EQ(Pictures(), right ? "01" : "10");
        }
    }
}

TEST_P(DrillTest, clicksOnControlsWithoutAHandlerShouldChangeNothing)
{
    Click(BoxWithoutTheAnswer());
    Click(BoxWithTheAnswer()); // both pictures visible, so both can be clicked
    for (const char* control : {"Label20", "Label25", "Image1", "Image2"}) {
        SCOPED_TRACE(control);
        const auto before = Screen();
        Click(control);
        // Any changed text, visibility or window state would show up as a Changes line.
        EXPECT_EQ(Changes(before, Screen()), std::vector<std::string>{});
    }
    // The toolkit log also gains no entry, so no window was shown, hidden, built or destroyed.
    EXPECT_EQ(toolkit.log, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BothWindows, DrillTest, testing::ValuesIn(kDrillWindows), WindowName);

struct OptionRow {
    // The window the option is clicked on.
    DrillWindow window;
    int option;
    // The RangeLimit the option must set.
    std::int32_t limit;
    // The Label25 text the option must show.
    std::string readout;
    // Test name, e.g. "subtraction_overHundred".
    std::string name;

    friend void PrintTo(const OptionRow& row, std::ostream* out) { *out << row.name; }
};

class RangeOptionTest : public DrillWindowTest, public testing::WithParamInterface<OptionRow> {
protected:
    const DrillWindow& Drill() const override { return GetParam().window; }
};

TEST_P(RangeOptionTest, rangeOptionShouldChangeOnlyTheReadout)
{
    const OptionRow& row = GetParam();
    // Picks a different option first (19, or 1 when the row is 19), so the click under test always
    // changes the range limit.
    const int earlier = row.option == 19 ? 1 : 19;
    Click(OptionLabel(earlier));
    // A visible picture lets the test show that a range change leaves it alone.
    Click(BoxWithoutTheAnswer()); // the wrong picture shows
    const auto before = Screen();

    Click(OptionLabel(row.option));

    std::vector<std::string> expected{
        std::string(Drill().form) + ".Label25: " + before.at(std::string(Drill().form) + ".Label25") + " -> " + row.readout,
        std::string(Drill().state) + ".RangeLimit: " + std::to_string(RangeOptions[earlier - 1].Limit) + " -> "
            + std::to_string(row.limit),
    };
    // Changes walks a sorted map, so its lines come out sorted by key.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Changes(before, Screen()), expected);
}

std::vector<OptionRow> EveryOptionOfBothWindows()
{
    // Captions and name suffixes for options 1..19, indexed by option minus one.
    const std::array<std::pair<std::string, std::string>, 19> options{{{"2", "two"}, {"3", "three"}, {"4", "four"},
        {"5", "five"}, {"6", "six"}, {"7", "seven"}, {"8", "eight"}, {"9", "nine"}, {"10", "ten"}, {"20", "twenty"},
        {"30", "thirty"}, {"40", "forty"}, {"50", "fifty"}, {"60", "sixty"}, {"70", "seventy"}, {"80", "eighty"},
        {"90", "ninety"}, {"100", "hundred"}, {">100", "overHundred"}}};
    // The last option, shown as ">100", has limit 100000.
    const std::array<std::int32_t, 19> limits{2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100000};
    std::vector<OptionRow> rows;
    // 19 options for each of the two windows, 38 rows in all.
    for (const DrillWindow& window : kDrillWindows) {
        for (int option = 1; option <= 19; ++option) {
            const auto& [caption, name] = options[static_cast<std::size_t>(option - 1)];
            rows.push_back({window, option, limits[static_cast<std::size_t>(option - 1)], "范围是" + caption,
                std::string(window.name) + "_" + name});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryOption, RangeOptionTest, testing::ValuesIn(EveryOptionOfBothWindows()),
    [](const testing::TestParamInfo<OptionRow>& info) { return info.param.name; });

// R: a pick of the box with the answer, W: a pick of another box, N: the next-problem button,
// O: a range option.  After each step, which pictures are visible, wrong then right.
struct PictureRow {
    const char* name;
    const char* steps;
    // One two-character picture state per step, wrong then right.
    std::vector<std::string> pictures;

    friend void PrintTo(const PictureRow& row, std::ostream* out) { *out << row.steps; }
};

// Runs every step row against both windows via testing::Combine.
class PictureTest : public DrillWindowTest, public testing::WithParamInterface<std::tuple<DrillWindow, PictureRow>> {
protected:
    const DrillWindow& Drill() const override { return std::get<0>(GetParam()); }
};

TEST_P(PictureTest, picturesShouldFollowThePicks)
{
    const PictureRow& row = std::get<1>(GetParam());
    const std::string steps = row.steps;
    ASSERT_EQ(steps.size(), row.pictures.size());
    // Starts at option 19 and alternates 19, 1, 19, so each O step really changes the range.
    int option = 19;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("after step " + std::to_string(i + 1) + " of " + steps);
        // Snapshot taken before the step, to check that the problem stayed the same afterwards.
        const std::vector<std::string> problem = Shown();
        switch (steps[i]) {
        case 'R': Click(BoxWithTheAnswer()); break;
        case 'W': Click(BoxWithoutTheAnswer()); break;
        case 'N': Click("Button1"); break;
        case 'O': Click(OptionLabel(option)); option = option == 19 ? 1 : 19; break;
        }
        EXPECT_EQ(Pictures(), row.pictures[i]);
        if (steps[i] != 'N') {
            // A pick or a range change must leave the question and candidates as they were.
            EXPECT_EQ(Shown(), problem) << "only the next-problem button changes the problem";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PictureTest,
    testing::Combine(testing::ValuesIn(kDrillWindows),
        testing::Values(
            PictureRow{"rightShowsTheRightPicture", "R", {"01"}},
            PictureRow{"wrongShowsTheWrongPicture", "W", {"10"}},
            PictureRow{"rightAfterWrongCoversIt", "WR", {"10", "11"}},
            PictureRow{"wrongAfterRightStaysCovered", "RW", {"01", "11"}},
            PictureRow{"repeatedPicksKeepTheirPictures", "WWRR", {"10", "10", "11", "11"}},
            PictureRow{"rangeOptionKeepsThePictures", "WOROR", {"10", "10", "11", "11", "11"}},
            PictureRow{"nextHidesBoth", "WRNRNWN", {"10", "11", "00", "01", "00", "10", "00"}},
            PictureRow{"nextWithNoPicture", "NN", {"00", "00"}})),
    [](const testing::TestParamInfo<std::tuple<DrillWindow, PictureRow>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

struct NextRow {
    // The window the row drives.
    DrillWindow window;
    // The range option clicked before the next-problem button.
    int option;
    // The RangeLimit that option sets, which the generator must use.
    std::int32_t limit;
    // The fixed clock reading for both the program's random source and the test's own.
    MillisecondOfDay reading;
    const char* name;

    friend void PrintTo(const NextRow& row, std::ostream* out) { *out << row.name; }
};

class NextProblemTest : public DrillWindowTest, public testing::WithParamInterface<NextRow> {
protected:
    const DrillWindow& Drill() const override { return GetParam().window; }
};

// The button makes the generator's next problem for the clock's reading under the range in
// force, and changes nothing but the problem and the pictures.
TEST_P(NextProblemTest, nextProblemShouldBeTheGeneratorsUnderTheRangeInForce)
{
    const NextRow& row = GetParam();
    Click(OptionLabel(row.option));
    // A wrong pick and then a right pick make both pictures visible, so the test can see Button1
    // hide them.
    Click(BoxWithoutTheAnswer());
    Click(BoxWithTheAnswer());
    // The program's source and the local one share a reading, so they yield the same problem.
    ProgramRandomSource().SetClock(FixedClock(row.reading));
    RandomSource source(FixedClock(row.reading));
    // Slot 0 starts the state like a fresh one, with only the limit set; false asks for a next
    // problem, not an opening one.
    DrillState state{row.limit, 0};
    const Problem expected = GenerateProblem(Drill().kind, state, false, source);
    // Without a difference the Shown() check below could pass even if the click did nothing.
    ASSERT_NE(Shown(), Texts(expected)) << "the reading must give a problem other than the one on show";
    const auto before = Screen();

    Click("Button1");

    EXPECT_EQ(Shown(), Texts(expected));
    EXPECT_EQ(State().CorrectSlot, expected.CorrectSlot);
    EXPECT_EQ(State().RangeLimit, row.limit);
    EXPECT_EQ(Pictures(), "00");
    // Every change must be a problem key or one of the window's Image keys.
    for (const std::string& change : Changes(before, Screen())) {
        const bool picture = change.starts_with(std::string(Drill().form) + ".Image");
        EXPECT_TRUE(IsProblemKey(change) || picture) << change;
    }

    const auto shown = Screen();
    Click("Button1");
    // The clock still gives the same reading and the pictures are already hidden, so a second
    // click changes nothing.
    EXPECT_EQ(Changes(shown, Screen()), std::vector<std::string>{}) << "the same reading makes the same problem";
}

INSTANTIATE_TEST_SUITE_P(Ranges, NextProblemTest,
    testing::Values(
        NextRow{kAddition, 1, 2, 5'000, "additionTwo"},
        NextRow{kAddition, 10, 20, 6'000, "additionTwenty"},
        NextRow{kAddition, 18, 100, 7'000, "additionHundred"},
        NextRow{kAddition, 19, 100000, 8'000, "additionOverHundred"},
        NextRow{kSubtraction, 1, 2, 5'000, "subtractionTwo"},
        NextRow{kSubtraction, 9, 10, kTenMinusReading, "subtractionTenMayStartAtTen"},
        NextRow{kSubtraction, 19, 100000, 8'000, "subtractionOverHundred"}),
    [](const testing::TestParamInfo<NextRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace shulin
