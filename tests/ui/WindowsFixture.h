#pragma once

#include "RecordingToolkit.h"

#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"
#include "drill.h"
#include "random_source.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace shulin {

// A clock that reads start, then one millisecond more at every reading: runs repeat exactly.
inline DayClock SteppingClock(MillisecondOfDay start)
{
    return [now = start]() mutable { return now++; };
}

inline DayClock FixedClock(MillisecondOfDay now)
{
    return [now] { return now; };
}

// The three windows as start-up leaves them, on a recording toolkit whose loop has started:
// the main window on screen, the drill windows hidden.  The drill states start from zeros and
// the random source reads a stepping clock, as a fresh run would.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { Create(SteppingClock(43'210'000)); }

    // Creates the windows afresh, the random source reading clock; the windows of an earlier
    // creation are destroyed first.
    void Create(DayClock clock)
    {
        DestroyForms();
        AdditionState = {};
        SubtractionState = {};
        ProgramRandomSource().SetClock(std::move(clock));
        toolkit.Initialise();
        CreateForms(toolkit);
        toolkit.StartLoop(ProgramLoop());
        toolkit.log.clear();
    }

    void TearDown() override
    {
        DestroyForms();
        ProgramRandomSource().SetClock(SystemMillisecondOfDay);
    }

    // What the pupil could see, with both drill states.
    std::map<std::string, std::string> Screen() const
    {
        auto screen = toolkit.Screen();
        screen["AdditionState.RangeLimit"] = std::to_string(AdditionState.RangeLimit);
        screen["AdditionState.CorrectSlot"] = std::to_string(AdditionState.CorrectSlot);
        screen["SubtractionState.RangeLimit"] = std::to_string(SubtractionState.RangeLimit);
        screen["SubtractionState.CorrectSlot"] = std::to_string(SubtractionState.CorrectSlot);
        return screen;
    }

    RecordingToolkit toolkit;
};

// The parts of a question such as "12+7=" or "9-3=", and the answer it asks for.
struct Question {
    int first = -1;
    char sign = '?';
    int second = -1;

    int Answer() const { return sign == '+' ? first + second : first - second; }
};

// A question that is not of that form, plain decimal numbers without sign or leading zeros,
// parses to sign '?'.
inline Question Parse(const std::string& text)
{
    const auto number = [&](std::size_t& at) {
        const std::size_t start = at;
        while (at < text.size() && at - start < 6 && text[at] >= '0' && text[at] <= '9')
            ++at;
        const bool plain = at > start && (text[start] != '0' || at == start + 1);
        return plain ? std::stoi(text.substr(start, at - start)) : -1;
    };
    std::size_t at = 0;
    Question question;
    question.first = number(at);
    if (question.first < 0 || at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return {};
    question.sign = text[at++];
    question.second = number(at);
    if (question.second < 0 || at + 1 != text.size() || text[at] != '=')
        return {};
    return question;
}

} // namespace shulin
